#pragma once
// The game's command-line options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/bot_mode.h"

namespace game {

struct LaunchOptions {
    bool headless = false;       // no window: off-screen target or none
    bool autoplay = false;       // the bot plays through the input path
    uint64_t seed = 7;           // the shared random generator's seed
    int battles = 1;             // battles the bot plays before the program ends
    std::string profileDir;      // where the preference store lives; empty: the default folder
    std::string dataDir;         // where data files live; empty: the build's data folder
    std::string screenshotPath;  // write the frame at `screenshotAt` game seconds, then exit
    double screenshotAt = 0;
    bool json = false;            // print one JSON summary on stdout at the end
    bool noPerks = false;         // the bot buys no perks (to compare with a run that does)
    BotMode bot = BotMode::Full;  // how the bot plays; --bot also turns the bot on
    bool skipGuide = false;       // the bot presses the guided first battle's Skip
    std::string language;         // a culture of the language table; stored as the language setting
    bool help = false;
    // The bot presses Retry on the defeat window, not Claim, while battles are left to play.
    bool retryOnDefeat = false;

    static constexpr double kMaxScreenshotAt = 86400;  // a day of game time

    static constexpr const char* kUsage =
        "Usage: ringhold [--headless] [--autoplay] [--seed N] [--battles N] [--profile-dir DIR]\n"
        "                [--data-dir DIR] [--screenshot FILE --at SECONDS] [--json] [--no-perks]\n"
        "                [--bot full|idle]\n"
        "                [--retry-on-defeat] [--skip-guide]\n"
        "                [--language en|fr|ja|ko|zh-CN|zh-TW|ru|pt|id|es|vi|th] [--help]\n";

    // Parses argv; on a bad option returns nullopt and puts the reason in `error`.
    static std::optional<LaunchOptions> Parse(const std::vector<std::string>& args,
                                              std::string& error);
};

}  // namespace game
