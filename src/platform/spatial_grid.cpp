#include "platform/spatial_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Enough cells that a cell holds few items, few enough that an empty field costs nothing.
constexpr int kMaxCellsPerSide = 512;

int ClampedIndex(float offset, float cellSize, int count) {
    const float f = std::floor(offset / cellSize);
    if (!(f >= 0)) return 0;  // also NaN
    return f >= float(count - 1) ? count - 1 : int(f);
}
}  // namespace

int SpatialGrid::ColumnOf(float x) const {
    return ClampedIndex(x - minX_, cell_, columns_);
}

int SpatialGrid::RowOf(float z) const {
    return ClampedIndex(z - minZ_, cell_, rows_);
}

void SpatialGrid::Rebuild(const std::vector<Vec3>& positions) {
    const size_t n = positions.size();
    strays_.clear();
    cellOf_.assign(n, -1);
    items_.resize(n);
    float maxX = 0, maxZ = 0;
    minX_ = minZ_ = 0;
    bool first = true;
    for (const Vec3& p : positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        if (first) {
            minX_ = maxX = p.x;
            minZ_ = maxZ = p.z;
            first = false;
        }
        minX_ = std::min(minX_, p.x), maxX = std::max(maxX, p.x);
        minZ_ = std::min(minZ_, p.z), maxZ = std::max(maxZ, p.z);
    }
    // About two items a cell at most: a few items spread wide get bigger cells, so that a
    // rebuild never clears many more cells than there are items.
    const float width = maxX - minX_, depth = maxZ - minZ_;
    cell_ = cellSize_;
    const float area = std::max(width, cell_) * std::max(depth, cell_);
    if (area / (cell_ * cell_) > 2.f * float(n) + 1.f)
        cell_ = std::sqrt(area / (2.f * float(n) + 1.f));
    auto side = [this](float extent) {
        return std::clamp(int(extent / cell_) + 1, 1, kMaxCellsPerSide);
    };
    columns_ = side(width);
    rows_ = side(depth);
    cellStart_.assign(size_t(columns_) * size_t(rows_) + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        cellOf_[i] = CellOf(positions[i]);
        ++cellStart_[size_t(cellOf_[i]) + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    std::vector<int>& next = strays_;  // borrowed as the fill cursor, cleared below
    next.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < n; ++i) items_[size_t(next[size_t(cellOf_[i])]++)] = int(i);
    strays_.clear();
}

void SpatialGrid::Move(int item, Vec3 position) {
    if (item < 0 || size_t(item) >= cellOf_.size()) return;
    int& filed = cellOf_[size_t(item)];
    if (filed < 0 || filed == CellOf(position)) return;
    filed = -1;
    strays_.push_back(item);
}

}  // namespace engine
