// The autoplay bot on the shipped Map1, in process: it plays the replay cycle through the input
// path only, merges, and its profile grows from battle to battle. And the gestures it is made of.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game_session.h"
#include "app/input_script.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "profile/utility_game.h"

namespace game {
namespace {

TEST(InputScriptTest, AClickIsAMoveAPressAndAReleaseOnLaterFrames) {
    engine::World world;
    InputScript script;
    script.Click({100, 50});
    std::vector<std::string> seen;
    while (script.busy()) {
        script.Tick(world);
        world.Frame(1.f / 20.f);
        const engine::Input& in = world.input();
        if (in.GetMouseButtonDown(0)) seen.push_back("down");
        if (in.GetMouseButtonUp(0)) seen.push_back("up");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(world.input().mousePosition(), (engine::Vec2{100, 50}));
}

TEST(InputScriptTest, ADragPressesMovesPastTheThresholdAndReleasesAtTheEnd) {
    engine::World world;
    InputScript script;
    script.Drag({0, 0}, {80, 40}, 4);
    bool pressedAtStart = false, releasedAtEnd = false;
    while (script.busy()) {
        script.Tick(world);
        world.Frame(1.f / 20.f);
        const engine::Input& in = world.input();
        if (in.GetMouseButtonDown(0)) pressedAtStart = in.mousePosition() == engine::Vec2{0, 0};
        if (in.GetMouseButtonUp(0)) releasedAtEnd = in.mousePosition() == engine::Vec2{80, 40};
    }
    EXPECT_TRUE(pressedAtStart);
    EXPECT_TRUE(releasedAtEnd);
}

TEST(AutoplayTest, ThreeBattlesFromANewProfileEarnAndSpendGold) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ringhold_autoplay_" + std::to_string(getpid()));
    fs::remove_all(dir);
    LaunchOptions options;
    options.headless = options.autoplay = true;
    options.battles = 3;
    options.profileDir = dir.string();
    GameSession session(options);
    session.SetQuiet(true);
    {
        engine::LogCapture log;
        ASSERT_EQ(session.Run(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    const auto& b = session.summary().battles;
    ASSERT_EQ(b.size(), 3u);
    // The starting Gold buys the first towers (of more than one kind); every battle pays, and the
    // next visit to the bench spends it on more towers and merges.
    EXPECT_GE(b[0].buys, 3);
    EXPECT_GT(b[0].towers, 1);
    EXPECT_GE(b[0].towerKinds, 2);
    EXPECT_GT(b[1].buys + b[2].buys, 0);
    EXPECT_GE(b[2].towers, b[0].towers);
    EXPECT_GE(b[2].highestTowerLevel, b[0].highestTowerLevel);
    // The bot got further: a battle won makes the next one harder (a higher stage), or, at the
    // same stage, it clears at least as many waves.
    EXPECT_TRUE(b[2].stage > b[0].stage || b[2].wavesCleared >= b[0].wavesCleared)
        << "stage " << b[0].stage << " -> " << b[2].stage << ", waves " << b[0].wavesCleared
        << " -> " << b[2].wavesCleared;
    // The profile on disk holds the pedestal towers, the Gold and the purchases of the run.
    // In battle the bot upgrades towers through their panel; it sells none.
    EXPECT_GT(b[0].upgrades, 0);
    EXPECT_EQ(b[0].sells, 0);
    engine::Preferences prefs(GameSession::PreferencesPath(dir.string()));
    DataCreatePlayer saved = UtilityGame::LoadDataCreatePlayer(prefs);
    EXPECT_EQ(int(saved.unitTowerOnGamePlay.size()), b[2].towers);
    ASSERT_FALSE(saved.inventoryNew.resources.empty());
    EXPECT_EQ(saved.inventoryNew.resources[0].value, b[2].gold);
    EXPECT_EQ(saved.towersBought, b[0].buys + b[1].buys + b[2].buys);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace game
