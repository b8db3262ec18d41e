// The range display: a full circle, or an arc for directional targeting, at the unit's range.
#include "building/range_indicator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/line_renderer.h"
#include "tower_field.h"

namespace game::test {
namespace {

class RangeDisplay : public TowerField {};

TEST_F(RangeDisplay, CircleOrArcAtTheUnitsRange) {
    StartField();
    UnitTower* t = Place(1, 3);  // range 2
    Frames(1);
    engine::GameObject* obj = world.CreateObject("Range");
    auto* range = obj->AddComponent<RangeIndicator>();
    engine::LineRenderer* line = obj->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);

    range->Show(t);
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_FALSE(range->refreshEveryFrame);
    ASSERT_EQ(line->positionCount(), 51);  // 50 segments, closed by its last point
    EXPECT_FLOAT_EQ(line->startWidth, 0.5f);
    for (int k = 0; k < line->positionCount(); ++k) {
        engine::Vec3 d = line->GetPosition(k) - t->GetPos();
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 2 - 0.25f, 1e-4f);
        EXPECT_NEAR(d.y, 0, 1e-5f);
    }

    t->targetingFov = 90;
    range->Show(t);
    EXPECT_EQ(line->positionCount(), 14);  // ceil(90 * 50 / 360) segments
    engine::Vec3 first = line->GetPosition(0) - t->GetPos();
    engine::Vec3 last = line->GetPosition(13) - t->GetPos();
    EXPECT_NEAR(engine::Vec3::Angle(first, last), 90, 1e-2f);

    range->Show(nullptr);
    EXPECT_FALSE(obj->activeSelf());
}

}  // namespace
}  // namespace game::test
