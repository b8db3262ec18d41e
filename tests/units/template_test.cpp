// Combat components authored as data: templates name their fields as the designer writes them.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "units/shoot_object.h"
#include "units/unit_components.h"

namespace game::test {
namespace {

// Templates name their components as data, so the constructor registers the unit components and
// TestUnit with the world's registry before a test body can load one.
class TemplateTest : public CombatTest {
protected:
    TemplateTest() {
        RegisterUnitComponents(world.registry());
        world.registry().Register<TestUnit>();
    }
};

TEST_F(TemplateTest, AShotTemplateLoadsItsKindAndLines) {
    engine::GameObject* tmpl = world.resources().LoadTemplate("Prefabs/Beam");
    ASSERT_NE(tmpl, nullptr);
    auto* shot = tmpl->GetComponent<ShootObject>();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->type, ShootObject::_Type::Beam);
    // Exact float comparison works here because the expected literal and the authored number round
    // to the same float.
    EXPECT_EQ(shot->beamDuration, 0.75f);
    EXPECT_EQ(shot->effectHit.duration, 0.4f);
    EXPECT_EQ(shot->hitSound, "Sounds/Zap");
    // The size is asserted before lines[0] is read, so a template without lines stops the test
    // instead of reading past the vector.
    ASSERT_EQ(shot->lines.size(), 1u);
    EXPECT_EQ(shot->lines[0]->startWidth, 0.3f);
}

TEST_F(TemplateTest, AUnitTemplateBecomesAWorkingTurret) {
    engine::GameObject* tmpl = world.resources().LoadTemplate("Prefabs/Gunner");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* obj = world.Instantiate(*tmpl, engine::Vec3{}, engine::Quat::Identity());
    auto* u = obj->GetComponent<TestUnit>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->prefabID, 4);
    EXPECT_EQ(u->targetMode, Unit::_TargetMode::LeastHP);
    ASSERT_EQ(u->statsList().size(), 2u);
    EXPECT_EQ(u->GetFullHP(), 20);
    EXPECT_EQ(u->GetAttackRange(), 4);
    EXPECT_EQ(u->GetEffectOnHit().size(), 1u);
    // Level 1 selects the second stats block. A float ends near 3.4e38, so the authored 1e39
    // becomes infinite, and an infinite critReduc is what GetImmunedToCrit looks for.
    u->level = 1;
    EXPECT_TRUE(u->GetImmunedToCrit());  // 1e39 reads as infinity
    ASSERT_EQ(u->shootPoint.size(), 2u);
    EXPECT_EQ(u->shootPoint[1]->name(), "Right");
    EXPECT_TRUE(u->shootPoint[1]->transform().IsChildOf(&obj->transform()));  // the copy's own
    ASSERT_TRUE(u->turretPivot);
    EXPECT_EQ(u->turretPivot->name(), "Turret");
    ASSERT_TRUE(u->shootObject);
    EXPECT_EQ(u->shootObject->type, ShootObject::_Type::Beam);
    EXPECT_EQ(u->clipAttack.length, 0.3f);
    // A unit with a turret pivot starts unaimed, while one without a pivot counts as aimed from
    // creation.
    EXPECT_FALSE(u->aimed);  // turns before it fires
}

}  // namespace
}  // namespace game::test
