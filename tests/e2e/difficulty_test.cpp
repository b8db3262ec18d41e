// The difficulty over whole runs of the game program: keeping only the starting tower loses
// the first battle, playing it wins it at a cost in life, and every battle won makes the next
// one harder (stronger and more creeps), which the profile remembers for the next run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kSeed = "7";

json RunGame(const std::string& args, const std::string& profile) {
    return game::e2e::RunProgram(
               game::e2e::ProgramCall("--headless --json --seed " + std::string(kSeed) + " " + args)
                   .WithProfile(profile))
        .Json();
}

class DifficultyRun : public ::testing::Test {
protected:
    std::string Profile(const std::string& name) const { return root_.Dir(name); }
    game::e2e::ScratchFolder root_{"difficulty"};
};

TEST_F(DifficultyRun, TheStartingTowerAloneLosesTheFirstBattleAndPlayingWinsIt) {
    json idle = RunGame("--bot idle --battles 2", Profile("idle"));
    ASSERT_TRUE(idle.is_object());
    EXPECT_EQ(idle["bot"], "idle");
    ASSERT_EQ(idle["battles"].size(), 2u);
    for (const json& b : idle["battles"]) {
        EXPECT_FALSE(b["won"]) << b;
        EXPECT_EQ(b["life"], 0);
        EXPECT_LT(b["waves_cleared"], b["waves_total"]);
        // It did nothing but press Battle: one tower, nothing bought, fired or upgraded.
        EXPECT_EQ(b["towers"], 1);
        EXPECT_EQ(b["buys"], 0);
        EXPECT_EQ(b["abilities_used"], 0);
        EXPECT_EQ(b["upgrades"], 0);
        EXPECT_EQ(b["stage"], 1) << "a lost battle is fought again at the same stage";
    }

    json full = RunGame("--bot full --battles 1", Profile("full"));
    ASSERT_TRUE(full.is_object());
    EXPECT_EQ(full["bot"], "full");
    const json& b = full["battles"][0];
    EXPECT_TRUE(b["won"]) << b;
    EXPECT_EQ(b["waves_cleared"], b["waves_total"]);
    EXPECT_GT(b["creeps_arrived"], 0) << "the first battle is won at a cost";
    EXPECT_GT(b["towers"], 1);
    EXPECT_EQ(b["stage"], 1);
    EXPECT_EQ(b["hp_scale"], 1.0);
}

TEST_F(DifficultyRun, EachBattleWonMakesTheNextHarderAndTheProfileRemembersIt) {
    json run = RunGame("--autoplay --battles 3", Profile("p"));
    ASSERT_TRUE(run.is_object());
    const json& battles = run["battles"];
    ASSERT_EQ(battles.size(), 3u);
    int wins = 0;
    for (size_t i = 0; i < battles.size(); ++i) {
        const json& b = battles[i];
        SCOPED_TRACE("battle " + std::to_string(i + 1));
        EXPECT_EQ(b["stage"], 1 + wins);
        if (i > 0 && b["stage"] > battles[i - 1]["stage"]) {
            EXPECT_GT(b["hp_scale"], battles[i - 1]["hp_scale"]);
            EXPECT_GE(b["count_scale"], battles[i - 1]["count_scale"]);
            EXPECT_GT(b["first_wave_hp"], battles[i - 1]["first_wave_hp"])
                << "the first creeps a player meets are tougher";
        }
        wins += b["won"].get<bool>();
    }
    // Battle 1 is won, so battle 3 is fought at a higher stage whatever battle 2 gave.
    ASSERT_TRUE(battles[0]["won"].get<bool>()) << battles;
    EXPECT_GE(battles[2]["stage"], 2);
    EXPECT_GT(battles[2]["first_wave_hp"].get<double>(),
              1.5 * battles[0]["first_wave_hp"].get<double>());

    // The next run goes on from the battles won, not from the first stage again.
    json next = RunGame("--autoplay --battles 1", Profile("p"));
    ASSERT_TRUE(next.is_object());
    EXPECT_EQ(next["battles"][0]["stage"], 1 + wins);
}

}  // namespace
