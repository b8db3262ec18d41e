// What creeps do besides walking: support buffs, area pulses on towers, the turret creep's stops,
// the sprite direction, and creeps and waves read from data files.
#include <gtest/gtest.h>

#include <fstream>

#include "battle/battle_components.h"
#include "creep_scene.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "runtime/runtime_components.h"
#include "units/creep_components.h"
#include "units/creep_sprite_animation.h"
#include "waves/wave_components.h"

namespace spawn_test {
namespace {

// A tower as a creep sees it: a unit that can be attacked.
struct TestTower : engine::ComponentOf<TestTower, game::Unit> {
    bool IsTower() const override { return true; }
};

// Runs creeps through the parts of their behaviour that need something beside them: another creep,
// a tower, a renderer or a data file. Most of the setup follows one order: build a template,
// StartBattle, Place instances, then advance time with Step, Frame or Run and read the creep's own
// fields. The helpers below supply a route too long to finish, a support creep that stands still,
// and towers that creeps find through a replaceable range query.
class CreepBehaviourTest : public CreepScene {
protected:
    Path* LongPath() { return MakePath("P", {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}); }
    // Speed 0 keeps the support creep where the test puts it, so the distance to its targets
    // changes by SetPosition or by their own walking.
    UnitCreep* SupportTemplate(const std::string& name) {
        return CreepTemplate(name, 50, 0, [](UnitCreep& u) {
            u.isSupport = true;
            u.EditStats()[0].attackRange_Support = 5;
            u.EditStats()[0].effectOnHitIDList_Support = {10};  // speed x 0.5
            // Kept tiny because the test expects the buff after a single Frame().
            u.EditStats()[0].cooldown = 0.01f;
        });
    }
    TestTower* Tower(Vec3 pos, float hp = 100) {
        engine::GameObject* go = world.CreateObject("tower");
        go->transform().SetPosition(pos);
        // The object stays inactive until the component is attached and its hit points are set, so
        // the tower is complete by the time it becomes active.
        go->SetActive(false);
        TestTower* t = go->AddComponent<TestTower>();
        // The stats entry and the current value are set alike, so a tower made with hp 100 starts
        // at full and each hit can be read as a plain subtraction.
        t->EditStats()[0].hp = hp;
        t->hp = hp;
        go->SetActive(true);
        return t;
    }
    // The tower manager's range query, over the given towers.
    void TowersInRange(std::vector<TestTower*> towers) {
        // The lambda holds its own copy of the list, because it is called long after this
        // function's argument is gone. Another call replaces the whole query, which is how a test
        // takes the towers away in the middle of a battle.
        game::CombatSeams::Get().towersWithinRange = [towers](game::Unit& c, float range,
                                                              std::vector<game::Unit*>& out) {
            // The tower's radius counts in its favour and the limit itself is outside. With a
            // range of 3, a tower at distance 2 is found whatever its radius, while one at
            // distance 10 would need a radius above 7.
            for (TestTower* t : towers)
                if (engine::Vec3::Distance(t->GetPos(), c.GetPos()) < t->GetRadius() + range)
                    out.push_back(t);
        };
    }
};

// Two support creeps put the same effect on one walker of speed 4. The walker keeps a link for
// each source but a single copy of the effect, so its speed is 4 x 0.5 = 2 and not 1. The slow has
// to survive the loss of the first source and end with the last.
TEST_F(CreepBehaviourTest, ABuffLastsWhileASupportCreepOfItsKindIsNear) {
    Path* p = LongPath();
    UnitCreep* walkerT = CreepTemplate("Walker", 50, 4);
    UnitCreep* supportT = SupportTemplate("Support");
    StartBattle();
    UnitCreep* target = Place(walkerT, p);
    UnitCreep* s1 = Place(supportT, p);
    UnitCreep* s2 = Place(supportT, p);
    Frame();
    ASSERT_EQ(target->supportSrcList.size(), 2u);
    EXPECT_FLOAT_EQ(target->GetSpeed(), 2) << "one buff: the second refreshes the first";

    // 40 units away is far outside the support range of 5, while s2 still stands at the start,
    // where the slowed walker has covered less than a unit.
    s1->transform().SetPosition({40, 0, 0});
    Run(0.2);  // support creeps look around every 0.1 s
    EXPECT_EQ(target->supportSrcList.size(), 1u);
    EXPECT_TRUE(s1->supportTgtList.empty());
    EXPECT_FLOAT_EQ(target->GetSpeed(), 2) << "the other support creep still buffs it";

    s2->transform().SetPosition({-40, 0, 0});
    Run(0.2);

    EXPECT_TRUE(target->supportSrcList.empty());
    EXPECT_FLOAT_EQ(target->GetSpeed(), 4);
    // The effect itself must be gone, not just its influence on the speed; a leftover entry could
    // act again later.
    EXPECT_TRUE(target->allEffectList.empty());
}

// The creep has speed 0 and stands at the origin, so the towers' distances stay 2 and 10. The
// first pulse comes after one full cooldown rather than on placement: one hit by 1.05 s (100 - 7 =
// 93), a second by 2.05 s (86).
TEST_F(CreepBehaviourTest, AnAreaCreepPulsesTheTowersInRange) {
    Path* p = LongPath();
    UnitCreep* t = CreepTemplate("Pulse", 50, 0, [](UnitCreep& u) {
        u.isAOE = true;
        u.EditStats()[0].attackRange_AOE = 3;
        // Equal minimum and maximum leave nothing to the damage roll, so the hit points can be
        // compared exactly.
        u.EditStats()[0].damageMin_AOE = u.EditStats()[0].damageMax_AOE = 7;
        u.EditStats()[0].cooldown = 1;
    });
    TestTower* nearT = Tower({2, 0, 0});
    TestTower* farT = Tower({10, 0, 0});
    StartBattle();
    TowersInRange({nearT, farT});
    UnitCreep* c = Place(t, p);
    Run(1.05);
    EXPECT_FLOAT_EQ(nearT->GetHP(), 93);
    EXPECT_FLOAT_EQ(farT->GetHP(), 100);
    EXPECT_NEAR(c->cooldown, 1, 0.05);
    Run(1);
    EXPECT_FLOAT_EQ(nearT->GetHP(), 86);

    // The third pulse falls due at about 3 s, inside the run that ends at 3.1 s. Finding no tower,
    // the creep must take a short wait instead of the full cooldown of 1, or a tower coming into
    // range would be noticed late.
    TowersInRange({});
    Run(1.05);
    EXPECT_LE(c->cooldown, 0.1f) << "with nothing in range it looks again soon";
    EXPECT_GT(c->cooldown, 0.f);
}

// A stop begins when the creep has a target, and ends after attackLimitPerStop counted attacks.
// Ending it drops the target, clears the counter and starts stopToAttackCooldown, during which a
// target no longer halts the creep.
TEST_F(CreepBehaviourTest, ATurretCreepStandsWhileItAttacksThenMovesOn) {
    Path* p = LongPath();
    UnitCreep* t = CreepTemplate("Gunner", 50, 1, [](UnitCreep& u) {
        u.isTurret = true;
        u.stopToAttack = true;
        u.attackLimitPerStop = 2;
        u.stopToAttackCooldown = 3;
    });
    TestTower* tower = Tower({1, 0, 0});
    StartBattle();
    UnitCreep* c = Place(t, p);
    c->cooldown = 100;  // no shots of its own here: the attacks are counted by hand
    c->SetAttackTarget(tower);
    ASSERT_TRUE(c->HasTarget());
    Step();
    EXPECT_EQ(c->speedMultiplier, 0) << "stands to attack";
    const float z = c->GetPos().z;
    Run(0.5);
    EXPECT_FLOAT_EQ(c->GetPos().z, z);

    // Stands in for a shot fired. The first of two leaves the target in place; the second reaches
    // the limit and ends the stop.
    c->CreepAttackCount();
    EXPECT_EQ(c->attackLimitPerStopCounter, 1);
    EXPECT_TRUE(c->HasTarget());
    c->CreepAttackCount();
    EXPECT_FALSE(c->HasTarget()) << "the stop is over";
    EXPECT_EQ(c->attackLimitPerStopCounter, 0);
    EXPECT_TRUE(c->CreepIsOnAttackCD());
    Run(0.3);
    EXPECT_EQ(c->speedMultiplier, 1) << "moves on a little after its last attack";
    EXPECT_GT(c->GetPos().z, z);
    // Only about 0.3 s of the 3 s cooldown has passed, so having a target again must not set the
    // multiplier back to 0.
    c->SetAttackTarget(tower);
    Step();
    EXPECT_EQ(c->speedMultiplier, 1) << "no new stop during the cooldown";
}

TEST_F(CreepBehaviourTest, SpriteDirectionFollowsTheMoveAngle) {
    using Dir = game::CreepSpriteAnimation::_2DDir;
    // Each direction covers 45 degrees centred on its heading, and the upper limit belongs to the
    // lower sector: 22.5 is still N, 22.6 is NE. North wraps round zero, so 337.6 and 359 give N
    // as well.
    const std::pair<float, Dir> cases[] = {
        {0, Dir::N},       {22.5f, Dir::N},  {22.6f, Dir::NE},  {67.5f, Dir::NE}, {90, Dir::E},
        {112.6f, Dir::SE}, {180, Dir::S},    {202.6f, Dir::SW}, {270, Dir::W},    {300, Dir::NW},
        {337.5f, Dir::NW}, {337.6f, Dir::N}, {359, Dir::N},
    };
    for (auto [angle, dir] : cases)
        EXPECT_EQ(game::CreepSpriteAnimation::DirectionOf(angle), dir) << angle;

    // The second leg goes -10 in x and 5.8 in z, a heading of about 300 degrees, well inside the
    // NW sector from 292.5 to 337.5.
    Path* p = MakePath("P", {{0, 0, 0}, {0, 0, 1}, {-10, 0, 6.8f}});
    UnitCreep* t = CreepTemplate("Sprite", 50, 2, [](UnitCreep& u) {
        auto* anim = u.gameObject().AddComponent<game::CreepSpriteAnimation>();
        // Lists are filled for N and NW alone, the two directions this route takes.
        anim->spriteList_N = {"n0", "n1", "n2"};
        anim->spriteList_NW = {"nw0", "nw1"};
        u.gameObject().AddComponent<engine::SpriteRenderer>();
    });
    StartBattle();
    UnitCreep* c = Place(t, p);
    auto* anim = c->gameObject().GetComponent<game::CreepSpriteAnimation>();
    auto* renderer = c->gameObject().GetComponent<engine::SpriteRenderer>();
    // The placed creep's animation must refer to the components of its own object, not to those of
    // the template it was made from.
    ASSERT_EQ(anim->unit.Get(), c);
    ASSERT_EQ(anim->spriteRenderer.Get(), renderer);
    Run(0.35);  // walking north at 10 sprites per second
    EXPECT_EQ(anim->spriteDir, Dir::N);
    EXPECT_TRUE(renderer->sprite == "n0" || renderer->sprite == "n1" || renderer->sprite == "n2");
    std::vector<std::string> seen;
    for (int i = 0; i < 18; ++i) {
        Frame();
        // Repeats in a row are folded together, so the list counts changes of sprite and not
        // frames.
        if (seen.empty() || seen.back() != renderer->sprite) seen.push_back(renderer->sprite);
    }
    EXPECT_GE(seen.size(), 3u) << "it steps through the list";
    Run(1);  // the second leg heads 300 degrees
    EXPECT_NEAR(c->GetMoveAngle(), 300, 0.5);
    EXPECT_EQ(anim->spriteDir, Dir::NW);
    EXPECT_TRUE(renderer->sprite == "nw0" || renderer->sprite == "nw1");
}

TEST_F(CreepBehaviourTest, CreepsAndWavesAreReadFromData) {
    const std::string dir = RINGHOLD_TEST_FIXTURES;
    // The component types have to be known to the registry before LoadScene builds objects from
    // the scene's data.
    game::RegisterRuntimeComponents(world.registry());
    game::RegisterBattleCoreComponents(world.registry());
    game::RegisterCreepComponents(world.registry());
    game::RegisterWaveComponents(world.registry());
    world.registry().Register<Path>();
    ASSERT_TRUE(world.scenes().LoadScene("Waves"));
    Frame();
    ASSERT_TRUE(SpawnManager::instance);
    SpawnManager& sm = *SpawnManager::instance;
    EXPECT_EQ(sm.spawnCDType, SpawnManager::_SpawnCDType::Cleared);
    ASSERT_EQ(sm.waveList.size(), 2u);
    EXPECT_EQ(sm.waveList[1].waveIdx, 1);
    EXPECT_EQ(sm.pathList.size(), 1u);
    const SubWave& s = sm.waveList[0].subWaveList[0];
    ASSERT_TRUE(s.prefab);
    EXPECT_EQ(s.overrideType, SubWave::_OverrideType::Override);

    SpawnManager::Spawn();
    Run(0.6);
    std::vector<UnitCreep*> creeps = ActiveCreeps();
    ASSERT_EQ(creeps.size(), 2u);
    for (UnitCreep* c : creeps) {
        EXPECT_EQ(c->prefabID, 4);
        EXPECT_FLOAT_EQ(c->GetHP(), 80);
        EXPECT_FLOAT_EQ(c->GetSpeed(), 2);
        EXPECT_TRUE(c->IsFlying());
        EXPECT_EQ(c->rscGainOnDestroyed, (std::vector<int>{5, 0}));
        EXPECT_FLOAT_EQ(c->sodOverride.mulHP, 0.25f);
        EXPECT_EQ(c->sodCount, 1);
    }
    // The countdown type is Cleared, so the 3 s to the next wave start once both creeps are gone.
    // No time passes before the check, hence the full 3. Each creep pays 5 coins, which makes 10
    // on top of 250.
    for (UnitCreep* c : creeps) c->Destroyed(true, true);
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextWave(), 3);
    EXPECT_EQ(game::RscManager::GetResourceList()[0], 250 + 10);
}

}  // namespace
}  // namespace spawn_test
