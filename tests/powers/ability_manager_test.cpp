// The ability manager: the battle's list, energy with its cap and regeneration, aiming with
// the ring, the targeting ray, activation and the effect routine, and adding abilities.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "powers_fixture.h"
#include "runtime/object_pool.h"
#include "units/effect.h"

namespace game::powers_test {
namespace {

class AbilityManagerTest : public PowersTest {};

TEST_F(AbilityManagerTest, TheListLeavesOutHiddenAndUnavailableAbilitiesAndStartsFull) {
    AbilityManager* m = MakeManager([](AbilityManager& m) { m.rsc = 3; });
    std::vector<std::string> names;
    for (Ability* a : AbilityManager::GetAbilityList()) names.push_back(a->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Strike", "Delayed", "Bolt", "Quake", "Show"}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AbilityManager::GetAbility(i)->instanceID, i);
    EXPECT_EQ(m->rsc, 100);
    ASSERT_FALSE(energyEvents.empty());
    EXPECT_EQ(energyEvents.back(), 100);
    // The battle's abilities are clones: the database keeps its numbers.
    AbilityManager::GetAbility(0)->stats.damageMin = 999;
    EXPECT_FLOAT_EQ(Ability_DB::Load(world)->GetPrefab(0)->stats.damageMin, 10);
    EXPECT_EQ(AbilityManager::GetAbility(5), nullptr);
    EXPECT_EQ(AbilityManager::GetAbility(-1), nullptr);
}

TEST_F(AbilityManagerTest, RegenerationMovesWholeEnergyAndKeepsTheFraction) {
    // 15 per second over 0.02 s steps is 0.3 a step, as 3 per second over 0.1 s steps.
    AbilityManager* m = MakeManager([](AbilityManager& m) {
        m.startWithFullRsc = false;
        m.rscRegenRate = 15;
    });
    m->rsc = 10;
    m->rscRegenCache = 0;
    std::vector<int> energy;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        energy.push_back(m->rsc);
    }
    EXPECT_EQ(energy, (std::vector<int>{10, 10, 10, 11}));
    EXPECT_NEAR(m->rscRegenCache, 0.2f, 1e-4f);
    // At the cap regeneration rests.
    m->rsc = m->rscCap;
    float cache = m->rscRegenCache;
    Frames(10);
    EXPECT_EQ(m->rsc, m->rscCap);
    EXPECT_FLOAT_EQ(m->rscRegenCache, cache);
}

TEST_F(AbilityManagerTest, CapChangesFollowTheRulesAndNeverGoNegative) {
    AbilityManager* m = MakeManager();
    auto at = [&](int rsc, int cap) {
        m->rsc = rsc;
        m->rscCap = cap;
    };
    auto state = [&] { return std::pair{m->rsc, m->rscCap}; };
    at(50, 100);
    AbilityManager::ModifyRscCap(20);
    EXPECT_EQ(state(), (std::pair{70, 120}));
    AbilityManager::ModifyRscCap(-30);
    EXPECT_EQ(state(), (std::pair{70, 90}));
    AbilityManager::ModifyRscCap(-30);
    EXPECT_EQ(state(), (std::pair{60, 60}));
    at(40, 100);
    AbilityManager::MultiplyRscCap(1.5f);
    EXPECT_EQ(state(), (std::pair{90, 150}));
    // Energy above the cap after a gain stays; the bar reads over full.
    AbilityManager::GainRsc(100);
    EXPECT_EQ(state(), (std::pair{190, 150}));
    // Shrinking the cap far below the energy held, or to nothing, leaves no debt.
    at(10, 100);
    AbilityManager::MultiplyRscCap(0.1f);
    EXPECT_EQ(state(), (std::pair{0, 10}));
    AbilityManager::ModifyRscCap(-500);
    EXPECT_EQ(state(), (std::pair{0, 0}));
    EXPECT_FLOAT_EQ(AbilityManager::GetRscRatio(), 0);
    AbilityManager::MultiplyRscCap(-2);
    EXPECT_EQ(state(), (std::pair{0, 0}));
    AbilityManager::GainRsc(5);
    EXPECT_FLOAT_EQ(AbilityManager::GetRscRatio(), 1);  // something held, nothing to fill
    AbilityManager::SpendRsc(80);
    EXPECT_EQ(m->rsc, 0);
}

TEST_F(AbilityManagerTest, AimingShowsTheAbilitysRingScaledToItsRangeAtThePointer) {
    AbilityManager* m = MakeManager();
    world.input().PushMouseMove(ScreenOf({3, 0, -2}));
    Frames(1);
    int strike = IndexOf("Strike");
    AbilityManager::SelectAbility(strike);
    EXPECT_TRUE(AbilityManager::InTargetSelectionMode());
    engine::GameObject* ring = m->activeTgtSelectIndicator.Get();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_EQ(ring, AbilityManager::GetAbility(strike)->tgtSelectIndicator.Get());  // its own
    EXPECT_FLOAT_EQ(ring->transform().localScale().x, 2);
    EXPECT_NEAR(ring->transform().position().x, 3, 0.05f);
    EXPECT_NEAR(ring->transform().position().z, -2, 0.05f);
    world.input().PushMouseMove(ScreenOf({-1, 0, 1}));
    Frames(1);
    EXPECT_NEAR(ring->transform().position().x, -1, 0.05f);
    // A unit-target ability's ring sits on the creep under the pointer.
    FieldCreep* c = MakeCreep({2, 0, 2});
    AbilityManager::SelectAbility(IndexOf("Bolt"));
    EXPECT_FALSE(ring->activeSelf());  // the last ring went away
    engine::GameObject* shared = m->activeTgtSelectIndicator.Get();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, ring);  // Bolt has no ring of its own: the manager's
    world.input().PushMouseMove(ScreenOf({2.1f, 0.3f, 2}));
    Frames(1);
    EXPECT_NEAR((shared->transform().position() - c->GetPos()).Length(), 0, 1e-4f);
    AbilityManager::ClearSelect();
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_FALSE(shared->activeSelf());
}

TEST_F(AbilityManagerTest, TheTargetingRayAnswersByWhatTheAbilityNeeds) {
    MakeManager();
    FieldCreep* c = MakeCreep({2, 0, 2});
    int strike = IndexOf("Strike"), bolt = IndexOf("Bolt");
    engine::Vec2 ground = ScreenOf({-3, 0, 0}), creep = ScreenOf({2, 0.3f, 2});
    TargetingInfo info = AbilityManager::OnCursorDown(ground, strike);
    EXPECT_TRUE(info.valid);
    EXPECT_NEAR(info.pos.x, -3, 0.05f);
    // A point ability sees through creeps to the ground.
    info = AbilityManager::OnCursorDown(creep, strike);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.tgtUnit.Get(), nullptr);
    // A unit ability: the ground is no target, the creep is.
    EXPECT_FALSE(AbilityManager::OnCursorDown(ground, bolt).valid);
    info = AbilityManager::OnCursorDown(creep, bolt);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.tgtUnit.Get(), c);
    // Off the field, and with nothing aimed, there is no result.
    EXPECT_FALSE(AbilityManager::OnCursorDown(ScreenOf({-30, 0, 0}), strike).hit);
    EXPECT_FALSE(AbilityManager::OnCursorDown(ground, -1).valid);
}

