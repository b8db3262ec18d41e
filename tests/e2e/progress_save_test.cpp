// Progress is stored as it is made: the game killed without warning in the middle of its second
// battle still has the towers of the first one when it starts again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/prefs.h"
#include "profile/data_create_player.h"
#include "profile/utility_game.h"

namespace {

namespace fs = std::filesystem;

// The game, started with its stdout on a pipe read line by line.
class RunningGame {
public:
    explicit RunningGame(const std::string& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl("/bin/sh", "sh", "-c",
                  ("exec '" RINGHOLD_BINARY "' " + args + " 2>/dev/null").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
    }
    ~RunningGame() {
        if (out_) fclose(out_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The next line of stdout, or false at its end.
    bool NextLine(std::string& line) {
        line.clear();
        if (!out_) return false;
        for (int c; (c = fgetc(out_)) != EOF;) {
            if (c == '\n') return true;
            line += char(c);
        }
        return !line.empty();
    }
    // Kills the game at once (no quit, no save) and returns whether it was still running.
    bool KillNow() {
        bool running = kill(pid_, SIGKILL) == 0;
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return running && WIFSIGNALED(status);
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    bool waited_ = false;
};

int HighestLevel(const game::DataCreatePlayer& p) {
    int highest = -1;
    for (const auto* list : {&p.unitTowerOnGamePlay, &p.unitTowerOnUI})
        for (const auto& e : *list) highest = std::max(highest, e.data.unitLevel);
    return highest;
}

TEST(ProgressSave, AKillDuringTheSecondBattleKeepsTheFirstBattlesTowers) {
    fs::path profile = fs::temp_directory_path() / ("ringhold_kill_" + std::to_string(getpid()));
    fs::remove_all(profile);
    std::string firstBattle;
    bool killedInSecond = false;
    {
        RunningGame game("--headless --autoplay --seed 7 --battles 3 --profile-dir '" +
                         profile.string() + "'");
        for (std::string line; game.NextLine(line);) {
            if (line.starts_with("Battle 1: ")) firstBattle = line;
            if (line.starts_with("Battle 2, wave 1/")) {
                killedInSecond = game.KillNow();
                break;
            }
        }
    }
    ASSERT_TRUE(killedInSecond) << "the run ended before it could be killed in battle 2";
    std::smatch towers;
    ASSERT_TRUE(std::regex_search(firstBattle, towers,
                                  std::regex("(\\d+) towers \\(highest level (\\d+)")))
        << firstBattle;

    engine::Preferences prefs((profile / "preferences.db").string());
    game::DataCreatePlayer stored;
    ASSERT_TRUE(stored.FromJson(prefs.GetString(game::UtilityGame::kProfileKey)))
        << "nothing was stored before the kill";
    EXPECT_GT(stored.createdTimestamp, 0);
    // Between the battles the bot buys and places more (with this seed it merges none away):
    // what stood at the end of battle 1 is all there.
    EXPECT_GE(int(stored.unitTowerOnGamePlay.size()), std::stoi(towers[1].str()));
    EXPECT_GE(HighestLevel(stored) + 1, std::stoi(towers[2].str())) << "levels show from 1";
    fs::remove_all(profile);
}

}  // namespace
