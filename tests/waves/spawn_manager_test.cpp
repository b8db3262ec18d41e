// The wave spawner: sub-wave timing, the three count-down types, stat overrides on pooled
// creeps, endless mode and the range query.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "spawn_scene.h"

namespace spawn_test {
namespace {

using CD = SpawnManager::_SpawnCDType;

// Each test builds its scene in the same order: paths and creep templates, then the spawner, then
// resources if needed, and `AddControl` after them, since that call also runs the first frame. A
// spawner configured later would miss that set-up.
class SpawnManagerTest : public BattleScene {
protected:
    // A long straight path, so that creeps stay on the field.
    Path* LongPath() { return MakePath("P", {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}); }
    // The fields are set while the spawner's object is still inactive, so the component wakes with
    // its waves and count-down type in place. The lambda runs inside this call, which is why it
    // may capture the parameters by reference and move `waves` out.
    SpawnManager* Spawner(CD type, std::vector<Wave> waves, bool skippable = true) {
        return AddSpawner([&](SpawnManager& s) {
            s.spawnCDType = type;
            s.skippable = skippable;
            s.waveList = std::move(waves);
        });
    }
    void DestroyAll() {
        // `ActiveCreeps` returns a vector of its own, so the loop stays valid even when
        // `Destroyed` takes creeps off the spawner's list.
        for (UnitCreep* c : ActiveCreeps()) c->Destroyed(true, true);
    }
};

TEST_F(SpawnManagerTest, TwoSubWavesSpawnOnTheirOwnTimelines) {
    LongPath();
    UnitCreep* a = CreepTemplate("A");
    UnitCreep* b = CreepTemplate("B");
    // Count, spacing and delay give the expected times: A comes at 0, 1 and 2 s, while B, delayed
    // by 2 s, comes at 2 and 3 s. The two overlap at 2 s, so a spawner that ran sub-waves one
    // after the other would fail.
    SpawnManager* sm = Spawner(CD::Spawned, {MakeWave({Sub(a, 3, 1, 0), Sub(b, 2, 1, 2)})});
    AddControl();
    std::vector<std::pair<int, double>> spawns;  // template id, time
    // Subscribed before `Spawn`, because the first creep comes at time 0. The handler writes to a
    // local of this test, so it must not fire once the body has ended; the fixture clears the
    // static events before its world goes.
    game::Kestrom::onNewUnitE.Subscribe(
        [&](game::Unit* u) { spawns.emplace_back(u->prefabID, Now()); });

    const double start = Now();
    SpawnManager::Spawn();
    EXPECT_TRUE(GameControl::IsGamePlaying());
    // 2.9 s falls just before the last B at 3 s, and the next run ends at 3.5 s, well after it.
    // The `spawned` flag has to turn between the two.
    Run(2.9);
    EXPECT_FALSE(sm->waveList[0].spawned) << "the last creep is still to come";
    Run(0.6);
    EXPECT_TRUE(sm->waveList[0].spawned);

    std::vector<double> timesA, timesB;
    // The conditional picks one of the two vectors itself, not a copy. `start` is subtracted
    // because the clock has already advanced by the frame that `AddControl` runs.
    for (auto [id, t] : spawns) (id == a->prefabID ? timesA : timesB).push_back(t - start);
    ASSERT_EQ(timesA.size(), 3u);
    ASSERT_EQ(timesB.size(), 2u);
    const double expectA[] = {0, 1, 2}, expectB[] = {2, 3};
    // Spawns happen on frame steps, so a time may be off by a frame plus rounding; the tolerance
    // of 1.5 frames is 25 ms.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(timesA[i], expectA[i], 1.5 * kFrame);
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(timesB[i], expectB[i], 1.5 * kFrame);
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 5);
    EXPECT_EQ(sm->totalCreepCount, 5);

