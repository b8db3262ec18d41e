/*
 * Keeps each held box either in the grid columns it overlaps or in one short list, and records in
 * its entry which of the two, so it can be taken out without a search of the whole grid. Set and
 * Remove only move single boxes within the current layout; Prepare alone picks a new area and
 * column size and files everything again. Queries mark entries with a running number to avoid
 * visiting a box twice.
 */
#include "platform/collider_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A box spanning more columns than this on a side is listed instead of filed.
constexpr int kMaxSpan = 4;
// Bounds the grid at 256 * 256 = 65536 columns, however widely the boxes are scattered.
constexpr int kMaxColumnsPerSide = 256;

// Height is left out because the grid divides only x and z.
bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.z);
}

// Widened a little, so that a hit point the exact test computes with rounding still lies
// inside the box the ray walk went by.
Aabb Padded(const Aabb& b) {
    float m = std::max({std::fabs(b.min.x), std::fabs(b.min.z), std::fabs(b.max.x),
                        std::fabs(b.max.z), std::fabs(b.min.y), std::fabs(b.max.y)});
    // Grows with the coordinates, as float rounding does: a largest coordinate of 99 gives a pad
    // of 0.01.
    float pad = 1e-4f * (1 + m);
    return {b.min - Vec3{pad, pad, pad}, b.max + Vec3{pad, pad, pad}};
}

// Needs a count of at least 1. The range is checked while still a float, since converting one too
// large for int is undefined. Offset 7 with cell 2 and 3 columns floors to 3 and is held to 2.
int ClampedIndex(float offset, float cell, int count) {
    const float f = std::floor(offset / cell);
    if (!(f >= 0)) return 0;  // also NaN
    return f >= float(count - 1) ? count - 1 : int(f);
}

}  // namespace

int ColliderGrid::Column(float x) const {
    return ClampedIndex(x - minX_, cell_, columns_);
}

int ColliderGrid::Row(float z) const {
    return ClampedIndex(z - minZ_, cell_, rows_);
}

// Testing also marks the box, so a second call in the same query returns false.
bool ColliderGrid::Fresh(int id) const {
    const Entry& e = entries_[size_t(id)];
    if (e.stamp == query_) return false;
    e.stamp = query_;
    return true;
}

void ColliderGrid::NextQuery() const {
    if (++query_ != 0) return;
    // Old stamps could match the restarted counter and hide boxes; 0 is kept to mean never
    // visited.
    for (const Entry& e : entries_) e.stamp = 0;  // the counter wrapped
    query_ = 1;
}

// ---- filing ----

void ColliderGrid::Set(int id, const Aabb& box) {
    if (id < 0) return;
    if (size_t(id) >= entries_.size()) entries_.resize(size_t(id) + 1);
    Entry& e = entries_[size_t(id)];
    e.box = Padded(box);
    if (e.held) {
        // Still in the same columns: nothing to re-file (a creep walks a step).
        const Aabb& b = e.box;
        // A listed box has x1 < x0 and fails at once. The area tests are needed because Column and
        // Row clamp, so a box that left the area would seem to be still in the edge column.
        if (e.x1 >= e.x0 && Finite(b) && b.min.x >= minX_ && b.min.z >= minZ_ &&
            b.max.x <= minX_ + cell_ * float(columns_) && b.max.z <= minZ_ + cell_ * float(rows_) &&
            Column(b.min.x) == e.x0 && Column(b.max.x) == e.x1 && Row(b.min.z) == e.z0 &&
            Row(b.max.z) == e.z1)
            return;
        // Must run before File, which overwrites the column range that Unfile reads.
        Unfile(id);
    } else {
        e.held = true;
        ++count_;
    }
    File(id);
}

void ColliderGrid::Remove(int id) {
    if (!Holds(id)) return;
    Unfile(id);
    entries_[size_t(id)].held = false;
    --count_;
}

// The area and columns stay as they were; with countAtLayout_ at 0, Prepare lays out again once
// more than 8 boxes are held.
void ColliderGrid::Clear() {
    for (auto& cell : cells_) cell.clear();
    listed_.clear();
    for (Entry& e : entries_) e = Entry{};
    count_ = outside_ = countAtLayout_ = outsideAtLayout_ = 0;
}

