#pragma once
// UnitGrid: the range grid over a list of units (the spawner's creeps on the field, the tower
// manager's towers). It is filed at most once per fixed step or frame, or again when the list
// changed (Invalidate); in between, a unit that moves may re-file itself (Move). A query only
// narrows the search: it hands over the list places of the units near a point, in list order,
// and the caller gives each the exact test, so the answer is that of a walk over the whole list.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/spatial_grid.h"
#include "platform/time.h"

namespace game {

class UnitGrid {
public:
    explicit UnitGrid(float cellSize = 4.f) : grid_(cellSize) {}

    // True when the grid must be filed again before a query: it was invalidated, a new step
    // or frame began, or the list holds another number of places than were filed.
    bool Stale(const engine::Time& t, size_t places) const {
        return !valid_ || step_ != t.fixedTime || frame_ != t.frameCount ||
               size_t(grid_.itemCount()) != places;
    }
    // Files place i at positions[i]; maxRadius is the largest radius among the units filed
    // (a query reaches that much further, so a wide unit near the edge is not missed).
    void Rebuild(const engine::Time& t, const std::vector<engine::Vec3>& positions,
                 float maxRadius) {
        grid_.Rebuild(positions);
        maxRadius_ = maxRadius;
        valid_ = true;
        step_ = t.fixedTime;
        frame_ = t.frameCount;
    }
    void Invalidate() { valid_ = false; }
    bool valid() const { return valid_; }
    // Place `place` is now at `position` (valid between rebuilds only).
    void Move(int place, engine::Vec3 position) {
        if (valid_) grid_.Move(place, position);
    }

    // Calls visit(place), in increasing place order, for every place that may hold a unit
    // whose radius + range reaches `centre`.
    template <class Visit>
    void ForEachCandidate(engine::Vec3 centre, float range, Visit&& visit) {
        const float reach = range + maxRadius_;
        if (!(reach > 0)) return;
        found_.clear();
        grid_.ForEachNear(centre, reach, [this](int place) { found_.push_back(place); });
        std::sort(found_.begin(), found_.end());
        for (int place : found_) visit(place);
    }

private:
    engine::SpatialGrid grid_;
    bool valid_ = false;
    double step_ = -1;        // fixed-step time it was filed in
    int64_t frame_ = -1;      // frame it was filed in
    float maxRadius_ = 0;     // largest radius filed
    std::vector<int> found_;  // scratch of a query (a visit must not query this grid again)
};

}  // namespace game
