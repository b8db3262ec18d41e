// The services in whole runs of the game: the bot watches the win window's rewarded video, the
// events file of the profile holds the battle's reports in order, and a values file of the
// profile changes the remote configuration the game logs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class ServicesRun : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("ringhold_services_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "profile");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs one bot battle on the profile folder; stdout is returned, stderr kept in log_.
    std::string Run(const std::string& profile) {
        const fs::path err = root_ / "stderr.txt";
        std::string cmd = "env RINGHOLD_LOG=info '" RINGHOLD_BINARY
                          "' --headless --autoplay --seed 7 --battles 1 --json --profile-dir '" +
                          (root_ / profile).string() + "' 2>'" + err.string() + "'";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return out;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        EXPECT_EQ(pclose(p), 0);
        std::ifstream in(err);
        log_.assign(std::istreambuf_iterator<char>(in), {});
        return out;
    }
    std::vector<nlohmann::json> Events(const std::string& profile) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(root_ / profile / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    fs::path root_;
    std::string log_;
};

TEST_F(ServicesRun, TheBotWatchesTheRewardedVideoAndTheEventsAreInOrder) {
    std::string out = Run("profile");
    auto summary = nlohmann::json::parse(out);
    ASSERT_EQ(summary["battles"].size(), 1u);
    const auto& battle = summary["battles"][0];
    EXPECT_TRUE(battle["won"].get<bool>());
    EXPECT_TRUE(battle["ad_watched"].get<bool>());
    EXPECT_EQ(battle["rv_watched"], 1);

    std::vector<std::string> names;
    for (const auto& e : Events("profile"))
        if (e.contains("event")) names.push_back(e["event"]);
    auto at = [&](const std::string& name) {
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : int(it - names.begin());
    };
    ASSERT_GE(at("level_start"), 0);
    EXPECT_LT(at("level_start"), at("level_win"));
    EXPECT_LT(at("level_win"), at("ad_rv_click"));
    EXPECT_LT(at("ad_rv_click"), at("ad_rv_eligible"));
    EXPECT_LT(at("ad_rv_eligible"), at("ad_rv_impress"));
    EXPECT_LT(at("ad_rv_impress"), at("ad_rv_success"));  // paid at the end of the count
    EXPECT_LT(at("ad_rv_success"), at("ad_rv_closed"));   // then the player closes it
    for (const auto& e : Events("profile"))
        if (e.contains("event") && e["event"] == "ad_rv_click") {
            EXPECT_EQ(e["params"]["location"], "ads_endgame");
            EXPECT_EQ(e["params"]["button_name"], "endgame_watch_ads_button");
        }
    EXPECT_NE(log_.find("Rewarded ad received reward"), std::string::npos);
}

TEST_F(ServicesRun, AValuesFileInTheProfileChangesTheRemoteConfiguration) {
    Run("profile");
    // No file: a failed fetch, the defaults stay and there is nothing to show.
    EXPECT_NE(log_.find("Fetch failed for unknown reason"), std::string::npos);
    EXPECT_EQ(log_.find("Current Data:"), std::string::npos);
    fs::create_directories(root_ / "tuned");
    std::ofstream(root_ / "tuned" / "remote_config.json") << R"({"time_reward_cooldown": "25"})";
    Run("tuned");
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