TEST_F(AbilityManagerTest, FiringPaysStartsTheCooldownAndHitsTheCreepsInRange) {
    AbilityManager* m = MakeManager();
    FieldCreep* near1 = MakeCreep({1, 0, 0});
    FieldCreep* near2 = MakeCreep({-1.5f, 0, 0.5f});
    FieldCreep* far = MakeCreep({5, 0, 0});
    int strike = IndexOf("Strike");
    AbilityManager::SelectAbility(strike);
    // A release this soon after the press that began aiming fires nothing.
    EXPECT_FALSE(AbilityManager::ActivateAbility(-1, {0, 0, 0}));
    Play(0.24f);
    ASSERT_TRUE(AbilityManager::ActivateAbility(-1, {0, 0, 0}));
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    Ability& a = *AbilityManager::GetAbility(strike);
    EXPECT_EQ(m->rsc, 70);
    EXPECT_EQ(a.useCount, 1);
    EXPECT_FLOAT_EQ(a.currentCD, 5);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], &a);
    EXPECT_FLOAT_EQ(near1->hp, 90);
    EXPECT_FLOAT_EQ(near2->hp, 90);
    EXPECT_FLOAT_EQ(far->hp, 100);
    ASSERT_EQ(near1->allEffectList.size(), 1u);  // the slow
    EXPECT_FLOAT_EQ(near1->GetSpeed(), near1->statsList()[0].speed * 0.5f);
    EXPECT_TRUE(far->allEffectList.empty());
    // On cooldown now: the ability does not fire again and says why.
    EXPECT_FALSE(AbilityManager::ActivateAbility(strike, {}));
    EXPECT_EQ(messages.back(), "Ability is on cooldown");
    Play(5.1f);
    EXPECT_EQ(a.IsReady(), Ability::_Status::Ready);
}

