#pragma once
// PathIndicator: draws the route creeps take from one path to its end as a scrolling line. It
// collects the points two frames after it starts and after every tower placed or removed (the
// hub's new-tower event), so the re-routes of that frame are in.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render/line_renderer.h"
#include "platform/routine.h"

namespace game {

class Path;

class PathIndicator : public engine::ComponentOf<PathIndicator> {
public:
    PathIndicator() { SetTicks(engine::kTickUpdate); }

    // ---- scene values ----
    engine::Ref<Path> path;
    float scrollSpeed = 0.5f;                // texture lengths per second
    engine::Ref<engine::LineRenderer> rend;  // draws the points
    void Fields(engine::FieldVisitor& v) override;

    // ---- life cycle ----
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Collects the route again two frames from now.
    void UpdatePath();
    // The route from `path` along the shortest next paths to an end.
    std::vector<engine::Vec3> CollectPoints() const;
    const std::vector<engine::Vec3>& GetPoints() const { return points_; }

private:
    engine::Routine RefreshAfterTwoFrames();

    std::vector<engine::Vec3> points_;  // what the line shows
};

}  // namespace game
