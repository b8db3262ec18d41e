#pragma once
// The line and trail a shot draws: the points and widths, kept as data for whatever draws the
// frame. They stand where the engine's line and trail renderers go once those exist.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace game {

// A polyline with a width that runs from startWidth to endWidth, times widthMultiplier.
class ShotLine : public engine::ComponentOf<ShotLine> {
public:
    void SetPositionCount(int count) { positions.resize(size_t(count < 0 ? 0 : count)); }
    int positionCount() const { return int(positions.size()); }
    void SetPosition(int index, engine::Vec3 p) {
        if (index >= 0 && size_t(index) < positions.size()) positions[size_t(index)] = p;
    }
    engine::Vec3 GetPosition(int index) const { return positions.at(size_t(index)); }
    void Fields(engine::FieldVisitor& v) override {
        v("positions", positions);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("widthMultiplier", widthMultiplier);
    }

    std::vector<engine::Vec3> positions;  // world space
    float startWidth = 0.1f, endWidth = 0.1f;
    float widthMultiplier = 1;
};

// The recent path of a moving object: one point per frame, kept for `time` seconds.
class ShotTrail : public engine::ComponentOf<ShotTrail> {
public:
    ShotTrail() { SetTicks(engine::kTickLateUpdate); }
    void Clear() { points.clear(); }
    void LateUpdate() override;
    void Fields(engine::FieldVisitor& v) override {
        v("time", time);
        v("width", width);
    }

    struct Point {
        engine::Vec3 pos;
        double at = 0;  // game time
    };
    std::vector<Point> points;  // oldest first
    float time = 0.3f;          // seconds a point stays
    float width = 0.1f;
};

}  // namespace game
