/*
 * Runs the command-line parser on plain lists of argument strings, with no program name in front.
 * Parse returns a value that tests false on failure and fills the error string passed by
 * reference, so a success is checked through the fields and a refusal through a piece of the
 * message. A full command line, both bot modes and a table of refused inputs are covered.
 */
#include "app/launch_options.h"

#include <gtest/gtest.h>

using game::LaunchOptions;

TEST(LaunchOptions, ParsesEveryOption) {
    std::string error;
    auto o = LaunchOptions::Parse(
        {"--headless", "--autoplay", "--seed", "42", "--battles", "3", "--profile-dir", "/tmp/p",
         "--screenshot", "shot.png", "--at", "40.5", "--json"},
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless && o->autoplay && o->json);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->battles, 3);
    EXPECT_EQ(o->profileDir, "/tmp/p");
    EXPECT_EQ(o->screenshotPath, "shot.png");
    EXPECT_DOUBLE_EQ(o->screenshotAt, 40.5);
    // --bot is absent from the list above, so this reads the default mode.
    EXPECT_EQ(o->bot, game::BotMode::Full) << "the whole bot unless asked otherwise";
}

// The list holds no --autoplay, yet autoplay must come out true: naming a mode is enough.
// BotModeName has to give back the same word that the option accepts.
TEST(LaunchOptions, BotModeChoosesHowTheBotPlaysAndTurnsItOn) {
    for (auto [name, mode] :
         {std::pair{"idle", game::BotMode::Idle}, {"full", game::BotMode::Full}}) {
        std::string error;
        auto o = LaunchOptions::Parse({"--headless", "--bot", name}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->bot, mode) << name;
        EXPECT_TRUE(o->autoplay) << name;
        EXPECT_EQ(game::BotModeName(mode), name);
    }
}

TEST(LaunchOptions, RefusesBadInputWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // The nan, inf and 1e300 rows also pass --screenshot, so that the range check is what refuses
    // them and not the rule that --at needs it. Comparisons with nan are false, so a check of the
    // form "below 0 or above 86400" would let it through.
    for (const Case& c : {Case{{"--seed"}, "--seed needs"},
                          {{"--seed", "x"}, "whole number"},
                          {{"--battles", "0"}, "at least 1"},
                          {{"--at", "-1"}, "--at"},
                          {{"--screenshot", "x.png", "--at", "nan"}, "from 0 to 86400"},
                          {{"--screenshot", "x.png", "--at", "inf"}, "from 0 to 86400"},
                          {{"--screenshot", "x.png", "--at", "-inf"}, "from 0 to 86400"},
                          {{"--screenshot", "x.png", "--at", "1e300"}, "from 0 to 86400"},
                          {{"--at", "12"}, "--at needs --screenshot"},
                          {{"--profile-dir", ""}, "--profile-dir needs a folder, got an empty"},
                          {{"--data-dir", ""}, "--data-dir needs a folder, got an empty"},
                          {{"--screenshot", ""}, "--screenshot needs a file name"},
                          {{"--data-dir", "/no/such/folder"}, "no folder \"/no/such/folder\""},
                          {{"--bot"}, "--bot needs a mode"},
                          {{"--bot", "lazy"}, "--bot needs full or idle, got \"lazy\""},
                          {{"--bot", "Idle"}, "--bot needs full or idle"},
                          {{"--fly"}, "unknown option"}}) {
        // A fresh string for each row, so a message left by an earlier row cannot match.
        std::string error;
        EXPECT_FALSE(LaunchOptions::Parse(c.args, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}