    std::vector<UnitCreep*> creeps = ActiveCreeps();
    // Four of the five creeps go first. The wave must stay uncleared for the one left, and
    // destroying that one must clear the only wave and win the battle with no frame run in
    // between.
    for (size_t i = 0; i + 1 < creeps.size(); ++i) creeps[i]->Destroyed(true, true);
    EXPECT_FALSE(sm->waveList[0].cleared);
    EXPECT_FALSE(GameControl::IsGameOver());
    creeps.back()->Destroyed(true, true);
    EXPECT_TRUE(sm->waveList[0].cleared);
    EXPECT_TRUE(sm->waveList[0].clean);
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_TRUE(GameControl::HasPlayerWon());
}

TEST_F(SpawnManagerTest, SpawnedCountDownStartsWhenTheWaveHasSpawned) {
    LongPath();
    UnitCreep* c = CreepTemplate("C", 50, 0.5f);
    // The two creeps of wave 0 come at 0 and 1 s, so its 10 s count-down starts at about 1 s and
    // ends at about 11 s. At half a unit per second none of them nears the end of the 100 unit
    // path in this time.
    SpawnManager* sm = Spawner(CD::Spawned, {MakeWave({Sub(c, 2, 1)}, 10), MakeWave({Sub(c, 1, 1)}),
                                             MakeWave({Sub(c, 1, 1)})});
    AddControl();
    SpawnManager::Spawn();
    Run(0.5);
    EXPECT_EQ(SpawnManager::GetTimeToNextWave(), -1) << "no count-down while spawning";
    Run(1.0);
    EXPECT_NEAR(SpawnManager::GetTimeToNextWave(), 10 - (1.5 - 1.0), 3 * kFrame);
    EXPECT_TRUE(sm->readyToSpawn) << "skippable";
    // The checks at 10.8 and 11.3 s lie on either side of the expected 11 s. A count-down started
    // at the call of `Spawn` would end at 10 s and fail the first of them.
    Run(9.3);  // t = 10.8
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    Run(0.5);  // t = 11.3
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
    EXPECT_EQ(ActiveCreeps().size(), 3u) << "the next wave came although creeps remain";
}

TEST_F(SpawnManagerTest, ClearedCountDownStartsWhenTheWaveIsCleared) {
    LongPath();
    UnitCreep* c = CreepTemplate("C");
    Spawner(CD::Cleared, {MakeWave({Sub(c, 1, 1)}, 4), MakeWave({Sub(c, 1, 1)})});
    AddControl();
    SpawnManager::Spawn();
    Run(3);
    EXPECT_EQ(SpawnManager::GetTimeToNextWave(), -1);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    DestroyAll();
    // No frame runs after the creep is destroyed, so the count-down has to start within that call
    // and still hold its full 4 s, a ratio of 4 / 4 = 1.
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextWave(), 4);
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextWaveRatio(), 1);
    // 3.9 s is short of the 4 s count-down and 4.1 s is past it.
    Run(3.9);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    Run(0.2);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
    EXPECT_EQ(ActiveCreeps().size(), 1u);
}

TEST_F(SpawnManagerTest, NoCountDownTheNextWaveComesOnRequestOnly) {
    LongPath();
    UnitCreep* c = CreepTemplate("C");
    SpawnManager* sm = Spawner(CD::None, {MakeWave({Sub(c, 1, 1)}), MakeWave({Sub(c, 2, 1)})});
    AddControl();
    SpawnManager::Spawn();
    // Longer than the 5 s that `MakeWave` sets as the time to the next wave, which shows that this
    // value is ignored here. The creep has walked only about 10 of its 100 units.
    Run(10);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    EXPECT_FALSE(SpawnManager::IsBetweenWaves());
    SpawnManager::Spawn();
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0) << "a creep is still on the field";
    DestroyAll();
    EXPECT_TRUE(SpawnManager::IsBetweenWaves());
    EXPECT_TRUE(sm->readyToSpawn);
    EXPECT_FALSE(SpawnManager::OnFinalWave());
    SpawnManager::Spawn();
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 1) << "the call brings the next wave";
    EXPECT_TRUE(SpawnManager::OnFinalWave());
    // Wave 1 has two creeps a second apart, but no frame has run since the call, so only the first
    // one counts as active.
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 0);
    EXPECT_EQ(sm->waveList[1].activeUnitCount, 1);
}

