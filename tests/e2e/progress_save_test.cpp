// Progress is stored as it is made: the game killed without warning in the middle of its second
// battle still has the towers of the first one when it starts again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"
#include "platform/prefs.h"
#include "profile/data_create_player.h"
#include "profile/utility_game.h"

namespace {

namespace fs = std::filesystem;

int HighestLevel(const game::DataCreatePlayer& p) {
    int highest = -1;
    for (const auto* list : {&p.unitTowerOnGamePlay, &p.unitTowerOnUI})
        for (const auto& e : *list) highest = std::max(highest, e.data.unitLevel);
    return highest;
}

TEST(ProgressSave, AKillDuringTheSecondBattleKeepsTheFirstBattlesTowers) {
    const game::e2e::ScratchFolder root("kill");
    const fs::path profile = root / "profile";
    std::string firstBattle;
    bool killedInSecond = false;
    {
        game::e2e::RunningProgram game(
            game::e2e::ProgramCall("--headless --autoplay --seed 7 --battles 3")
                .WithProfile(profile.string()));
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
}

}  // namespace
