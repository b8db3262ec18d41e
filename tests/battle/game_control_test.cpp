// The battle controller: life with its cap and regeneration, the end of a battle, the win
// rewards, the start-up order and the return to the main panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "battle/battle_components.h"
#include "battle/game_states.h"
#include "battle_fixture.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "runtime/object_pool.h"
#include "runtime/runtime_components.h"

using namespace game;
using battle_test::AddConfigured;
using State = GameControl::_GameState;

namespace {

// The tests call GameControl's static methods, which act on the current controller, and then check
// life, events and sounds. Life changes and battle endings arrive through Kestrom's static events,
// and the handlers from SetUp collect them in lifeEvents and gameOvers. Sounds are read from the
// AudioManager's interface sources. Events, seams and the highest level are shared by the whole
// process, so that state is reset before and after a test. Where a check depends on Start or on a
// completed Destroy, the test runs a frame first.
class GameControlTest : public ::testing::Test {
protected:
    // The reset runs first, so that the two handlers are registered on a fresh state. They capture
    // this fixture while the events are static, which is why TearDown resets again.
    void SetUp() override {
        battle_test::ResetBattleStatics();
        Kestrom::onLifeChangedE.Subscribe([this](int l) { lifeEvents.push_back(l); });
        Kestrom::onGameOverE.Subscribe([this](bool won) { gameOvers.push_back(won); });
    }
    void TearDown() override { battle_test::ResetBattleStatics(); }

    GameControl* AddControl(int life = 10, bool capLife = false, int lifeCap = 10) {
        return AddConfigured<GameControl>(world, "GameControl", [&](GameControl& gc) {
            gc.life = life;
            gc.capLife = capLife;
            gc.lifeCap = lifeCap;
        });
    }
    // The clip the interface sources last played, in source order.
    std::vector<engine::AudioClip*> PlayingUIClips() const {
        // Silent sources are skipped, so an empty result means that nothing plays, and a single
        // entry also proves that no second sound is playing.
        std::vector<engine::AudioClip*> out;
        for (auto& s : audio->InterfaceSources())
            if (s->isPlaying()) out.push_back(s->clip.get());
        return out;
    }

    engine::World world{battle_test::Options("one")};
    AudioManager* audio = world.CreateObject("Audio")->AddComponent<AudioManager>();
    std::vector<int> lifeEvents;
    std::vector<bool> gameOvers;
};

struct GainCase {
    bool capLife;
    int life, lifeCap, gain;
    int expectedLife;
    // Whether one life event is expected; it carries the resulting life, not the gain.
    bool event;
};

TEST_F(GameControlTest, GainLifeRespectsTheCap) {
    const GainCase cases[] = {
        {true, 10, 10, 5, 10, false},  // at the cap: nothing, no event
        {true, 8, 10, 5, 10, true},    // clipped to the cap
        {true, 3, 10, 2, 5, true},    {false, 10, 10, 5, 15, true},  // no cap
        {false, 4, 10, 0, 4, false},                                 // zero: no event
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "life " << c.life << " gain " << c.gain);
        GameControl* gc = AddControl(c.life, c.capLife, c.lifeCap);
        lifeEvents.clear();
        GameControl::GainLife(c.gain);
        EXPECT_EQ(GameControl::GetLife(), c.expectedLife);
        // For life 8, cap 10 and gain 5 this expects one event holding 10, the clipped total. In
        // the row already at its cap the list must stay empty.
        EXPECT_EQ(lifeEvents, c.event ? std::vector<int>{c.expectedLife} : std::vector<int>{});
        // The controller is removed before the next row adds its own, and the frame completes the
        // Destroy. Otherwise two controllers would share the world.
        world.Destroy(&gc->gameObject());
        world.Frame(1.f / 60);
    }
}

