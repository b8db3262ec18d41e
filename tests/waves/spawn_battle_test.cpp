// The end of a battle and the next one in the same scene visit: the game ending inside a
// creep's own arrival, clearing the field, and starting again from fresh wave records.
#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"
#include "spawn_scene.h"

namespace spawn_test {
namespace {

using CD = SpawnManager::_SpawnCDType;

class SpawnBattleTest : public BattleScene {
protected:
    // The battle screens' game-over listener: clears the field at once.
    void ClearOnGameOver() {
        // Runs inside the game-over event, so when a creep's own arrival or destruction ends the
        // game, the field is cleared while that creep's call is still under way. The tests using
        // it check that nothing is then counted or paid twice.
        game::Kestrom::onGameOverE.Subscribe([](bool) { SpawnManager::ClearAllCreep(); });
    }
    // Reads the first resource, the one that the first entry of rscGainOnDestroyed pays into.
    // AddResources must have run, or there is no entry 0.
    int Coins() const { return game::RscManager::GetResourceList()[0]; }
};

struct ArrivalCase {
    const char* name;
    bool loop;
    int coins;  // a creep on a loop stays on the field, so the clearing destroys it and it pays
};

class LastLifeOnArrival : public SpawnBattleTest,
                          public ::testing::WithParamInterface<ArrivalCase> {};

// The fast creep arrives while the two slow ones are still on the path, and its arrival costs the
// only life. The listener then clears the field from within that arrival, so the creep's own
// bookkeeping and the clearing meet on the same wave record.
TEST_P(LastLifeOnArrival, TheCreepsBookkeepingRunsOnceBeforeTheFieldIsCleared) {
    MakePath("P", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, [](Path& p) { p.loop = GetParam().loop; });
    auto coin = [](UnitCreep& c) { c.rscGainOnDestroyed = {1, 0}; };
    UnitCreep* fast = CreepTemplate("Fast", 50, 8, coin);
    UnitCreep* slow = CreepTemplate("Slow", 50, 0.1f, coin);
    SpawnManager* sm = AddSpawner([&](SpawnManager& s) {
        s.spawnCDType = CD::Spawned;
        s.waveList = {MakeWave({Sub(fast, 1, 1), Sub(slow, 2, 0.05f)})};
    });
    AddResources();
    // A single life makes the first arrival end the game.
    AddControl(1);
    ClearOnGameOver();
    int gameOvers = 0;
    game::Kestrom::onGameOverE.Subscribe([&](bool) { ++gameOvers; });
    engine::LogCapture log;

    SpawnManager::Spawn();
    // The frame limit makes a battle that never ends fail at the next assertion instead of hanging
    // the test.
    for (int i = 0; i < 120 && !GameControl::IsGameOver(); ++i) Frame();
    ASSERT_TRUE(GameControl::IsGameOver());
    EXPECT_FALSE(GameControl::HasPlayerWon());
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(ActiveCreeps().empty());
    const Wave& w = sm->waveList[0];
    EXPECT_EQ(w.activeUnitCount, 0) << "every creep counted out once";
    EXPECT_TRUE(w.cleared);
    EXPECT_FALSE(w.clean);
    EXPECT_EQ(Coins(), GetParam().coins);
    // This warning would mean that the wave was reported cleared a second time.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Error? Wave already cleared?"), 0);
    // Lets later frames run, so that a delayed second count-out would show as a count below 0.
    Run(1.5);
    EXPECT_EQ(w.activeUnitCount, 0);
}

// With a plain end the arriving creep pays nothing and the two slow ones pay 1 each, giving 2. On
// a loop the arriving creep is still on the field and is destroyed as well, giving 3.
INSTANTIATE_TEST_SUITE_P(Paths, LastLifeOnArrival,
                         ::testing::Values(ArrivalCase{"End", false, 2},
                                           ArrivalCase{"Loop", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnBattleTest, ClearingTheFieldSpawnsNothingFromTheCreepsItDestroys) {
    MakePath("P", {{0, 0, 0}, {0, 0, 100}});
    UnitCreep* child = CreepTemplate("Child");
    UnitCreep* parent = CreepTemplate("Parent", 50, 1, [&](UnitCreep& c) {
        c.spawnOnDestroyed = child;
        // Three parents with two children each would bring six new creeps if the clearing let them
        // spawn.
        c.sodCount = 2;
        c.rscGainOnDestroyed = {1, 0};
    });
    SpawnManager* sm = AddSpawner([&](SpawnManager& s) {
        s.spawnCDType = CD::Spawned;
        s.waveList = {MakeWave({Sub(parent, 3, 0.1f)}), MakeWave({Sub(parent, 1, 1)})};
    });
    AddResources();
    AddControl();
    SpawnManager::Spawn();
    Run(0.5);
    ASSERT_EQ(ActiveCreeps().size(), 3u);
    int spawnedDuringClear = 0;
    // Subscribed only after the three parents are out, so anything counted comes from the
    // clearing.
    game::Kestrom::onNewUnitE.Subscribe([&](game::Unit*) { ++spawnedDuringClear; });

    // The battle has to be over before the field is cleared: emptying wave 0 must not lead on to
    // the second wave, which is still waiting.
    GameControl::EndGame();  // the battle is over (no life lost: a win)
    SpawnManager::ClearAllCreep();
    EXPECT_TRUE(ActiveCreeps().empty());
    EXPECT_EQ(spawnedDuringClear, 0);
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 0);
    EXPECT_TRUE(sm->waveList[0].cleared);
    EXPECT_EQ(Coins(), 3) << "creeps destroyed by the clearing still pay";
    EXPECT_FALSE(sm->spawning);
    // -1 means that no count-down is running.
    EXPECT_EQ(SpawnManager::GetTimeToNextWave(), -1);
}

TEST_F(SpawnBattleTest, ACountDownLeftFromTheLastBattleStartsNothing) {
    MakePath("P", {{0, 0, 0}, {0, 0, 100}});
    UnitCreep* c = CreepTemplate("C");
    AddSpawner([&](SpawnManager& s) {
        s.spawnCDType = CD::Spawned;
        s.waveList = {MakeWave({Sub(c, 1, 1)}, 5), MakeWave({Sub(c, 1, 1)})};
    });
    AddControl(3);
    ClearOnGameOver();
    SpawnManager::Spawn();
    Run(1);
    ASSERT_GT(SpawnManager::GetTimeToNextWave(), 3);
    GameControl::LostLife(3);  // lost, with the count-down running
    ASSERT_TRUE(GameControl::IsGameOver());
    EXPECT_EQ(SpawnManager::GetTimeToNextWave(), -1);
    GameControl::SetGameState(GameControl::_GameState::Init);  // back at the main panel
    // Longer than the whole 5 second count-down, so one left running would have started wave 1 by
    // now.
    Run(8);
    EXPECT_FALSE(GameControl::HasGameStarted()) << "nothing started the next battle by itself";
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    EXPECT_TRUE(ActiveCreeps().empty());
}

TEST_F(SpawnBattleTest, ANewBattleStartsFromFreshWaveRecords) {
    MakePath("P", {{0, 0, 0}, {0, 0, 100}});
    UnitCreep* c = CreepTemplate("C", 50, 0.5f);
    SpawnManager* sm = AddSpawner([&](SpawnManager& s) {
        s.spawnCDType = CD::Spawned;
        // Wave 0 is a single creep with a 1 second count-down. Wave 1 takes about ten seconds to
        // spawn, so after 5 seconds it is certain to be unfinished.
        s.waveList = {MakeWave({Sub(c, 1, 1)}, 1), MakeWave({Sub(c, 10, 1)}, 1),
                      MakeWave({Sub(c, 1, 1)})};
    });
    AddControl(3);
    ClearOnGameOver();

    // Battle one: wave 1 is halfway through spawning when the last life goes.
    SpawnManager::Spawn();
    Run(5);
    ASSERT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
    ASSERT_TRUE(sm->spawning);
    ActiveCreeps().front()->ReachDestination();  // wave 0 is no longer clean
    // The arrival above took one of the three lives, so these two are the last.
    GameControl::LostLife(2);
    ASSERT_TRUE(GameControl::IsGameOver());
    GameControl::SetGameState(GameControl::_GameState::Init);

    // Battle two.
    std::vector<int> spawnedWaves;
    // Subscribed between the battles, so the list holds only what battle two spawns.
    game::Kestrom::onNewUnitE.Subscribe(
        [&](game::Unit* u) { spawnedWaves.push_back(u->GetCreep()->waveIdx); });
    SpawnManager::Spawn();
    EXPECT_TRUE(GameControl::IsGamePlaying());
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    // Starts at 1 because Spawn has already put out wave 0's first creep, which is why that wave
    // is checked separately with a count of 1.
    for (size_t i = 1; i < sm->waveList.size(); ++i) {
        const Wave& w = sm->waveList[i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(w.spawned);
        EXPECT_FALSE(w.cleared);
        EXPECT_TRUE(w.clean);
        EXPECT_EQ(w.activeUnitCount, 0);
    }
    EXPECT_TRUE(sm->waveList[0].clean);
    EXPECT_FALSE(sm->waveList[0].cleared);
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 1);
    Run(0.8);  // wave 0 spawned, its count-down of 1 s not yet over
    EXPECT_EQ(spawnedWaves, std::vector<int>{0}) << "nothing of battle one goes on spawning";
    ActiveCreeps().front()->Destroyed(true, true);
    EXPECT_TRUE(sm->waveList[0].cleared);
    // 0.8 and 0.5 seconds together pass the 1 second count-down, so wave 1 begins and its first
    // creep comes out with it.
    Run(0.5);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
    EXPECT_EQ(spawnedWaves, (std::vector<int>{0, 1}));
    EXPECT_TRUE(sm->spawning);
    EXPECT_EQ(sm->waveList[1].activeUnitCount, 1);
}

TEST_F(SpawnBattleTest, AWaveWhoseCreepsLeftBeforeItFinishedSpawningStillClears) {
    MakePath("P", {{0, 0, 0}, {0, 0, 100}});
    UnitCreep* c = CreepTemplate("C");
    SpawnManager* sm = AddSpawner([&](SpawnManager& s) {
        // In this mode the count-down to the next wave waits for the current one to be cleared. A
        // wave that never has a creep to lose must therefore clear by itself, or the battle would
        // stop here.
        s.spawnCDType = CD::Cleared;
        s.waveList = {MakeWave({Sub(nullptr, 1, 1)}), MakeWave({Sub(c, 1, 1)})};
    });
    AddControl();
    SpawnManager::Spawn();
    Run(0.1);
    EXPECT_TRUE(sm->waveList[0].cleared) << "a wave without creeps is cleared once spawned";
    EXPECT_NEAR(SpawnManager::GetTimeToNextWave(), 5 - 0.1f, 0.05f) << "and counts down";
    SpawnManager::Spawn();  // called early
    ASSERT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
    ASSERT_EQ(ActiveCreeps().size(), 1u);
    ActiveCreeps().front()->Destroyed(true, true);  // before the wave counts as spawned
    // No creep is left, but the wave is not yet marked as spawned, and clearing needs both. The
    // following frames finish the spawning and have to make up for the clear that the destruction
    // could not trigger.
    EXPECT_FALSE(sm->waveList[1].cleared);
    Run(0.1);
    EXPECT_TRUE(sm->waveList[1].cleared);
    EXPECT_TRUE(GameControl::HasPlayerWon());
}

TEST_F(SpawnBattleTest, CreepsLeftOnTheFieldGoBackWithoutPayingWhenANewBattleStarts) {
    MakePath("P", {{0, 0, 0}, {0, 0, 100}});
    UnitCreep* c = CreepTemplate("C", 50, 1, [](UnitCreep& u) { u.rscGainOnDestroyed = {1, 0}; });
    SpawnManager* sm = AddSpawner([&](SpawnManager& s) {
        s.spawnCDType = CD::None;
        s.waveList = {MakeWave({Sub(c, 3, 0.1f)})};
    });
    AddResources();
    AddControl();
    SpawnManager::Spawn();
    Run(0.5);
    std::vector<UnitCreep*> old = ActiveCreeps();
    ASSERT_EQ(old.size(), 3u);
    // This test does not subscribe the clearing listener, so the three creeps outlive their
    // battle.
    GameControl::EndGame();  // nobody clears the field
    GameControl::SetGameState(GameControl::_GameState::Init);
    engine::LogCapture log;
    SpawnManager::Spawn();
    EXPECT_TRUE(log.Contains("3 creeps of the last battle were still on the field"));
    // Destroying the leftovers would have paid 3 coins; here they are taken off the field without
    // a reward.
    EXPECT_EQ(Coins(), 0);
    Run(0.5);
    ASSERT_EQ(ActiveCreeps().size(), 3u);
    // The first battle's creeps took the ids 1 to 3 and the numbering goes on, so a higher id
    // tells a new creep from a leftover.
    for (UnitCreep* u : ActiveCreeps()) EXPECT_GT(u->instanceID, 3) << "the new battle's own";
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 3);
}

TEST_F(SpawnBattleTest, GameOverInsideADestructionClearsTheFieldAfterIt) {
    MakePath("P", {{0, 0, 0}, {0, 0, 100}});
    UnitCreep* c = CreepTemplate("C", 50, 1, [](UnitCreep& u) { u.rscGainOnDestroyed = {2, 0}; });
    SpawnManager* sm = AddSpawner([&](SpawnManager& s) {
        s.spawnCDType = CD::Spawned;
        s.waveList = {MakeWave({Sub(c, 1, 1)})};
    });
    AddResources();
    AddControl();
    ClearOnGameOver();
    SpawnManager::Spawn();
    Run(0.2);
    UnitCreep* last = ActiveCreeps().front();
    // Clearing the final wave raises game over inside this very call, and the listener clears the
    // field while the creep is still being destroyed. Handling it again there would pay 4 coins
    // and take the wave's count below 0.
    last->Destroyed(true, true);  // clears the final wave: won, and the listener clears
    EXPECT_TRUE(GameControl::HasPlayerWon());
    EXPECT_EQ(Coins(), 2) << "paid once";
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 0);
    last->Destroyed(true, true);  // a late second report changes nothing
    EXPECT_EQ(Coins(), 2);
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 0);
}

}  // namespace
}  // namespace spawn_test
