// Rolling attacks (with the fixed order of random draws), the attack step, volleys and aiming.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "units/shoot_object.h"

namespace game::test {
namespace {

// Units here come from the fixture's seeded world, so a copy of its random generator tells in
// advance what an attack will roll.
class AttackTest : public CombatTest {
protected:
    // The caller's stats function runs last, so its values win over the defaults set here. All of
    // it happens before the unit wakes.
    TestUnit* Attacker(const std::function<void(Stats&)>& stats = {}) {
        return MakeUnit({0, 0, -3}, [&](TestUnit& t) {
            t.turret = true;
            t.prefabID = 1;
            t.EditStats()[0].damageMin = 1;
            t.EditStats()[0].damageMax = 9;
            t.EditStats()[0].critChance = 0.5f;
            t.EditStats()[0].critMultiplier = 3;
            t.EditStats()[0].effectOnHitChance = 0.5f;
            t.EditStats()[0].effectOnHitIDList = {10};
            if (stats) stats(t.EditStats()[0]);
        });
    }
};

TEST_F(AttackTest, UnitRollsDrawHitEffectCriticalDamage) {
    auto* src = Attacker();
    auto* tgt = MakeCreep({});
    tgt->EditStats()[0].dodge = 0.3f;
    int hits = 0, misses = 0;
    for (int i = 0; i < 40; ++i) {
        // A copy, not a reference: drawing from it leaves the world's generator alone. It is taken
        // again each round, so every prediction starts from the state the attack itself starts
        // from.
        engine::Random predict = world.random();
        AttackInfo a(src, tgt, 0, true);
        float uHit = predict.Value();
        // A dodge of 0.3 leaves a hit chance of 0.7: a first draw of 0.8 misses, one of 0.5 hits.
        if (uHit > 0.7f) {
            EXPECT_FALSE(a.hit);
            EXPECT_EQ(a.damage, 0);
            EXPECT_FALSE(a.UseEffect());
            ++misses;
            continue;  // a miss draws nothing more
        }
        ++hits;
        ASSERT_TRUE(a.hit);
        // These three draws must stay in this order, because each takes the next number of the
        // same sequence. Swapping two of them here or in the attack would pair the numbers with
        // the wrong decisions.
        bool effects = predict.Value() < 0.5f;
        bool critical = predict.Value() < 0.5f;
        // The roll is rounded before the critical multiplier is applied: 4.6 becomes 5 and then 15
        // on a critical hit, where multiplying first would give 13.8.
        float damage = float(engine::RoundHalfEven(predict.Range(1.f, 9.f)));
        EXPECT_EQ(a.UseEffect(), effects);
        EXPECT_EQ(a.critical, critical);
        EXPECT_EQ(a.damage, critical ? damage * 3 : damage);
    }
    // Both outcomes must have come up in the 40 rounds, or one branch of the loop would have
    // checked nothing.
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

// An ability draws the same four numbers as a unit but decides the hit last, so a miss has already
// used up the other three draws.
TEST_F(AttackTest, AbilityRollsDrawEffectCriticalDamageHit) {
    auto* tgt = MakeCreep({});
    tgt->EditStats()[0].dodge = 0.3f;
    AbilityAttackSource ability;
    ability.damageMin = 1;
    ability.damageMax = 9;
    ability.critChance = 0.5f;
    ability.critMultiplier = 2;
    ability.effectOnHitChance = 0.5f;
    ability.hit = 1;
    ability.aoeRange = 4;
    ability.effects.emplace_back();
    for (int i = 0; i < 40; ++i) {
        engine::Random predict = world.random();
        AttackInfo a(ability, tgt, i % 2 == 0);
        bool effects = predict.Value() < 0.5f;
        bool critical = predict.Value() < 0.5f;
        float damage = float(engine::RoundHalfEven(predict.Range(1.f, 9.f)));
        bool hit = predict.Value() < 0.7f;
        EXPECT_EQ(a.UseEffect(), effects);
        EXPECT_EQ(a.critical, critical);
        EXPECT_EQ(a.damage, critical ? damage * 2 : damage);  // a miss still carries damage
        EXPECT_EQ(a.hit, hit);
        // The third constructor argument decides whether the attack carries its area: range 4 on
        // even rounds, 0 on odd ones.
        EXPECT_EQ(a.aoeRange, i % 2 == 0 ? 4.f : 0.f);
        EXPECT_FALSE(a.SourceIsTower());
    }
}

TEST_F(AttackTest, DamageRoundsHalvesToEven) {
    // Rounding halves away from zero would give 3, 4 and -3, so the first and last pairs tell the
    // two rules apart.
    for (auto [roll, expected] : {std::pair{2.5f, 2.f}, {3.5f, 4.f}, {-2.5f, -2.f}}) {
        auto* src = Attacker([&](Stats& s) {
            // Equal bounds leave one possible roll, and a critical chance of 0 keeps the
            // multiplier out of the result.
            s.damageMin = s.damageMax = roll;
            s.critChance = 0;
        });
        AttackInfo a(src, MakeCreep({}), 0, false);
        EXPECT_EQ(a.damage, expected) << roll;
    }
}

TEST_F(AttackTest, TableReductionAndCritImmunity) {
    auto* src = Attacker([](Stats& s) {
        s.damageMin = s.damageMax = 10;
        s.critChance = 1.1f;  // always critical
        s.damageType = 1;
    });
    auto* light = MakeCreep({});
    AttackInfo a(src, light, 0, false);
    EXPECT_TRUE(a.critical);
    // 10 times the critical multiplier 3 is 30, and the factor 1.5 for damage type 1 against this
    // creep makes it 45.
    EXPECT_EQ(a.damage, 10 * 3 * 1.5f);

    auto* immune = MakeCreep(
        {}, [](TestUnit& c) { c.EditStats()[0].critReduc = std::numeric_limits<float>::infinity(); });
    AttackInfo b(src, immune, 0, false);
    EXPECT_TRUE(b.critical);
    EXPECT_EQ(b.damage, 0);  // a critical hit on a crit-immune target deals nothing

    auto* armoured = MakeCreep({}, [](TestUnit& c) { c.EditStats()[0].dmgReduc = 1; });
    // The same attacker is reused. An attack reads the stats when it is constructed, so these
    // changes affect the next one and not the two above.
    src->EditStats()[0].critChance = 0;
    src->EditStats()[0].effectOnHitChance = 1;
    AttackInfo c(src, armoured, 0, false);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.damage, 0);
    EXPECT_TRUE(c.UseEffect());
    armoured->ApplyAttack(c);
    EXPECT_EQ(armoured->allEffectList.size(), 1u);  // effects still land
}

TEST_F(AttackTest, AnUnattackableTargetIsAMissWithoutDraws) {
    auto* src = Attacker();
    auto* tgt = MakeCreep({}, [](TestUnit& c) { c.canBeAttacked = false; });
    engine::Random predict = world.random();
    AttackInfo a(src, tgt, 0, true);
    EXPECT_FALSE(a.hit);
    EXPECT_EQ(a.damage, 0);
    // One number is drawn from each generator. They match only if the attack left the world's
    // sequence where the copy was taken.
    EXPECT_EQ(world.random().Value(), predict.Value());
}

TEST_F(AttackTest, KindsUseTheirOwnFamily) {
    auto* src = Attacker([](Stats& s) {
        s.damageMin_AOE = s.damageMax_AOE = 5;
        s.damageMin_Mine = s.damageMax_Mine = 7;
        s.aoeRange_Mine = 2;
        s.critChance_AOE = s.critChance_Mine = 0;
    });
    auto* tgt = MakeCreep({});
    // The third argument picks the stat family: 1 reads the _AOE fields and 2 the _Mine fields.
    // The plain damage of 1 to 9 stays set on the attacker but must not be used for either.
    AttackInfo pulse(src, tgt, 1, true);
    EXPECT_EQ(pulse.damage, 5);
    EXPECT_EQ(pulse.aoeRange, 0);  // the area pulse never splashes
    AttackInfo mine(src, tgt, 2, true);
    EXPECT_EQ(mine.damage, 7);
    EXPECT_EQ(mine.aoeRange, 2);
}

// ---- the attack step ----

class VolleyTest : public AttackTest {
protected:
    void SetUp() override {
        shotTemplate = world.CreateTemplate("bolt")->AddComponent<ShootObject>();
        shotTemplate->type = ShootObject::_Type::Effect;
        shotTemplate->effectDuration = 0.5f;  // each shot stays out half a second, then lands
    }
    // Counts the shots in flight, as instances the pool has handed out and not got back. It is 0
    // before the first shot, when no pool exists yet.
    int Shots() const { return Out(&shotTemplate->gameObject()); }
    TestUnit* Turret(int muzzles) {
        std::vector<engine::GameObject*> points;
        for (int i = 0; i < muzzles; ++i) points.push_back(world.CreateObject("muzzle"));
        return MakeUnit({0, 0, -3}, [&](TestUnit& t) {
            t.turret = true;
            t.shootObject = shotTemplate;
            for (auto* p : points) t.shootPoint.emplace_back(p);
            t.shootPointSpacing = 0.2f;
            t.EditStats()[0].damageMin = t.EditStats()[0].damageMax = 3;
            // Long enough that a test which leaves it alone sees a single volley.
            t.EditStats()[0].cooldown = 10;
            t.EditStats()[0].attackRange = 10;
        });
    }
    ShootObject* shotTemplate = nullptr;
};

TEST_F(VolleyTest, ThreeMuzzlesLaunchThreeShotsAndOnlyTheLastDamages) {
    auto* creep = MakeCreep({});
    auto* t = Turret(3);
    Steps(1);
    ASSERT_EQ(t->GetTarget(), creep);
    EXPECT_EQ(Shots(), 1);
    // With a spacing of 0.2 the shots leave at about 0, 0.2 and 0.4 seconds. The checks fall just
    // before and after those moments, at 0.19, 0.21 and 0.41.
    world.RunFor(0.19, 0.01f);
    EXPECT_EQ(Shots(), 1);
    world.RunFor(0.02, 0.01f);
    EXPECT_EQ(Shots(), 2);
    world.RunFor(0.2, 0.01f);
    EXPECT_EQ(Shots(), 3);
    world.RunFor(0.3, 0.01f);  // the first two have landed, showing only
    EXPECT_EQ(Shots(), 1);
    EXPECT_EQ(creep->hp, 10);
    // The third shot left at 0.4 and lands at 0.9, before this run ends at 0.96. It alone takes 3
    // from the creep's 10 hit points.
    world.RunFor(0.25, 0.01f);
    EXPECT_EQ(Shots(), 0);  // every shot went back to the pool
    EXPECT_EQ(creep->hp, 7);
}

TEST_F(VolleyTest, NoTargetPlaysIdleAndTheCooldownWaits) {
    auto* t = Turret(1);
    Steps(3);
    EXPECT_LE(t->cooldown, 0);
    EXPECT_EQ(Shots(), 0);
    MakeCreep({});
    // One step is enough to find the creep and fire, because the cooldown ran out while there was
    // no target and was not started again.
    Steps(1);
    EXPECT_EQ(Shots(), 1);
    EXPECT_EQ(t->cooldown, 10);
}

TEST_F(VolleyTest, AStunnedTurretNeitherScansNorFires) {
    MakeCreep({});
    auto* t = Turret(1);
    Effect stun;
    stun.SetAsModifier(true);
    stun.stun = true;
    stun.duration = 0.5f;
    t->ApplyEffect(stun);
    // These steps stay within the half second of the stun, and the ten after them go past its end.
    // The creep is in range throughout, so the missing target is due to the stun.
    Steps(20);
    EXPECT_FALSE(t->HasTarget());
    EXPECT_EQ(Shots(), 0);
    Steps(10);
    EXPECT_EQ(Shots(), 1);
}

TEST_F(VolleyTest, ATurretThatTurnsFiresOnlyOnceAimed) {
    engine::GameObject* pivot = world.CreateObject("pivot");
    MakeCreep({5, 0, -3});  // to the right of the turret, which faces +z
    auto* t = Turret(1);
    pivot->transform().SetParent(&t->transform(), false);
    t->turretPivot = pivot;
    t->snapAiming = false;
    t->aimSpeed = 2;
    t->aimed = false;
    Steps(1);
    EXPECT_TRUE(t->HasTarget());
    EXPECT_EQ(Shots(), 0);
    EXPECT_FALSE(t->aimed);
    int frames = 0;
    // The frame limit makes a turret that never gets on target fail the assertion below instead of
    // looping forever.
    while (Shots() == 0 && frames < 200) {
        Steps(1);
        ++frames;
    }
    ASSERT_EQ(Shots(), 1);
    EXPECT_GT(frames, 3);
    EXPECT_TRUE(t->aimed);
    // The creep is level with the turret and 5 to its right, so the pivot has turned about 90
    // degrees from +z to +x. Firing is allowed a little before the exact heading, hence the
    // tolerance.
    EXPECT_LT(
        engine::Quat::Angle(pivot->transform().rotation(), engine::Quat::LookRotation({1, 0, 0})),
        5.f);
}

TEST_F(VolleyTest, AMainTowerShootsOnlyThePickedTarget) {
    auto* a = MakeCreep({1, 0, -3});
    auto* b = MakeCreep({2, 0, -3});
    auto* t = MakeUnit({0, 0, -3}, [&](TestUnit& u) {
        u.mainTower = true;
        u.shootObject = shotTemplate;
        u.targetCountPerAttack = 2;
        u.EditStats()[0].cooldown = 10;
    });
    Steps(1);
    EXPECT_EQ(t->attackTargetList.size(), 2u);
    EXPECT_EQ(Shots(), 0);  // nothing picked
    t->mainTowerTarget = b;
    // Makes the tower ready to fire whatever the first step did to its cooldown of 10.
    t->cooldown = 0;
    world.RunFor(0.1, 0.01f);
    EXPECT_EQ(Shots(), 1);
    // The shot stays out for half a second, so together with the run above this is long enough for
    // it to land.
    world.RunFor(0.5, 0.01f);
    EXPECT_EQ(a->hp, 10);
    EXPECT_LT(b->hp, 10);
}

TEST_F(VolleyTest, ResetTargetOnAttackRescansBeforeEachAttack) {
    auto* far = MakeCreep({0, 0, -1});
    auto* t = Turret(1);
    t->resetTargetOnAttack = true;
    t->targetMode = Unit::_TargetMode::NearestToSelf;
    // Short enough for another attack, and so another scan, within the 0.1 seconds below.
    t->EditStats()[0].cooldown = 0.05f;
    Steps(1);
    EXPECT_EQ(t->GetTarget(), far);
    auto* near = MakeCreep({0, 0, -2.5f});
    // No shot lands in this time, since each stays out half a second. The first creep is therefore
    // still alive and in range, and the switch to the one 0.5 away comes from the new scan.
    world.RunFor(0.1, 0.01f);
    EXPECT_EQ(t->GetTarget(), near);
}

TEST_F(VolleyTest, TheShotWaitsForTheAttackAnimation) {
    engine::GameObject* animObj = world.CreateObject("model");
    animObj->AddComponent<engine::Animator>();
    MakeCreep({});
    auto* t = MakeUnit({0, 0, -3}, [&](TestUnit& u) {
        u.turret = true;
        u.shootObject = shotTemplate;
        u.animatorT = animObj;
        u.clipAttack = {"fire", 0.4f, false};
        u.animationAttackDelay = 0.3f;
        u.EditStats()[0].attackRange = 5;
    });
    Steps(1);
    EXPECT_EQ(Shots(), 0);
    auto* animator = animObj->GetComponent<engine::Animator>();
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
    // The unit's own clip, 0.4 seconds long, has taken the place of the animator's "DummyAttack"
    // clip.
    EXPECT_EQ(animator->GetClipLength("DummyAttack"), 0.4f);
    // Just past the attack delay of 0.3 seconds, but before the 0.4 second clip would end: the
    // delay sets the launch, not the clip's length.
    world.RunFor(0.32, 0.01f);
    EXPECT_EQ(Shots(), 1);
    (void)t;
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

class AimTest : public CombatTest {
protected:
    // The gun is a creep, so its scans search the fixture's tower list. The barrel hangs under the
    // turret and so takes on its heading.
    TestUnit* Gun(bool snap, bool withBarrel) {
        engine::GameObject* turret = world.CreateObject("turret");
        engine::GameObject* barrel = withBarrel ? world.CreateObject("barrel") : nullptr;
        if (barrel) barrel->transform().SetParent(&turret->transform(), false);
        auto* u = MakeCreep({}, [&](TestUnit& t) {
            turret->transform().SetParent(&t.transform(), false);
            t.turret = true;
            t.turretPivot = turret;
            t.barrelPivot = barrel;
            t.snapAiming = snap;
            t.EditStats()[0].attackRange = 20;
        });
        return u;
    }
};

TEST_F(AimTest, SnapAimingTurnsTurretByHeadingAndBarrelByPitch) {
    auto* u = Gun(true, true);
    auto* tower = MakeUnit({0, 3, 4});
    towers = {tower};
    u->ScanForTarget();  // a snapping unit aims at once
    ASSERT_EQ(u->GetTarget(), tower);
    // The turret ignores the tower's height: from (0, 3, 4) it keeps the heading +z. The barrel
    // adds the pitch, about 37 degrees for 3 up and 4 ahead.
    EXPECT_LT(engine::Quat::Angle(u->turretPivot->transform().rotation(),
                                  engine::Quat::LookRotation({0, 0, 1})),
              0.01f);
    EXPECT_LT(engine::Quat::Angle(u->barrelPivot->transform().rotation(),
                                  engine::Quat::LookRotation({0, 3, 4})),
              0.01f);
    EXPECT_TRUE(u->turretShifted);
}

TEST_F(AimTest, AimResetReturnsToTheRestPoseWhenTargetsAreGone) {
    auto* u = Gun(false, true);
    auto* tower = MakeUnit({5, 0, 0});
    towers = {tower};
    for (int i = 0; i < 60; ++i) world.Frame(1.f / 60.f);
    ASSERT_TRUE(u->aimed);
    // The list is emptied first, or a scan in the frames below could pick the tower again and turn
    // the turret away from its rest pose.
    towers.clear();
    u->ClearTarget();
    u->ResetAim();
    EXPECT_TRUE(u->resetingAim);
    // The shifted flag drops as soon as the reset begins, while resetingAim stays set until the
    // turret is back.
    EXPECT_FALSE(u->turretShifted);
    for (int i = 0; i < 600 && u->resetingAim; ++i) world.Frame(1.f / 60.f);
    EXPECT_FALSE(u->resetingAim);
    // The rest pose is relative to the unit, so the local rotation is compared.
    EXPECT_LT(engine::Quat::Angle(u->turretPivot->transform().localRotation(), u->turretDefaultRot),
              1.f);
    u->ResetAim();  // not turned since: nothing to do
    EXPECT_FALSE(u->resetingAim);
}

}  // namespace
}  // namespace game::test