TEST_F(SpawnManagerTest, OverridesApplyToOneSpawnOfAPooledInstance) {
    Path* p = LongPath();
    UnitCreep* t = CreepTemplate("T", 50, 2, [](UnitCreep& c) {
        c.EditStats()[0].sh = 4;
        c.rscGainOnDestroyed = {3, 1};
    });
    SpawnManager* sm = Spawner(CD::None, {});
    AddResources();
    AddControl();
    game::ObjectPoolManager::New(&t->gameObject(), 1);  // one instance, used again and again

    // The first use multiplies: 50 x 2 = 100 hit points, 4 x 0.5 = 2 shield, and gains of 3 x 2 =
    // 6 and 1 x 5 = 5. Speed is left unset and stays at 2.
    SubWave mul = Sub(t, 1, 1);
    mul.HP = 2;
    mul.SH = 0.5f;
    mul.overrideRscGain = true;
    mul.rscGain = {2, 5};
    UnitCreep* c1 = sm->SpawnUnit(*t, 0, *p, &mul);
    ASSERT_NE(c1, nullptr);
    EXPECT_FLOAT_EQ(c1->GetHP(), 100);
    EXPECT_FLOAT_EQ(c1->GetSH(), 2);
    EXPECT_FLOAT_EQ(c1->GetSpeed(), 2) << "speed -1: the template's";
    EXPECT_EQ(c1->rscGainOnDestroyed, (std::vector<int>{6, 5}));
    EXPECT_EQ(c1->instanceID, 1);
    c1->Destroyed(false, false);
    Run(1.2);  // back in the pool

    // The second use replaces values instead. The negative hit points and the unset shield fall
    // back to the template's 50 and 4, and only the speed becomes 5. The gains must return to {3,
    // 1}, although this same instance carried {6, 5} before.
    SubWave over = Sub(t, 1, 1);
    over.overrideType = SubWave::_OverrideType::Override;
    over.HP = -1;
    over.speed = 5;
    UnitCreep* c2 = sm->SpawnUnit(*t, 0, *p, &over);
    ASSERT_EQ(c2, c1) << "the same pooled instance";
    EXPECT_FLOAT_EQ(c2->GetHP(), 50);
    EXPECT_FLOAT_EQ(c2->GetSH(), 4);
    EXPECT_FLOAT_EQ(c2->GetSpeed(), 5);
    EXPECT_EQ(c2->rscGainOnDestroyed, (std::vector<int>{3, 1}));
    // The ID counts spawns and not objects: the reused instance gets a new one, so a stale ID can
    // be told from the present use.
    EXPECT_EQ(c2->instanceID, 2);
    c2->Destroyed(false, false);
    Run(1.2);

    // Without a sub-wave, the speed must drop from the 5 of the previous use back to 2.
    UnitCreep* c3 = sm->SpawnUnit(*t, 0, *p, nullptr);
    ASSERT_EQ(c3, c1);
    EXPECT_FLOAT_EQ(c3->GetSpeed(), 2) << "no sub-wave: every value the template's";
    EXPECT_FLOAT_EQ(c3->GetHP(), 50);
}