TEST_F(GameControlTest, LosingTheLastLifeEndsTheBattleLost) {
    AddControl(2);
    GameControl::StartGame();
    GameControl::LostLife(3);
    EXPECT_EQ(GameControl::GetLife(), 0);
    EXPECT_EQ(lifeEvents, (std::vector<int>{0}));
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_FALSE(GameControl::HasPlayerWon());
    EXPECT_EQ(gameOvers, (std::vector<bool>{false}));
    // The lost sound plays, not the life-lost one.
    EXPECT_EQ(PlayingUIClips(), (std::vector<engine::AudioClip*>{audio->playerLost.get()}));
}

TEST_F(GameControlTest, ANegativeGainStopsAtZeroAndLosesTheBattle) {
    // From 5 life, -2 leaves 3 while the other two gains reach 0. The smallest int has no positive
    // counterpart, so the controller cannot simply negate a gain to get the loss.
    for (int gain : {-2, -7, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(gain);
        GameControl* gc = AddControl(5, true, 10);
        GameControl::StartGame();
        lifeEvents.clear();
        gameOvers.clear();
        GameControl::GainLife(gain);
        int expected = std::max(0, 5 + std::max(gain, -5));
        EXPECT_EQ(GameControl::GetLife(), expected);
        EXPECT_EQ(lifeEvents, (std::vector<int>{expected}));
        EXPECT_EQ(GameControl::IsGameOver(), expected == 0);
        EXPECT_EQ(gameOvers, expected == 0 ? std::vector<bool>{false} : std::vector<bool>{});
        world.Destroy(&gc->gameObject());
        world.Frame(1.f / 60);
    }
}

TEST_F(GameControlTest, LosingSomeLifePlaysTheLifeLostSound) {
    AddControl(5);
    GameControl::LostLife(0);
    EXPECT_TRUE(lifeEvents.empty());
    GameControl::LostLife(2);
    EXPECT_EQ(GameControl::GetLife(), 3);
    EXPECT_FALSE(GameControl::IsGameOver());  // life is taken in any state, the battle goes on
    EXPECT_EQ(PlayingUIClips(), (std::vector<engine::AudioClip*>{audio->lostLife.get()}));
}

TEST_F(GameControlTest, ModifyLifeCapMovesCapAndLife) {
    AddControl(10, true, 10);
    // Life follows the cap both ways: 10 of 10 becomes 7 of 7, and raising the cap by 2 also gives
    // 2 life. Both changes send one life event.
    GameControl::ModifyLifeCap(-3);
    EXPECT_EQ(GameControl::GetLifeCap(), 7);
    EXPECT_EQ(GameControl::GetLife(), 7);
    GameControl::ModifyLifeCap(2);
    EXPECT_EQ(GameControl::GetLifeCap(), 9);
    EXPECT_EQ(GameControl::GetLife(), 9);
    EXPECT_EQ(lifeEvents, (std::vector<int>{7, 9}));

    GameControl::instance->capLife = false;
    GameControl::ModifyLifeCap(5);
    EXPECT_EQ(GameControl::GetLifeCap(), 9);
    EXPECT_EQ(lifeEvents.size(), 2u);
}

TEST_F(GameControlTest, RegenerationGainsOnlyPastAWholePointAndKeepsTheRest) {
    GameControl* gc = AddControl(5);
    gc->regenLife = true;
    gc->lifeRegen = 0.4f;
    world.RunFor(2.4);  // about 0.96 accumulated
    EXPECT_EQ(gc->life, 5);
    EXPECT_TRUE(lifeEvents.empty());
    world.RunFor(0.2);  // past 1: one point, the remainder stays
    EXPECT_EQ(gc->life, 6);
    EXPECT_EQ(lifeEvents, (std::vector<int>{6}));
    // After 2.6 seconds about 1.04 has been gathered; one point is paid out and about 0.04 stays
    // in lifeRegenCached towards the next.
    EXPECT_GT(gc->lifeRegenCached, 0.f);
    EXPECT_LT(gc->lifeRegenCached, 0.1f);
    EXPECT_FALSE(GameControl::HasGameStarted());  // it runs before the first wave too
}

TEST_F(GameControlTest, RegenerationSpendsTheWholePointsEvenWhenTheCapClips) {
    GameControl* gc = AddControl(9, true, 10);
    gc->regenLife = true;
    gc->lifeRegen = 150;  // 3 points in one step
    gc->lifeRegenMul = 1;
    world.RunFor(0.05, 0.02f);
    EXPECT_EQ(gc->life, 10);
    // A step of 0.02 seconds yields 3 points, but the cap admits just one of them. All 3 are
    // deducted, so the 2 that found no room are not stored.
    EXPECT_LT(gc->lifeRegenCached, 1.f);
    world.RunFor(0.2, 0.02f);  // at the cap: no more accumulation
    EXPECT_EQ(gc->life, 10);
    EXPECT_LT(gc->lifeRegenCached, 1.f);
    EXPECT_EQ(lifeEvents, (std::vector<int>{10}));
}

TEST_F(GameControlTest, TheFirstEndingWins) {
    GameControl* gc = AddControl(1);
    gc->rscGainOnWin = {50};
    auto* rsc = world.CreateObject("Rsc")->AddComponent<RscManager>();
    GameControl::StartGame();
    GameControl::LostLife(1);  // lost
    GameControl::EndGame();    // the last wave cleared afterwards: nothing
    GameControl::LoseGame();
    EXPECT_EQ(gameOvers, (std::vector<bool>{false}));
    EXPECT_EQ(rsc->rscList, (std::vector<int>{100}));  // no win rewards on a loss
}

TEST_F(GameControlTest, LoseGameFirstThenWavesClearedDoesNothing) {
    GameControl* gc = AddControl(10);
    gc->playerWon = true;  // from an earlier battle of this visit
    // StartGame does not clear playerWon, which is why the value set above is still there at the
    // end. This loss is reported by the event, not by HasPlayerWon.
    GameControl::StartGame();
    GameControl::LoseGame();
    GameControl::EndGame();
    EXPECT_EQ(gameOvers, (std::vector<bool>{false}));
    EXPECT_TRUE(GameControl::HasPlayerWon());  // LoseGame leaves the result as it was
    EXPECT_TRUE(PlayingUIClips().empty());     // and plays nothing
}

TEST_F(GameControlTest, AWinGrantsTheRewardsBeforeAnnouncingIt) {
    auto* rsc = AddConfigured<RscManager>(world, "Rsc", [](RscManager& m) {
        // Set before Awake, so the manager starts from 10. With carryOver on, a win also copies
        // the held resources to the static cachedList.
        m.rscList = {10};
        m.carryOver = true;
    });
    GameControl* gc = AddControl(4);
    gc->rscGainOnWin = {2.5f};
    gc->perkRscGainOnWin = 3;
    std::vector<std::string> order;
    GameControl::seams.perkGainRsc = [&](int v) {
        order.push_back("perk gain " + std::to_string(v));
    };
    GameControl::seams.perkCachedProgress = [&] {
        // at throws on an empty list, so this step depends on the resources having been carried
        // over first.
        order.push_back("perk cached, carried " + std::to_string(RscManager::cachedList.at(0)));
    };
    Kestrom::onGameOverE.Subscribe([&](bool) {
        order.push_back(std::string("game over, state ") +
                        (GameControl::IsGameOver() ? "Over" : "?") + ", held " +
                        std::to_string(rsc->rscList[0]));
    });
    world.Frame(1.f / 60);  // Start matches the reward list to the table

    engine::LogCapture log;
    GameControl::StartGame();
    GameControl::EndGame();
    // 10 plus a reward of 2.5 ends as 12, since resources are whole numbers. They are granted and
    // carried over before the perk progress is cached, and the game-over event comes last, when
    // the state is already Over.
    EXPECT_EQ(order, (std::vector<std::string>{"perk gain 3", "perk cached, carried 12",
                                               "game over, state Over, held 12"}));
    EXPECT_TRUE(GameControl::HasPlayerWon());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Game Over True    Over"), 1);
    EXPECT_EQ(PlayingUIClips(), (std::vector<engine::AudioClip*>{audio->playerWon.get()}));
}

TEST_F(GameControlTest, ReturningToTheMainPanelKeepsLife) {
    AddControl(6);
    GameControl::StartGame();
    EXPECT_TRUE(GameControl::IsGamePlaying());
    GameControl::LostLife(6);
    // Going back to Init ends the battle but does not refill life: it began at 6, was lost to 0
    // and stays 0.
    GameControl::SetGameState(State::Init);
    EXPECT_FALSE(GameControl::HasGameStarted());
    EXPECT_EQ(GameControl::GetLife(), 0);
    EXPECT_FALSE(GameControl::HasPlayerWon());
}

TEST_F(GameControlTest, CreationBringsUpTheBattleManagersInOrder) {
    std::vector<std::string> order;
    // Makes a start-up hook that notes its name and whether the object pool existed at that
    // moment.
    auto step = [&](const char* name) {
        return [&order, name](engine::World&) {
            order.push_back(std::string(name) +
                            (ObjectPoolManager::instance ? " (pool ready)" : ""));
        };
    };
    GameControl::seams.initTowerManager = step("towers");
    GameControl::seams.initPaths = step("paths");
    GameControl::seams.initSpawner = step("spawner");
    GameControl::highestLevelID = 2;
    AddConfigured<GameControl>(world, "GameControl", [](GameControl& gc) { gc.levelID = 5; });
    // No frame has run: activating the object inside AddConfigured is enough to bring up the pool
    // and then call the three hooks in this order.
    EXPECT_EQ(order, (std::vector<std::string>{"towers (pool ready)", "paths (pool ready)",
                                               "spawner (pool ready)"}));
    EXPECT_EQ(GameControl::GetHighestLevelID(), 5);
    // The highest level goes up but not down: 5 replaced the 2 set above, and a controller for
    // level 3 leaves it at 5.
    AddConfigured<GameControl>(world, "Another", [](GameControl& gc) { gc.levelID = 3; });
    EXPECT_EQ(GameControl::GetHighestLevelID(), 5);
}

TEST_F(GameControlTest, StartMatchesTheRewardListToTheTable) {
    engine::World three{battle_test::Options("three")};
    auto* gc = AddConfigured<GameControl>(three, "GameControl",
                                          [](GameControl& g) { g.rscGainOnWin = {5}; });
    // The adjustment happens in Start, so it needs a frame. One reward against three resource
    // types gets zeros for the missing ones: 5 becomes 5, 0, 0.
    three.Frame(1.f / 60);
    EXPECT_EQ(gc->rscGainOnWin, (std::vector<float>{5, 0, 0}));
}

TEST_F(GameControlTest, InvalidActionShowsTheMessageAndPlaysTheSound) {
    AddControl();
    std::vector<std::string> messages;
    Kestrom::onPopupMessageE.Subscribe([&](const std::string& m) { messages.push_back(m); });
    GameControl::InvalidAction("Insufficient Resources");
    EXPECT_EQ(messages, (std::vector<std::string>{"Insufficient Resources"}));
    EXPECT_EQ(PlayingUIClips(), (std::vector<engine::AudioClip*>{audio->invalidAction.get()}));
}

// No controller is added here. The queries return false and 0, and the actions send no events;
// what remains of the calls is at least two warnings.
TEST_F(GameControlTest, WithoutAControllerCallsFailQuietly) {
    engine::LogCapture log;
    EXPECT_FALSE(GameControl::HasGameStarted());
    EXPECT_EQ(GameControl::GetLife(), 0);
    GameControl::GainLife(3);
    GameControl::EndGame();
    EXPECT_TRUE(lifeEvents.empty());
    EXPECT_TRUE(gameOvers.empty());
    EXPECT_GE(log.Count(engine::LogLevel::Warning, "no GameControl"), 2);
}

TEST_F(GameControlTest, SceneTransitionsLoadAndRestoreTheTimeScale) {
    int builds = 0;
    world.scenes().RegisterBuilder("Map2", [&](engine::World& w) {
        ++builds;
        AddConfigured<GameControl>(w, "GameControl", [](GameControl& gc) {
            // The new controller needs both names itself: the later MainMenu call works on the
            // controller of the loaded scene, since first is destroyed by then.
            gc.nextLevelName = "Map2";
            gc.mainMenuName = "Home";
        });
        w.CreateObject("Rsc")->AddComponent<RscManager>();
    });
    world.scenes().RegisterBuilder("Home", [](engine::World&) {});
    GameControl* first = AddControl();
    first->nextLevelName = "Map2";
    world.CreateObject("Rsc")->AddComponent<RscManager>();

    engine::LogCapture log;
    world.SetTimeScale(0);
    GameControl::NextLevel();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "load next level"), 1);
    EXPECT_EQ(world.scenes().activeSceneName(), "Map2");
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.f);
    // The new scene's managers take over while the old ones wait for the end of the frame.
    EXPECT_NE(GameControl::instance.Get(), first);
    // Old and new RscManager exist at the same time here, and that must not count as a duplicate.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Multiple RscManager"), 0);
    world.Frame(1.f / 60);
    // The frame has destroyed the old manager, whose removal must not clear the instance that the
    // new one has taken.
    ASSERT_NE(RscManager::instance.Get(), nullptr);

    world.SetTimeScale(0);
    GameControl::RestartLevel();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Restart level"), 1);
    EXPECT_EQ(builds, 2);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.f);
    world.Frame(1.f / 60);

    GameControl::MainMenu();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "load main menu"), 1);
    EXPECT_EQ(world.scenes().activeSceneName(), "Home");
    world.Frame(1.f / 60);
    EXPECT_EQ(GameControl::instance.Get(), nullptr);
}

