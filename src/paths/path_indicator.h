#pragma once
// PathIndicator: draws the route creeps take from one path to its end as a scrolling line. It
// collects the points two frames after it starts and after every tower placed or removed (the
// hub's new-tower event), so the re-routes of that frame are in.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace game {

class Path;

// Where the indicator's points go: a line renderer.
class PathLine {
public:
    virtual ~PathLine() = default;
    virtual void SetPositions(const std::vector<engine::Vec3>& points) = 0;
    virtual void SetTextureOffset(engine::Vec2 offset) = 0;
};

class PathIndicator : public engine::ComponentOf<PathIndicator> {
public:
    PathIndicator() { SetTicks(engine::kTickUpdate); }

    // ---- scene values ----
    engine::Ref<Path> path;
    float scrollSpeed = 0.5f;  // texture lengths per second
    PathLine* rend = nullptr;  // the line renderer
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
    engine::Vec2 GetTextureOffset() const { return textureOffset_; }

private:
    engine::Routine RefreshAfterTwoFrames();

    std::vector<engine::Vec3> points_;  // what the line shows
    engine::Vec2 textureOffset_;
};

}  // namespace game
