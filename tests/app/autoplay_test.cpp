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

TEST(AutoplayTest, ThreeBattlesFromANewProfileGrowTheTowers) {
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
    EXPECT_TRUE(b[0].won);
    EXPECT_EQ(b[0].wavesCleared, 15);
    // The starting tower and a bench of eight; then another bench; then the pedestals are full
    // and the rest is merged.
    EXPECT_EQ(b[0].towers, 9);
    EXPECT_EQ(b[1].towers, 17);
    EXPECT_EQ(b[2].towers, 19);
    EXPECT_GE(b[2].highestTowerLevel, b[0].highestTowerLevel);
    EXPECT_GT(b[2].highestTowerLevel, 1);
    // In battle the bot upgrades towers through their panel; it sells none.
    EXPECT_GT(b[0].upgrades, 0);
    EXPECT_EQ(b[0].sells, 0);
    EXPECT_GE(b[2].life, b[0].life);
    // The profile on disk holds the pedestal towers of the last battle.
    engine::Preferences prefs(GameSession::PreferencesPath(dir.string()));
    DataCreatePlayer saved = UtilityGame::LoadDataCreatePlayer(prefs);
    EXPECT_EQ(saved.unitTowerOnGamePlay.size(), 19u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace game