void ColliderGrid::File(int id) {
    Entry& e = entries_[size_t(id)];
    const Aabb& b = e.box;
    const float maxX = minX_ + cell_ * float(columns_), maxZ = minZ_ + cell_ * float(rows_);
    const bool inside = columns_ > 0 && Finite(b) && b.min.x >= minX_ && b.min.z >= minZ_ &&
                        b.max.x <= maxX && b.max.z <= maxZ;
    if (inside) {
        e.x0 = Column(b.min.x), e.x1 = Column(b.max.x);
        e.z0 = Row(b.min.z), e.z1 = Row(b.max.z);
        // Columns 2 to 5 differ by 3 and are filed; 2 to 6 differ by 4 and go to the list.
        if (e.x1 - e.x0 < kMaxSpan && e.z1 - e.z0 < kMaxSpan) {
            for (int z = e.z0; z <= e.z1; ++z)
                for (int x = e.x0; x <= e.x1; ++x)
                    cells_[size_t(z) * size_t(columns_) + size_t(x)].push_back(id);
            return;
        }
    }
    // A large box inside the area is listed but not counted, since a new layout is prompted only
    // by boxes that left.
    e.outside = !inside;
    if (e.outside) ++outside_;
    e.x0 = 0, e.x1 = -1;
    e.listedAt = int(listed_.size());
    listed_.push_back(id);
}

void ColliderGrid::Unfile(int id) {
    Entry& e = entries_[size_t(id)];
    if (e.listedAt >= 0) {
        // The last id fills the gap, so removal takes constant time. The box may itself be the
        // last, which is why its listedAt is reset only afterwards.
        const int last = listed_.back();
        listed_[size_t(e.listedAt)] = last;
        entries_[size_t(last)].listedAt = e.listedAt;
        listed_.pop_back();
        if (e.outside) --outside_;
        e.listedAt = -1;
        return;
    }
    for (int z = e.z0; z <= e.z1; ++z)
        for (int x = e.x0; x <= e.x1; ++x) {
            auto& cell = cells_[size_t(z) * size_t(columns_) + size_t(x)];
            auto at = std::find(cell.begin(), cell.end(), id);
            if (at != cell.end()) {
                *at = cell.back();
                cell.pop_back();
            }
        }
    e.x0 = 0, e.x1 = -1;
}

void ColliderGrid::Prepare() {
    // After a layout with 100 boxes, this holds above 208 or below 23. Before the first layout up
    // to 8 boxes simply stay listed.
    const bool grown = count_ > 2 * countAtLayout_ + 8 || 4 * count_ + 8 < countAtLayout_;
    if (!grown && outside_ <= outsideAtLayout_ + 8 + count_ / 8) return;
    // The area: every finite box, with a margin for the ones about to move in.
    std::vector<float>& spans = spans_;
    spans.clear();
    float x0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, z1 = -INFINITY;
    for (const Entry& e : entries_) {
        // An infinite or NaN box would spoil the area; File puts it in the list instead.
        if (!e.held || !Finite(e.box)) continue;
        x0 = std::min(x0, e.box.min.x), x1 = std::max(x1, e.box.max.x);
        z0 = std::min(z0, e.box.min.z), z1 = std::max(z1, e.box.max.z);
        spans.push_back(std::max(e.box.max.x - e.box.min.x, e.box.max.z - e.box.min.z));
    }
    countAtLayout_ = count_;
    for (auto& cell : cells_) cell.clear();
    listed_.clear();
    outside_ = 0;
    if (spans.empty()) {
        columns_ = rows_ = 0;
    } else {
        // Boxes from 0 to 40 get a margin of 11 on each side, making the width 62.
        const float marginX = 0.25f * (x1 - x0) + 1, marginZ = 0.25f * (z1 - z0) + 1;
        minX_ = x0 - marginX, minZ_ = z0 - marginZ;
        const float width = x1 - x0 + 2 * marginX, depth = z1 - z0 + 2 * marginZ;
        // Columns about twice the typical box, and not so small that they outnumber the
        // boxes by far.
        auto middle = spans.begin() + std::ptrdiff_t(spans.size() / 2);
        // The median keeps one huge ground box from stretching the columns. For 100 boxes of
        // median span 2 on 60 by 60, the candidates 4 and 6 give cells of 6 and a 10 by 10 grid.
        std::nth_element(spans.begin(), middle, spans.end());
        cell_ = std::max({2 * *middle, std::sqrt(width * depth / float(spans.size())),
                          width / kMaxColumnsPerSide, depth / kMaxColumnsPerSide, 1e-3f});
        columns_ = std::clamp(int(std::ceil(width / cell_)), 1, kMaxColumnsPerSide);
        rows_ = std::clamp(int(std::ceil(depth / cell_)), 1, kMaxColumnsPerSide);
        cells_.resize(size_t(columns_) * size_t(rows_));
    }
    for (size_t id = 0; id < entries_.size(); ++id) {
        Entry& e = entries_[id];
        if (!e.held) continue;
        // listed_ was emptied above, so the old place is void; Unfile must not be used on these
        // entries.
        e.listedAt = -1;
        File(int(id));
    }
    outsideAtLayout_ = outside_;  // boxes a new layout cannot take in (not finite)
}

}  // namespace engine
