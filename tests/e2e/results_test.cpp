// The result windows as a player meets them: a battle lost on a data folder whose second wave
// is too strong shows waves cleared, life left, creeps destroyed and the reward, the same as
// the run's record; Retry plays the same battle again from its start, and the bot presses it
// only when asked to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using game::e2e::ProgramResult;

class ResultWindows : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = root_ / "data";
        fs::copy(RINGHOLD_DATA_DIR, data_, fs::copy_options::recursive);
        // Three lives, and the second wave's first group a hundred times as tough.
        fs::path map = data_ / "Scenes/Map1.json";
        std::stringstream s;
        s << std::ifstream(map).rdbuf();
        std::string text = s.str();
        Replace(text, "\"life\": 20,\n     \"lifeCap\": 20,", "\"life\": 3,\n     \"lifeCap\": 3,");
        Replace(text,
                "\"spawnCount\": 3,\n         \"spacing\": 1.8,\n         \"delay\": 0,\n"
                "         \"path\": \"#WestGate\"",
                "\"spawnCount\": 3,\n         \"spacing\": 1.8,\n         \"delay\": 0,\n"
                "         \"path\": \"#WestGate\",\n         \"HP\": 100");
        std::ofstream(map) << text;
    }

    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    ProgramResult Play(const std::string& args, const std::string& profile) {
        return game::e2e::RunProgram(
            game::e2e::ProgramCall("--headless --autoplay --seed 7 --json --data-dir " +
                                   game::e2e::ShellQuoted(data_.string()) + " " + args)
                .WithEnv("RINGHOLD_LOG=info")
                .WithProfile((root_ / profile).string()));
    }
    // Every "Defeat window: ..." / "Victory window: ..." line, in order.
    static std::vector<std::string> WindowLines(const std::string& log) {
        std::vector<std::string> lines;
        std::regex line(R"((Defeat|Victory) window: [^\n]*)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line);
             it != std::sregex_iterator(); ++it)
            lines.push_back(it->str());
        return lines;
    }
    // The window's text for a battle record, as the English window words it.
    static std::string Expected(const nlohmann::json& b) {
        return std::string(b["won"].get<bool>() ? "Victory" : "Defeat") +
               " window: Waves cleared: " + std::to_string(b["waves_cleared"].get<int>()) + "/" +
               std::to_string(b["waves_total"].get<int>()) +
               " | Life left: " + std::to_string(b["life"].get<int>()) +
               "/3 | Creeps destroyed: " + std::to_string(b["creeps_destroyed"].get<int>()) +
               " | +" + std::to_string(b["reward"].get<int64_t>()) + " Gold";
    }

    game::e2e::ScratchFolder root_{"results"};
    fs::path data_;
};

TEST_F(ResultWindows, TheDefeatWindowTellsTheRecordAndRetryPlaysTheBattleAgain) {
    ProgramResult r = Play("--battles 2 --retry-on-defeat", "retry");
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json run = nlohmann::json::parse(r.out);
    ASSERT_EQ(run["battles"].size(), 2u) << r.out;
    const nlohmann::json& first = run["battles"][0];
    const nlohmann::json& second = run["battles"][1];
    EXPECT_FALSE(first["won"].get<bool>());
    EXPECT_EQ(first["life"], 0);
    EXPECT_GE(first["waves_cleared"].get<int>(), 1) << "the first wave is as shipped";
    EXPECT_GT(first["creeps_destroyed"].get<int>(), 0);
    EXPECT_GT(first["reward"].get<int>(), 0);
    EXPECT_TRUE(first["retried"].get<bool>());
    EXPECT_FALSE(second["retried"].get<bool>()) << "the last battle is claimed";
    EXPECT_EQ(run["retries"], 1);

    // What each window said is what the record holds.
    std::vector<std::string> said = WindowLines(r.err);
    ASSERT_EQ(said.size(), 2u) << r.err;
    EXPECT_EQ(said[0], Expected(first));
    EXPECT_EQ(said[1], Expected(second));

    // Retry went straight into the same battle: no visit of the merge panel, nothing bought,
    // the same towers, the battle from its first wave with its full life again.
    EXPECT_EQ(second["buys"], 0);
    EXPECT_EQ(second["towers"], first["towers"]);
    EXPECT_EQ(second["waves_total"], first["waves_total"]);
    EXPECT_GE(second["waves_cleared"].get<int>(), 1);
    EXPECT_NE(r.err.find("[bot] Retry pressed"), std::string::npos);
}

TEST_F(ResultWindows, WithoutTheOptionTheBotClaimsAndTheSameSeedPlaysTheSame) {
    ProgramResult a = Play("--battles 2", "claim-a");
    ProgramResult b = Play("--battles 2", "claim-b");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    auto strip = [](const std::string& json) {
        return std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.]+"), "");
    };
    EXPECT_EQ(strip(a.out), strip(b.out));
    nlohmann::json run = nlohmann::json::parse(a.out);
    EXPECT_EQ(run["retries"], 0);
    for (const auto& battle : run["battles"]) EXPECT_FALSE(battle["retried"].get<bool>());
    EXPECT_EQ(a.err.find("[bot] Retry pressed"), std::string::npos);
}

}  // namespace
