/*
 * Parses the arguments, answers bad options and --help itself, and otherwise runs a GameSession
 * whose result becomes the exit code.
 */
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "app/game_session.h"
#include "app/launch_options.h"

int main(int argc, char** argv) {
    // The program's name is skipped, since Parse would refuse it as an unknown option.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = game::LaunchOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "ringhold: %s\n%s", error.c_str(), game::LaunchOptions::kUsage);
        return 64;
    }
    if (options->help) {
        std::printf("%s %s\n%s", game::GameTitle().data(), game::GameVersion().data(),
                    game::LaunchOptions::kUsage);
        return 0;
    }
    // A screenshot without --at, or with --at 0, gets the time of 1 second.
    if (!options->screenshotPath.empty() && options->screenshotAt <= 0) options->screenshotAt = 1;
    // Ctrl-C and kill end the game the way closing its window does: the profile is saved.
    std::signal(SIGINT, [](int) { game::GameSession::RequestStop(); });
    std::signal(SIGTERM, [](int) { game::GameSession::RequestStop(); });
    game::GameSession session(*options);
    return session.Run();
}
