#pragma once
// ColliderGrid: the broadphase of the physics queries. It files numbered boxes (one per
// collider place) in a uniform grid of columns over the ground plane (x, z), so that a ray or
// a sphere looks only at the boxes in the columns it passes through instead of at every one.
//
// A box is filed in every column it overlaps when it spans a few columns at most; larger boxes
// (the ground) and boxes outside the grid's area sit in a short list that every query visits
// first. The area and the column size follow the boxes: Prepare lays the grid out again when
// many boxes have left the area or their number changed a lot since the last layout.
//
// WalkRay visits the columns along a ray nearest first and stops before a column that begins
// beyond the caller's current best distance. Each box is visited at most once per query. No
// query allocates once the buffers have grown.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace engine {

struct Aabb {
    Vec3 min, max;
};

class ColliderGrid {
public:
    // ---- filing ----
    // Files box `id` (a new id, or one filed before that moved or changed size).
    void Set(int id, const Aabb& box);
    void Remove(int id);
    // Forgets every box (e.g. when the ids are renumbered).
    void Clear();
    bool Holds(int id) const { return size_t(id) < entries_.size() && entries_[size_t(id)].held; }
    // Lays the grid out again when the boxes have outgrown its layout.
    void Prepare();

    // ---- queries ----
    // Calls visit(id) for the boxes that may meet the ray (origin o, unit direction d) within
    // maxDistance: first the short list, then column by column along the ray. Before a column
    // whose stretch of the ray begins at distance t, asks done(t) and stops when it says so.
    template <class Visit, class Done>
    void WalkRay(Vec3 o, Vec3 d, float maxDistance, Visit&& visit, Done&& done) const;
    // Calls visit(id) for the boxes that may overlap the box [lo, hi] on the ground plane.
    template <class Visit>
    void ForEachInBox(Vec3 lo, Vec3 hi, Visit&& visit) const;

    // How the boxes are filed (for tests and benchmarks).
    size_t listed() const { return listed_.size(); }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    struct Entry {
        Aabb box;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // the columns it is filed in; x1 < x0: listed
        int listedAt = -1;                     // its place in listed_, or -1
        mutable uint32_t stamp = 0;            // the query that visited it last
        bool held = false;
        bool outside = false;  // listed because it lies outside the area
    };

    void File(int id);
    void Unfile(int id);
    bool Fresh(int id) const;  // not yet visited by the current query
    void NextQuery() const;
    template <class Visit>
    void VisitCell(int x, int z, Visit& visit) const;
    int Column(float x) const;
    int Row(float z) const;

    std::vector<Entry> entries_;           // by id
    std::vector<std::vector<int>> cells_;  // ids filed in each column, z-major
    std::vector<int> listed_;              // ids of large boxes and boxes outside the area
    float minX_ = 0, minZ_ = 0, cell_ = 1;
    int columns_ = 0, rows_ = 0;  // 0: no layout yet, every box is listed
    size_t count_ = 0;            // boxes held
    size_t countAtLayout_ = 0;    // boxes held when the grid was last laid out
    size_t outside_ = 0;          // listed because they lie outside the area
    size_t outsideAtLayout_ = 0;
    std::vector<float> spans_;  // scratch of the layout
    mutable uint32_t query_ = 0;
};

// ---- queries ----

template <class Visit>
void ColliderGrid::VisitCell(int x, int z, Visit& visit) const {
    for (int id : cells_[size_t(z) * size_t(columns_) + size_t(x)])
        if (Fresh(id)) visit(id);
}

template <class Visit, class Done>
void ColliderGrid::WalkRay(Vec3 o, Vec3 d, float maxDistance, Visit&& visit, Done&& done) const {
    NextQuery();
    for (size_t i = 0; i < listed_.size(); ++i)
        if (Fresh(listed_[i])) visit(listed_[i]);
    if (columns_ == 0 || !(maxDistance >= 0)) return;
    // The stretch of the ray over the grid's area.
    const float maxX = minX_ + cell_ * float(columns_), maxZ = minZ_ + cell_ * float(rows_);
    float t0 = 0, t1 = maxDistance;
    auto clip = [&](float origin, float dir, float lo, float hi) {
        if (std::fabs(dir) < 1e-12f) return origin >= lo && origin <= hi;
        float a = (lo - origin) / dir, b = (hi - origin) / dir;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!clip(o.x, d.x, minX_, maxX) || !clip(o.z, d.z, minZ_, maxZ)) return;
    const float px = o.x + d.x * t0, pz = o.z + d.z * t0;
    int x = Column(px), z = Row(pz);
    // Distances along the ray to the next column edge on each axis, and between edges.
    const int stepX = d.x > 0 ? 1 : -1, stepZ = d.z > 0 ? 1 : -1;
    const bool movesX = std::fabs(d.x) >= 1e-12f, movesZ = std::fabs(d.z) >= 1e-12f;
    auto firstEdge = [&](float origin, float dir, float lo, int index, int step) {
        float edge = lo + cell_ * float(index + (step > 0 ? 1 : 0));
        return (edge - origin) / dir;
    };
    float nextX = movesX ? firstEdge(o.x, d.x, minX_, x, stepX) : INFINITY;
    float nextZ = movesZ ? firstEdge(o.z, d.z, minZ_, z, stepZ) : INFINITY;
    const float deltaX = movesX ? cell_ / std::fabs(d.x) : INFINITY;
    const float deltaZ = movesZ ? cell_ / std::fabs(d.z) : INFINITY;
    float enter = t0;
    for (;;) {
        if (done(enter)) return;
        VisitCell(x, z, visit);
        if (nextX < nextZ) {
            enter = nextX;
            nextX += deltaX;
            x += stepX;
        } else {
            enter = nextZ;
            nextZ += deltaZ;
            z += stepZ;
        }
        if (enter > t1 || x < 0 || x >= columns_ || z < 0 || z >= rows_) return;
    }
}

template <class Visit>
void ColliderGrid::ForEachInBox(Vec3 lo, Vec3 hi, Visit&& visit) const {
    NextQuery();
    for (size_t i = 0; i < listed_.size(); ++i)
        if (Fresh(listed_[i])) visit(listed_[i]);
    if (columns_ == 0) return;
    const float maxX = minX_ + cell_ * float(columns_), maxZ = minZ_ + cell_ * float(rows_);
    if (!(hi.x >= minX_ && lo.x <= maxX && hi.z >= minZ_ && lo.z <= maxZ)) return;
    const int x0 = Column(lo.x), x1 = Column(hi.x), z0 = Row(lo.z), z1 = Row(hi.z);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) VisitCell(x, z, visit);
}

}  // namespace engine
