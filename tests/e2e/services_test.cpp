// The services in whole runs of the game: the bot watches the win window's rewarded video, the
// events file of the profile holds the battle's reports in order, and a values file of the
// profile changes the remote configuration the game logs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class ServicesRun : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root_ / "profile"); }

    // Runs bot battles on the profile folder; stdout is returned, stderr kept in log_.
    // Seed 9 loses its first two battles and wins the third.
    std::string Run(const std::string& profile, int battles = 3) {
        game::e2e::ProgramResult run = game::e2e::RunProgram(
            game::e2e::ProgramCall("--headless --autoplay --seed 9 --battles " +
                                   std::to_string(battles) + " --json")
                .WithEnv("RINGHOLD_LOG=info")
                .WithProfile((root_ / profile).string()));
        EXPECT_EQ(run.code, 0) << run.Dump();
        log_ = run.err;
        return run.out;
    }
    std::vector<nlohmann::json> Events(const std::string& profile) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(root_ / profile / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    game::e2e::ScratchFolder root_{"services"};
    std::string log_;
};

TEST_F(ServicesRun, TheBotWatchesTheRewardedVideoAndTheEventsAreInOrder) {
    auto summary = nlohmann::json::parse(Run("profile"));
    const auto& battles = summary["battles"];
    ASSERT_EQ(battles.size(), 3u);
    const auto& won = battles[2];
    ASSERT_TRUE(won["won"].get<bool>()) << "the bot's third battle of seed 9 is a win";
    EXPECT_TRUE(won["ad_watched"].get<bool>());
    EXPECT_GT(won["ad_gold"].get<int>(), 0);
    // Every won battle takes the offer, no lost one does.
    int wins = 0;
    for (const auto& b : battles) {
        wins += b["won"].get<bool>() ? 1 : 0;
        EXPECT_EQ(b["ad_watched"].get<bool>(), b["won"].get<bool>());
    }
    EXPECT_EQ(won["rv_watched"], wins);

    // From the winning battle's start: the level, the video, and the Gold it doubled.
    std::vector<nlohmann::json> events;
    for (const auto& e : Events("profile"))
        if (e.contains("event")) events.push_back(e);
    size_t start = 0;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i]["event"] == "level_start") start = i;
    std::vector<std::string> names;
    for (size_t i = start; i < events.size(); ++i) {
        const auto& e = events[i];
        std::string name = e["event"];
        if (name == "update_resouce") name += " " + e["params"]["source"].get<std::string>();
        if (name.rfind("ad_rv_", 0) == 0 || name.rfind("level_", 0) == 0 ||
            name.rfind("update_resouce Battle", 0) == 0 || name == "update_resouce ads_endgame")
            names.push_back(name);
        if (name == "update_resouce ads_endgame") {
            EXPECT_EQ(e["params"]["value"], won["ad_gold"]);
        }
        if (name == "ad_rv_click") {
            EXPECT_EQ(e["params"]["location"], "ads_endgame");
            EXPECT_EQ(e["params"]["button_name"], "endgame_watch_ads_button");
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "level_start", "level_win", "level_end", "update_resouce BattleWin",
                         "ad_rv_click", "ad_rv_eligible", "ad_rv_impress", "update_resouce ads_endgame",
                         "ad_rv_success", "ad_rv_closed", "ad_rv_request"}));
    EXPECT_NE(log_.find("Rewarded ad received reward"), std::string::npos);
}

TEST_F(ServicesRun, AValuesFileInTheProfileChangesTheRemoteConfiguration) {
    Run("profile", 1);
    // No file: a failed fetch, the defaults stay and there is nothing to show.
    EXPECT_NE(log_.find("Fetch failed for unknown reason"), std::string::npos);
    EXPECT_EQ(log_.find("Current Data:"), std::string::npos);
    fs::create_directories(root_ / "tuned");
    std::ofstream(root_ / "tuned" / "remote_config.json") << R"({"time_reward_cooldown": "25"})";
    Run("tuned", 1);
    EXPECT_NE(log_.find("Current Data:"), std::string::npos);
    EXPECT_NE(log_.find("time_reward_cooldown: 25"), std::string::npos);
}

TEST_F(ServicesRun, TheSameSeedGivesTheSameRunWithAdsRunning) {
    auto strip = [](const std::string& s) {
        return std::regex_replace(s, std::regex("\"wall_seconds\":[0-9.]+"), "");
    };
    std::string a = Run("profile");
    fs::create_directories(root_ / "second");
    std::string b = Run("second");
    EXPECT_EQ(strip(a), strip(b));
}

}  // namespace