TEST_F(GameControlTest, GameStatesIsAKeptRecord) {
    GameStates* states = GameStates::Instance(world);
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->GameState, GameState::Playing);
    states->GameState = GameState::Win;
    // A second Instance call must reach the same record, or the Win written above would be lost.
    EXPECT_EQ(GameStates::Instance(world)->GameState, GameState::Win);
}

}  // namespace

namespace {

// A plain TEST without the fixture, so it resets the static state itself at both ends. A failed
// ASSERT returns before the last reset; the fixture's SetUp then covers a test that follows.
TEST(BattleScene, TheManagersReadTheirValuesFromTheSceneFile) {
    battle_test::ResetBattleStatics();
    engine::World world{battle_test::Options("one")};
    // The component types must be registered before LoadScene, which creates them from what the
    // scene file lists.
    RegisterRuntimeComponents(world.registry());
    RegisterBattleCoreComponents(world.registry());
    ASSERT_TRUE(world.scenes().LoadScene("Battle"));
    world.Frame(1.f / 60);
    GameControl* gc = GameControl::instance.Get();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->levelID, 3);
    EXPECT_EQ(GameControl::GetHighestLevelID(), 3);
    EXPECT_TRUE(GameControl::CapLife());
    EXPECT_EQ(GameControl::GetLife(), 12);
    EXPECT_EQ(GameControl::GetLifeCap(), 15);
    EXPECT_EQ(gc->rscGainOnWin, (std::vector<float>{40}));  // matched to the one-type table
    EXPECT_EQ(gc->nextLevelName, "Map2");
    // The 250 comes from the scene; a manager added without settings on this same table holds 100.
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{250}));
    EXPECT_FLOAT_EQ(RscManager::GetSellMultiplier(), 0.5f);
    AudioManager* audio = AudioManager::instance.Get();
    ASSERT_NE(audio, nullptr);
    EXPECT_NEAR(audio->playerWon->length(), 0.1f, 0.001f);  // the scene's recipe
    EXPECT_GT(audio->playerLost->length(), 0.5f);           // the built-in one
    EXPECT_NE(ObjectPoolManager::instance.Get(), nullptr);
    battle_test::ResetBattleStatics();
}

}  // namespace
