#pragma once
// SpatialGrid: a uniform grid over the ground plane (x, z) that answers "which items may lie
// within this distance of a point" for many moving points, without looking at every one.
//
// Rebuild files every item by its position at once (a counting sort into cells; no allocation
// once the buffers have grown). An item that moves afterwards is re-filed with Move: if it left
// its cell it joins a short list of strays that every query visits. ForEachNear visits each
// item whose cell the query's square touches, plus the strays, exactly once and in no
// particular order; the caller checks the exact distance.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace engine {

class SpatialGrid {
public:
    explicit SpatialGrid(float cellSize = 4.f)
        : cellSize_(cellSize > 0 ? cellSize : 1.f), cell_(cellSize_) {}

    // ---- filing ----
    // Item i is at positions[i]; earlier contents are dropped.
    void Rebuild(const std::vector<Vec3>& positions);
    // Item `item` is now at `position` (after Rebuild).
    void Move(int item, Vec3 position);
    int itemCount() const { return int(cellOf_.size()); }

    // ---- queries ----
    // Calls visit(item) for every item that may lie within `radius` of `center` on the ground
    // plane (and for some that do not).
    template <class Visit>
    void ForEachNear(Vec3 center, float radius, Visit&& visit) const {
        if (cellOf_.empty()) return;
        const int x0 = ColumnOf(center.x - radius), x1 = ColumnOf(center.x + radius);
        const int z0 = RowOf(center.z - radius), z1 = RowOf(center.z + radius);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const int cell = z * columns_ + x;
                for (int k = cellStart_[size_t(cell)]; k < cellStart_[size_t(cell) + 1]; ++k) {
                    const int item = items_[size_t(k)];
                    if (cellOf_[size_t(item)] == cell) visit(item);
                }
            }
        for (int item : strays_) visit(item);
    }

private:
    int ColumnOf(float x) const;
    int RowOf(float z) const;
    int CellOf(Vec3 p) const { return RowOf(p.z) * columns_ + ColumnOf(p.x); }

    float cellSize_;              // the smallest cell edge asked for
    float cell_ = 1;              // the cell edge of the current build
    float minX_ = 0, minZ_ = 0;   // corner of the grid (the positions' bounding box)
    int columns_ = 1, rows_ = 1;  // cells along x and z; positions outside go to the edge cells
    std::vector<int> cellStart_;  // items_[cellStart_[c] .. cellStart_[c + 1]) are filed in c
    std::vector<int> items_;      // item indices, grouped by cell
    std::vector<int> cellOf_;     // per item: the cell it is filed in, or -1 for a stray
    std::vector<int> strays_;     // items that left their cell since the rebuild
};

}  // namespace engine