TEST_F(SpawnManagerTest, EndlessModeKeepsTwoWavesAhead) {
    LongPath();
    UnitCreep* c = CreepTemplate("C");
    AddResources();
    AddSpawner([&](SpawnManager& s) {
        s.endlessMode = true;
        s.spawnCDType = CD::None;
        // Both generator counts start at 1, and the loop below expects exactly one creep in each
        // of the four waves it plays.
        s.generator.attTotalUnitCount = game::GenAttribute(true);
        s.generator.attTotalUnitCount.startValue = 1;
        s.generator.attSubWaveCount = s.generator.attTotalUnitCount;
        s.generator.genItemList.emplace_back(*c);
    });
    AddControl();
    auto indices = [] {
        std::vector<int> out;
        for (const Wave& w : SpawnManager::instance->waveList) out.push_back(w.waveIdx);
        return out;
    };
    // Two waves exist before the first is called. Each call then adds one and keeps the old ones:
    // after wave 0 the list is 0 to 2, after wave 3 it is 0 to 5.
    EXPECT_EQ(indices(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(SpawnManager::IsEndlessMode());

    for (int wave = 0; wave < 4; ++wave) {
        SpawnManager::Spawn();
        EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), wave);
        std::vector<int> want;
        for (int i = 0; i <= wave + 2; ++i) want.push_back(i);
        EXPECT_EQ(indices(), want);
        EXPECT_FALSE(SpawnManager::OnFinalWave());
        Run(0.2);
        ASSERT_EQ(ActiveCreeps().size(), 1u);
        EXPECT_EQ(ActiveCreeps()[0]->waveIdx, wave);
        // With no count-down, the next wave is refused while a creep is on the field, so each
        // round must clear its creep before the loop calls `Spawn` again.
        ActiveCreeps()[0]->Destroyed(true, true);
        EXPECT_TRUE(SpawnManager::instance->waveList[size_t(wave)].cleared);
        EXPECT_FALSE(GameControl::IsGameOver()) << "endless: no last wave";
    }
}

TEST_F(SpawnManagerTest, RangeQueryByTargetGroupWithAStrictBoundary) {
    Path* p = LongPath();
    UnitCreep* ground = CreepTemplate("G");
    UnitCreep* air = CreepTemplate("F", 50, 1, [](UnitCreep& c) { c.flying = true; });
    SpawnManager* sm = Spawner(CD::None, {});
    AddControl();
    UnitCreep* g = sm->SpawnUnit(*ground, 0, *p, nullptr);
    UnitCreep* f = sm->SpawnUnit(*air, 0, *p, nullptr);
    // The order of these two calls matters: the answers are compared as vectors, and the
    // `TargetAll` case expects the ground creep before the flier.
    SpawnManager::AddActiveUnit(*g);
    SpawnManager::AddActiveUnit(*f);
    // No frame runs after the creeps are placed, so they do not walk away from these exact
    // distances. The boundary sums, such as 1.75 + 0.25 = 2, are exact in binary, which makes the
    // strict comparison testable.
    g->transform().SetPosition({1, 0, 0});
    f->transform().SetPosition({0, 0, 2});  // radius 0.25: reached by a range above 1.75

    using Group = SpawnManager::_TargetGroup;
    struct Case {
        float range;
        int group;
        std::vector<game::Unit*> want;
    };
    const Case cases[] = {
        {1.75f, Group::TargetAir, {}},   // exactly radius + range away: outside
        {1.76f, Group::TargetAir, {f}},  // the flier only
        {1.76f, Group::TargetGround, {g}}, {1.76f, Group::TargetAll, {g, f}},  // list order
        {0.75f, Group::TargetAll, {}},  // ground creep exactly at 1 = 0.25 + 0.75
        {0.8f, Group::TargetAll, {g}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "range " << c.range << " group " << c.group);
        EXPECT_EQ(SpawnManager::GetUnitsWithinRange(Vec3{0, 0, 0}, c.range, c.group), c.want);
    }
    // Asked from the ground creep at (1, 0, 0), the flier is about 2.24 away, inside 2.76 even
    // without its radius. The air filter leaves out the asking creep.
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(*g, 1.76f + 1, Group::TargetAir),
              std::vector<game::Unit*>{f});
}