TEST_F(AbilityManagerTest, ACostThatRoseWhileAimingShowsTheMessageAndLeavesTheEnergy) {
    AbilityManager* m = MakeManager();
    int strike = IndexOf("Strike");
    AbilityManager::SelectAbility(strike);
    m->rsc = 40;
    AbilityPerkHooks::Get().mod = [](AbilityStat s, int, float start) {
        return s == AbilityStat::Cost ? start + 20 : start;  // 50 now
    };
    Play(0.3f);
    EXPECT_FALSE(AbilityManager::ActivateAbility(-1, {}));
    EXPECT_EQ(m->rsc, 40);
    EXPECT_EQ(messages, (std::vector<std::string>{"Insufficient resource"}));
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(AbilityManager::GetAbility(strike)->useCount, 0);
}

TEST_F(AbilityManagerTest, ADelayedEffectLandsAfterItsDelay) {
    MakeManager();
    FieldCreep* c = MakeCreep({0.5f, 0, 0});
    ASSERT_TRUE(AbilityManager::ActivateAbility(IndexOf("Delayed"), {0, 0, 0}));
    Play(0.4f);
    EXPECT_FLOAT_EQ(c->hp, 100);
    Play(0.2f);
    EXPECT_FLOAT_EQ(c->hp, 96);
}

TEST_F(AbilityManagerTest, AnAbilityWithoutAimReachesEveryCreepAndCountsItsKills) {
    MakeManager();
    FieldCreep* a = MakeCreep({1, 0, 0}, 3);
    FieldCreep* b = MakeCreep({15, 0, -12}, 10);
    std::vector<Unit*> killed;
    Kestrom::onAbilityKillE.Subscribe([&](Ability* ab, Unit* u) {
        EXPECT_EQ(ab->name, "Quake");
        killed.push_back(u);
    });
    int quake = IndexOf("Quake");
    EXPECT_FALSE(AbilityManager::RequireTargetSelection(quake));
    ASSERT_TRUE(AbilityManager::ActivateAbility(quake, {}));
    Frames(1);
    EXPECT_EQ(a->destroyedCalls, 1);
    EXPECT_FLOAT_EQ(b->hp, 7);
    EXPECT_TRUE(b->IsStunned());
    EXPECT_EQ(killed, (std::vector<Unit*>{a}));
    EXPECT_EQ(AbilityManager::GetAbility(quake)->GetUseLimitText(), "1/2");
}

// A creep that an ability's burn finishes off is the ability's kill, as one its blow destroys;
// a burn from elsewhere that hurts more takes the kill, and a burn that kills nobody counts
// nothing.
TEST_F(AbilityManagerTest, ACreepItsBurnDestroysCountsForTheAbility) {
    struct Case {
        const char* name;
        float hp;         // the strike takes 10, then the ability's burn 20 a second
        float otherBurn;  // a tower's burn on the creep as well, per second (0: none)
        bool countedForStrike;
    };
    for (const Case& c : std::vector<Case>{{"the ability's burn ends it", 15, 0, true},
                                           {"a stronger tower burn ends it", 15, 60, false},
                                           {"a weaker tower burn beside it", 15, 5, true},
                                           {"the burn kills nobody", 1000, 0, false}}) {
        SCOPED_TRACE(c.name);
        ResetHooks();
        MakeManager();
        AbilityPerkHooks::Get().appendOnHit = [](int prefabID) -> std::optional<std::vector<int>> {
            if (prefabID == 0) return std::vector<int>{12};
            return std::nullopt;
        };
        FieldCreep* creep = MakeCreep({0.5f, 0, 0}, c.hp);
        if (c.otherBurn > 0) {
            Effect burn = Effect_DB::Load(world)->GetPrefab(12)->Clone();
            burn.srcType = Effect::_SrcType::Tower;
            burn.stats.hpRate = -c.otherBurn;
            creep->ApplyEffect(burn);
        }
        std::vector<std::string> killedBy;
        Kestrom::onAbilityKillE.Subscribe([&](Ability* ab, Unit* u) {
            EXPECT_EQ(u, creep);
            killedBy.push_back(ab->name);
        });
        ASSERT_TRUE(AbilityManager::ActivateAbility(IndexOf("Strike"), {0, 0, 0}));
        Play(1.f);
        EXPECT_EQ(creep->IsDestroyed(), c.hp < 100);
        EXPECT_EQ(killedBy, c.countedForStrike ? std::vector<std::string>{"Strike"}
                                               : std::vector<std::string>{});
        world.Destroy(&creep->gameObject());
        world.Destroy(&world.FindObjectOfType<AbilityManager>()->gameObject());
        Frames(1);
    }
}

