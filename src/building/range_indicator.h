#pragma once
// RangeIndicator: draws a unit's attack range on the ground as a circle, or as an arc for
// directional targeting. It follows a preview tower every frame while one is shown.
#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class LineRenderer;
}

namespace game {

class Unit;

class RangeIndicator : public engine::ComponentOf<RangeIndicator> {
public:
    RangeIndicator() { SetTicks(engine::kTickUpdate); }

    // Shows the range of a unit; without one the indicator hides.
    void Show(Unit* unit);
    void Hide();

    void Awake() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    bool refreshEveryFrame = false;  // the unit is a preview that moves
    int maxSegmentCount = 50;
    float radius = 2;
    int segments = 50;
    float fov = 360;  // degrees of the arc
    float angle = 0;  // heading of the arc's start, degrees
    engine::Ref<Unit> activeUnit;
    engine::Ref<engine::LineRenderer> line;  // on this object; found at creation

private:
    void Draw();
};

}  // namespace game