TEST_F(SpawnManagerTest, AClearedWaveGrantsItsRewards) {
    LongPath();
    UnitCreep* c = CreepTemplate("C");
    Wave w = MakeWave({Sub(c, 1, 1)});
    w.lifeGainOnCleared = 2;
    w.rscGainOnCleared = {5, 1};
    w.perkRscGainOnCleared = 3;
    w.abilityRscGainOnCleared = 4;
    // The second wave keeps the battle going when the first is cleared, so the rewards seen are
    // those of a wave and not of a victory.
    Spawner(CD::None, {w, MakeWave({Sub(c, 1, 1)})});
    AddResources({10, 0});
    AddControl(6);
    std::vector<std::string> calls;
    auto& hooks = Wave::rewardHooks;
    // The first two hooks change an amount, one by multiplying and one by adding, so a mix-up
    // shows: life 2 x 10 = 20 and ability 4 + 1 = 5. The others record what they are given, and
    // the check also fixes their order. The wave hook gets 1 for the wave with index 0.
    hooks.perkLifeGainOnWaveCleared = [&](int v) { return v * 10; };
    hooks.perkAbRscGainOnWaveCleared = [&](int v) { return v + 1; };
    hooks.perkGainRsc = [&](int v) { calls.push_back(fmt::format("perk {}", v)); };
    hooks.abilityGainRsc = [&](int v) { calls.push_back(fmt::format("ability {}", v)); };
    hooks.perkWaveCleared = [&](int n) { calls.push_back(fmt::format("wave {}", n)); };
    SpawnManager::Spawn();
    Run(0.1);
    DestroyAll();
    EXPECT_EQ(GameControl::GetLife(), 6 + 20);
    EXPECT_EQ(game::RscManager::GetResourceList(), (std::vector<int>{15, 1}));
    EXPECT_EQ(calls, (std::vector<std::string>{"perk 3", "ability 5", "wave 1"}));
}

TEST_F(SpawnManagerTest, AutomaticStartWithGeneratedWaves) {
    LongPath();
    UnitCreep* c = CreepTemplate("C");
    AddResources();
    SpawnManager* sm = AddSpawner([&](SpawnManager& s) {
        s.autoStart = true;
        s.startTimer = 2;
        s.genWaveOnStart = true;
        s.waveList = {MakeWave({}), MakeWave({}), MakeWave({})};  // three slots to fill
        s.generator.attTotalUnitCount.startValue = 2;             // 2 + n creeps in wave n
        s.generator.attSubWaveCount = game::GenAttribute(true);
        s.generator.attSubWaveCount.startValue = 1;
        s.generator.genItemList.emplace_back(*c);
    });
    AddControl();
    ASSERT_EQ(sm->waveList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sm->waveList[i].waveIdx, int(i));
        ASSERT_EQ(sm->waveList[i].subWaveList.size(), 1u);
        EXPECT_EQ(sm->waveList[i].subWaveList[0].spawnCount, 2 + int(i));
        EXPECT_EQ(sm->waveList[i].subWaveList[0].prefab.Get(), c);
    }
    // `AddControl` has already used one frame of the 2 s timer, so this ends at about 1.92 s and
    // the next run at about 2.12 s.
    Run(1.9);
    EXPECT_FALSE(GameControl::HasGameStarted());
    Run(0.2);
    EXPECT_TRUE(GameControl::IsGamePlaying()) << "started by itself";
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    // One of the two creeps generated for wave 0 has come by now.
    EXPECT_EQ(ActiveCreeps().size(), 1u);
}