TEST_F(AbilityManagerTest, ACustomAbilityPaysAndShowsButHitsNothing) {
    AbilityManager* m = MakeManager();
    FieldCreep* c = MakeCreep({0, 0, 0});
    int show = IndexOf("Show");
    ASSERT_TRUE(AbilityManager::ActivateAbility(show, {1, 0, 1}));
    Play(0.1f);
    EXPECT_EQ(m->rsc, 95);
    EXPECT_FLOAT_EQ(AbilityManager::GetAbility(show)->currentCD, 3 - 0.1f);
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_FLOAT_EQ(c->hp, 100);
    const Pool* flashes = nullptr;
    for (const Pool& p : ObjectPoolManager::instance->poolList)
        if (p.prefab && p.prefab->name() == "Flash") flashes = &p;
    ASSERT_NE(flashes, nullptr);
    EXPECT_EQ(flashes->activeList.size(), 1u);  // the activation visual is out
}

TEST_F(AbilityManagerTest, AddingAppendsOrReplacesAndAnnounces) {
    MakeManager();
    std::vector<Ability*> added;
    Kestrom::onNewAbilityE.Subscribe([&](Ability* a) { added.push_back(a); });
    AbilityManager::AddAbility(7);
    ASSERT_EQ(AbilityManager::GetAbilityList().size(), 6u);
    EXPECT_EQ(AbilityManager::GetAbility(5)->name, "Spare");
    EXPECT_EQ(AbilityManager::GetAbility(5)->instanceID, 5);
    AbilityManager::AddAbility(7, 2);  // in the place of Bolt
    ASSERT_EQ(AbilityManager::GetAbilityList().size(), 6u);
    EXPECT_EQ(AbilityManager::GetAbility(2)->name, "Spare");
    EXPECT_EQ(AbilityManager::GetAbility(2)->instanceID, 2);
    AbilityManager::AddAbility(42);  // not in the database: nothing
    EXPECT_EQ(AbilityManager::GetAbilityList().size(), 6u);
    EXPECT_EQ(added.size(), 2u);
}

TEST_F(AbilityManagerTest, EachBattleStartsAfreshWhenTheSceneAsksForIt) {
    AbilityManager* m = MakeManager([](AbilityManager& m) { m.restartEachBattle = true; });
    int quake = IndexOf("Quake");
    ASSERT_TRUE(AbilityManager::ActivateAbility(quake, {}));
    EXPECT_EQ(m->rsc, 50);
    Kestrom::OnNewWave(2);  // a later wave of the same battle changes nothing
    EXPECT_EQ(AbilityManager::GetAbility(quake)->useCount, 1);
    Kestrom::OnNewWave(1);
    EXPECT_EQ(m->rsc, 100);
    EXPECT_EQ(AbilityManager::GetAbility(quake)->useCount, 0);
    EXPECT_FLOAT_EQ(AbilityManager::GetAbility(quake)->currentCD, 0);
}

TEST_F(AbilityManagerTest, ANewManagerForgetsTheAimOfTheLastScene) {
    MakeManager();
    AbilityManager::SelectAbility(0);
    ASSERT_TRUE(AbilityManager::InTargetSelectionMode());
    world.Destroy(&AbilityManager::instance->gameObject());
    Frames(1);
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_FALSE(AbilityManager::IsEnabled());
    AbilityManager::pendingTgtAbilityIdx = 3;  // as if left behind
    MakeManager();
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
}

}  // namespace
}  // namespace game::powers_test
