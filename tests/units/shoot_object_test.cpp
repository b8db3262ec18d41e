// Shots: the four kinds, delivering an attack once, and going back to the pool.
#include "units/shoot_object.h"

#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "platform/log.h"

namespace game::test {
namespace {

// Launches projectile, beam, effect and lightning shots at creeps and steps the world to see when
// hit points drop. A typical test sets up a template, takes an instance of it from the object pool
// and calls InitShoot with an attack and a muzzle. The shot then flies or waits, delivers its
// attack once and goes back to the pool. Timing is checked by stopping shortly before and shortly
// after the expected moment, so the frame counts depend on the default step of 1/60 s.
class ShootTest : public CombatTest {
protected:
    // Returns the template that the pool copies. Tests change its fields before calling Spawn, so
    // that the instances start out with them.
    ShootObject* Template(ShootObject::_Type type) {
        auto* s = world.CreateTemplate("shot")->AddComponent<ShootObject>();
        s->type = type;
        return s;
    }
    // Goes through the pool, so the result may be a shot that was used before and not a fresh
    // copy.
    ShootObject* Spawn(ShootObject* tmpl, engine::Vec3 at) {
        engine::GameObject* o =
            ObjectPoolManager::Spawn(&tmpl->gameObject(), at, engine::Quat::Identity(), -1);
        return o->GetComponent<ShootObject>();
    }
    engine::GameObject* Muzzle(engine::Vec3 at) {
        engine::GameObject* m = world.CreateObject("muzzle");
        m->transform().SetPosition(at);
        return m;
    }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
};

TEST_F(ShootTest, ElevationGrowsWithDistance) {
    auto* tmpl = Template(ShootObject::_Type::Projectile);
    EXPECT_EQ(tmpl->GetElevationAngle({}, {0, 0, 0.5f}), 0);
    // The angle is the arctangent of a height of 2 over the distance, negated: about -53.1 degrees
    // at 1.5 and -26.6 at 4, so it flattens as the target gets farther away.
    EXPECT_NEAR(tmpl->GetElevationAngle({}, {0, 0, 1.5f}), -std::atan(2 / 1.5f) * engine::kRad2Deg,
                1e-4);
    EXPECT_NEAR(tmpl->GetElevationAngle({}, {0, 0, 4}), -std::atan(2 / 4.f) * engine::kRad2Deg,
                1e-4);
    // Only the kind changes here; a beam has no arc, so the same distance now gives 0.
    tmpl->type = ShootObject::_Type::Beam;
    EXPECT_EQ(tmpl->GetElevationAngle({}, {0, 0, 4}), 0);
}

TEST_F(ShootTest, ProjectileArcsAndHitsOnce) {
    auto* creep = MakeCreep({0, 0, 6});
    auto* tower = MakeUnit({});
    auto* near = Spawn(Template(ShootObject::_Type::Projectile), {0, 0, 5.5f});
    near->InitShoot(FixedAttack(tower, creep, 1), Muzzle({}));
    EXPECT_EQ(near->effElevation, 0);  // half the falloff range or less: no arc
    auto* shot = Spawn(Template(ShootObject::_Type::Projectile), {});
    shot->InitShoot(FixedAttack(tower, creep, 4), Muzzle({}));
    EXPECT_EQ(shot->effElevation, 2);
    // Six units in 0.6 s means a speed of ten units per second.
    EXPECT_FLOAT_EQ(shot->eta, 0.6f);
    EXPECT_EQ(shot->phase(), ShootObject::_Phase::Flying);
    Frames(6);
    EXPECT_GT(shot->GetPos().y, 0.15f);  // above the straight line
    // Together with the first six frames this makes 1.1 s, well past the 0.6 s the flight takes.
    Frames(60);
    EXPECT_EQ(shot->phase(), ShootObject::_Phase::Done);
    EXPECT_EQ(creep->hp, 10 - 1 - 4);
    EXPECT_TRUE(Parked(&near->gameObject()));
    EXPECT_TRUE(Parked(&shot->gameObject()));
    // Calling Hit on a shot that has already landed must not deliver the attack of 4 again.
    shot->Hit({});  // a finished shot does nothing more
    EXPECT_EQ(creep->hp, 5);
}

TEST_F(ShootTest, TargetGoneInFlightFliesOnAndDealsNothing) {
    auto* creep = MakeCreep({0, 0, 4});
    auto* tower = MakeUnit({});
    auto* shot = Spawn(Template(ShootObject::_Type::Projectile), {});
    engine::GameObject* spark = world.CreateTemplate("spark");
    shot->effectHit.obj = spark;
    shot->InitShoot(FixedAttack(tower, creep, 4), Muzzle({}));
    // Three frames are 0.05 s, about half a unit of the four, so the shot is still in flight when
    // the creep goes.
    Frames(3);
    creep->gameObject().SetActive(false);  // back in its pool
    // These frames must run while the creep is inactive: the shot notices the loss and drops its
    // target. Otherwise the reused creep would be taken for the old one.
    Frames(2);
    EXPECT_EQ(shot->target(), nullptr);
    EXPECT_FLOAT_EQ(shot->tgtRadius, 0.1f);
    creep->gameObject().SetActive(true);  // reused for a new creep before the shot lands
    Frames(120);
    EXPECT_TRUE(shot->hit());
    EXPECT_EQ(creep->hp, 10);
    EXPECT_EQ(Out(spark), 1);  // the hit effect still plays
}

TEST_F(ShootTest, ATowerSoldMidFlightStillLands) {
    auto* creep = MakeCreep({0, 0, 3});
    auto* tower = MakeUnit({});
    auto* shot = Spawn(Template(ShootObject::_Type::Projectile), {});
    shot->InitShoot(FixedAttack(tower, creep, 4), Muzzle({}));
    // The tower goes right after the launch, before the shot has moved, yet the attack still takes
    // 4 from the creep's 10.
    tower->DestroyThis();
    Frames(120);
    EXPECT_TRUE(shot->hit());
    EXPECT_EQ(creep->hp, 6);
}

TEST_F(ShootTest, BeamDealsWhenItsTimeRunsOut) {
    auto* creep = MakeCreep({0, 0, 4});
    auto* tmpl = Template(ShootObject::_Type::Beam);
    auto* line = tmpl->gameObject().AddComponent<engine::LineRenderer>();
    tmpl->lines.emplace_back(line);
    auto* shot = Spawn(tmpl, {});
    engine::GameObject* muzzle = Muzzle({});
    // The attack has no source unit; a target and a muzzle are enough for a shot.
    shot->InitShoot(FixedAttack(nullptr, creep, 4), muzzle);
    EXPECT_EQ(shot->transform().parent(), &muzzle->transform());
    Frames(15);  // 0.25 s
    engine::LineRenderer* drawn = shot->lines[0].Get();
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->positionCount(), 2);
    // The creep stands at 4 and has a radius of 0.25, so the line ends at 3.75.
    EXPECT_NEAR(drawn->GetPosition(1).z, 3.75f, 1e-4);  // the target's surface
    EXPECT_NEAR(drawn->widthMultiplier, 0.125f, 0.01f);
    EXPECT_EQ(creep->hp, 10);
    // This makes 31 frames, about 0.52 s. The damage comes at the end of the beam, not at its
    // launch or while it is drawn.
    Frames(16);
    EXPECT_TRUE(shot->hit());
    EXPECT_EQ(creep->hp, 6);
}

TEST_F(ShootTest, EffectKindSitsAtTheTargetAndLandsAfterItsDuration) {
    auto* creep = MakeCreep({2, 0, 2});
    auto* shot = Spawn(Template(ShootObject::_Type::Effect), {});
    shot->InitShoot(FixedAttack(nullptr, creep, 4), Muzzle({}));
    EXPECT_EQ(shot->GetPos(), engine::Vec3(2, 0, 2));
    // The creep moves after the launch. The shot stays where the target was, but the damage still
    // lands on the creep.
    creep->transform().SetPosition({5, 0, 5});
    // The effect lasts half a second: 29 frames are 0.483 s, just short of it, and two more make
    // 0.517 s.
    Frames(29);
    EXPECT_EQ(creep->hp, 10);
    EXPECT_EQ(shot->GetPos(), engine::Vec3(2, 0, 2));
    Frames(2);
    EXPECT_EQ(creep->hp, 6);
}

TEST_F(ShootTest, LightningDrawsABoltThenStrikes) {
    engine::LogCapture log;
    auto* creep = MakeCreep({0, 0, 6});
    auto* tmpl = Template(ShootObject::_Type::Lightning);
    auto* a = tmpl->gameObject().AddComponent<engine::LineRenderer>();
    auto* b = tmpl->gameObject().AddComponent<engine::LineRenderer>();
    tmpl->lightningRenderers = {a, b};
    auto* shot = Spawn(tmpl, {});
    // The width is already set on spawning, before the shot is launched.
    EXPECT_EQ(shot->lightningRenderers[0]->startWidth, 0.15f);
    shot->InitShoot(FixedAttack(nullptr, creep, 4), Muzzle({}));
    Frames(1);
    for (auto& l : shot->lightningRenderers) {
        // At least one point between the two ends, so the bolt is more than a straight line.
        ASSERT_GE(l->positionCount(), 3);
        // The last point lies on the target's surface: 6 - 0.25 = 5.75.
        EXPECT_NEAR(l->positions.back().z, 5.75f, 1e-4);
        // Checks that neighbouring points are at most half a unit apart, and leaves out the final
        // segment, which joins the last step to the target.
        for (int i = 1; i + 1 < l->positionCount(); ++i)
            EXPECT_LE(engine::Vec3::Distance(l->positions[size_t(i)], l->positions[size_t(i - 1)]),
                      0.5f + 1e-4f);
    }
    Frames(13);  // 0.25 s of bolt, however many lines draw it
    EXPECT_EQ(creep->hp, 10);
    // The strike falls between frame 14, at 0.233 s, and frame 16, at 0.267 s.
    Frames(2);
    EXPECT_EQ(creep->hp, 6);
    EXPECT_FALSE(log.Contains("LineRenderer"));
}

TEST_F(ShootTest, KindsWithoutLinesWarn) {
    engine::LogCapture log;
    // Spawning alone brings the warning; InitShoot is not needed for it.
    Spawn(Template(ShootObject::_Type::Beam), {});
    Spawn(Template(ShootObject::_Type::Lightning), {});
    EXPECT_TRUE(log.Contains("Beam type shoot-object hasn't been assigned any LineRenderer"));
    EXPECT_TRUE(log.Contains("Lightning type shoot-object hasn't been assigned any LineRenderer"));
}

TEST_F(ShootTest, AShowOnlyLaunchOfAReusedShotNeverDamages) {
    auto* creep = MakeCreep({0, 0, 2});
    auto* tmpl = Template(ShootObject::_Type::Effect);
    // Set on the template before the spawn, so the shot is over after three frames and the five
    // below are enough.
    tmpl->effectDuration = 0.05f;
    auto* shot = Spawn(tmpl, {});
    shot->InitShoot(FixedAttack(nullptr, creep, 4), Muzzle({}));
    Frames(5);
    ASSERT_EQ(creep->hp, 6);
    ASSERT_TRUE(Parked(&shot->gameObject()));
    // Taken out only so that the next spawn has to reuse the shot that has already fired.
    Spawn(tmpl, {});  // the pool's other parked instance
    ShootObject* again = Spawn(tmpl, {});
    ASSERT_EQ(again, shot);  // the used one, back from the pool
    // This overload takes a target and no attack. It must also drop the attack left from the first
    // launch, or the creep would lose another 4.
    again->InitShoot(creep, Muzzle({}));
    EXPECT_FALSE(again->attackInfo);
    Frames(5);
    EXPECT_TRUE(again->hit());
    EXPECT_EQ(creep->hp, 6);
}

TEST_F(ShootTest, SoundsPlayAtLaunchAndAtTheHit) {
    std::vector<std::string> played;
    CombatSeams::Get().playSound = [&](const std::string& clip, engine::Vec3) {
        played.push_back(clip);
    };
    auto* creep = MakeCreep({0, 0, 1});
    auto* tmpl = Template(ShootObject::_Type::Effect);
    tmpl->shootSound = "Sounds/Fire";
    tmpl->hitSound = "Sounds/Boom";
    Spawn(tmpl, {})->InitShoot(FixedAttack(nullptr, creep, 1), Muzzle({}));
    // The launch sound plays inside InitShoot, before any frame has run.
    EXPECT_EQ(played, std::vector<std::string>{"Sounds/Fire"});
    Frames(60);
    EXPECT_EQ(played, (std::vector<std::string>{"Sounds/Fire", "Sounds/Boom"}));
}

TEST_F(ShootTest, NoTargetGoesStraightBackToThePool) {
    auto* shot = Spawn(Template(ShootObject::_Type::Projectile), {});
    // An attack made from a bare number has no target, so the shot is parked within the call,
    // without waiting for a frame.
    shot->InitShoot(AttackInfo(3), Muzzle({}));
    EXPECT_TRUE(Parked(&shot->gameObject()));
    EXPECT_FALSE(shot->shot());
}

TEST_F(ShootTest, ShotsOnAMuzzleOutliveTheirDestroyedTower) {
    auto* creep = MakeCreep({0, 0, 4});
    auto* tower = MakeUnit({});
    auto* tmpl = Template(ShootObject::_Type::Beam);
    tmpl->lines.emplace_back(tmpl->gameObject().AddComponent<engine::LineRenderer>());
    engine::GameObject* muzzle = Muzzle({0, 1, 0});
    // As a child of the tower the muzzle is destroyed along with it, and the beam in turn is a
    // child of the muzzle. The shot survives only if it detaches first.
    muzzle->transform().SetParent(&tower->transform(), true);
    auto* shot = Spawn(tmpl, {0, 1, 0});
    shot->InitShoot(FixedAttack(tower, creep, 4), muzzle);
    // The reference becomes null if the shot is destroyed, which the raw pointer could not show.
    // It is checked before the pointer is used again.
    engine::Ref<ShootObject> ref = shot;
    tower->DestroyThis();
    Frames(1);
    ASSERT_TRUE(ref);  // let go before the tower went, not destroyed with it
    EXPECT_EQ(shot->GetPos(), engine::Vec3(0, 1, 0));
    Frames(40);
    EXPECT_TRUE(shot->hit());
    EXPECT_EQ(creep->hp, 6);
}

}  // namespace
}  // namespace game::test