TEST_F(SpawnManagerTest, SubWaveWithoutTemplateIsSkippedAndTheWaveStillCompletes) {
    LongPath();
    UnitCreep* c = CreepTemplate("C");
    // The sub-wave without a template asks for three creeps but must warn once, not once per
    // creep, and must not hold back the wave's `spawned` flag.
    SpawnManager* sm = Spawner(CD::Spawned, {MakeWave({Sub(nullptr, 3, 1), Sub(c, 1, 1)})});
    AddControl();
    engine::LogCapture log;
    SpawnManager::Spawn();
    Run(0.2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Prefab for sub-wave is unassigned"), 1);
    EXPECT_TRUE(sm->waveList[0].spawned);
    EXPECT_EQ(ActiveCreeps().size(), 1u);
    EXPECT_TRUE(log.Contains("Spawning wave-0"));
    EXPECT_TRUE(log.Contains("Done spawning wave-0"));
}

TEST_F(SpawnManagerTest, ASecondSpawnerStaysInert) {
    LongPath();
    SpawnManager* first = Spawner(CD::None, {});
    // Capturing starts after the first spawner is awake, so the error can only come from adding
    // the second.
    engine::LogCapture log;
    SpawnManager* second = Spawner(CD::None, {});
    EXPECT_TRUE(log.Contains("Error, there are multiple instance of SpawnManager in the scene"));
    EXPECT_EQ(SpawnManager::instance.Get(), first);
    (void)second;
}

struct RangeProbe : engine::ComponentOf<RangeProbe> {
    RangeProbe() { SetTicks(engine::kTickFixedUpdate); }
    void FixedUpdate() override {
        // `ask` is assigned after the component has been added, so it may still be empty when a
        // step comes.
        if (ask) ask();
    }
    std::function<void()> ask;
};

// The range query narrows its search with a grid; whatever the creeps do (walk at different
// speeds along crossing paths, arrive, turn into others), its answer must be the walk over the
// whole list, in list order, at every moment of the battle.
TEST_F(SpawnManagerTest, RangeQueryMatchesAWalkOverEveryCreepWhileTheyMove) {
    // The paths cross at (0, 0, 10), which puts slow ground creeps and fast fliers close together,
    // where the group filter matters.
    Path* north = MakePath("N", {{0, 0, 0}, {0, 0, 30}, {30, 0, 30}});
    Path* east = MakePath("E", {{-20, 0, 10}, {40, 0, 10}, {40, 0, -20}});
    UnitCreep* slow = CreepTemplate("S", 50, 1.5f);
    UnitCreep* fast = CreepTemplate("F", 50, 6, [](UnitCreep& c) { c.flying = true; });
    Spawner(CD::None, {MakeWave({Sub(slow, 30, 0.2f, 0, north), Sub(fast, 30, 0.3f, 0, east)})});
    auto MakeProbe = [this](std::function<void()> ask) {
        world.CreateObject("Probe")->AddComponent<RangeProbe>()->ask = std::move(ask);
    };
    // Plenty of life, so that creeps reaching the end of a path do not end the battle during the
    // run.
    AddControl(1000);
    SpawnManager::Spawn();
    auto walk = [](Vec3 c, float range, int group) {
        std::vector<game::Unit*> out;
        for (const auto& ref : SpawnManager::GetActiveUnitList()) {
            game::Unit* u = ref.Get();
            if (!u) continue;
            const float reach = u->GetRadius() + range;
            // The reach is tested before it is squared, since a negative one would turn positive:
            // -2 would act like 2. The `>=` keeps the boundary strict, as in the query under test.
            if (reach <= 0 || (u->GetPos() - c).SqrLength() >= reach * reach) continue;
            if (group == SpawnManager::TargetGround && u->IsFlying()) continue;
            if (group == SpawnManager::TargetAir && !u->IsFlying()) continue;
            out.push_back(u);
        }
        return out;
    };
    int queries = 0, nonEmpty = 0, mismatches = 0;
    auto check = [&] {
        const int k = queries++;
        // The arguments follow from the running number, so a failure repeats. Centres span x from
        // -5 to 39 and z from -10 to 29. Query 10, for example, asks at (5, 0, 20) with range 2
        // and group 1.
        const Vec3 c{float(k % 45) - 5, 0, float((k * 7) % 40) - 10};
        const float range = 1 + float(k % 9);
        const int group = k % 3;
        const auto got = SpawnManager::GetUnitsWithinRange(c, range, group);
        // Mismatches are counted rather than reported one by one. Probes hold copies of this
        // lambda, but its captures are references, so they all add to the same counters.
        mismatches += got != walk(c, range, group);
        nonEmpty += !got.empty();
    };
    // Probes ask in the middle of the physics steps, as towers do: one before every creep, one
    // made when half of them walk, so that it asks between creeps that have moved and not.
    MakeProbe(check);
    // 900 frames are 15 s. The last slow creep is due at 29 x 0.2 = 5.8 s and the last fast one at
    // 29 x 0.3 = 8.7 s, so the queries cover both the spawning and the walking after it.
    for (int frame = 0; frame < 900; ++frame) {
        if (frame == 150) MakeProbe(check);
        Frame();
        check();
    }
    EXPECT_EQ(mismatches, 0) << "of " << queries << " queries";
    // Two empty answers also match, so without this check the comparison could pass while finding
    // nothing.
    EXPECT_GT(nonEmpty, 300) << "the queries should find creeps most of the time";
}

}  // namespace
}  // namespace spawn_test
