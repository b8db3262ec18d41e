// The economy over whole runs of the game program: ten battles from a new profile earn and spend
// Gold on several tower kinds, the profile keeps the Gold for the next run, and a working time
// server changes nothing of the battles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "../support/local_http_server.h"
#include "app/game_session.h"
#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"
#include "platform/prefs.h"
#include "profile/utility_game.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::testing::LocalHttpServer;

std::string WithoutWallTime(const std::string& json) {
    return std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.]+"), "\"wall_seconds\":_");
}

class EconomyRun : public ::testing::Test {
protected:
    std::string Dir(const std::string& name) const { return root_.Dir(name); }
    e2e::ScratchFolder root_{"economy"};
};

TEST_F(EconomyRun, TenBattlesEarnAndSpendGoldOnSeveralKindsAndTheProfileKeepsIt) {
    const std::string out =
        e2e::RunProgram(e2e::ProgramCall("--headless --autoplay --seed 7 --battles 10 --json")
                            .WithProfile(Dir("p")))
            .out;
    auto summary = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << out;
    const auto& battles = summary["battles"];
    ASSERT_EQ(battles.size(), 10u);
    int rises = 0, buysAfterTheFirst = 0;
    for (size_t i = 0; i < battles.size(); ++i) {
        if (i > 0 && battles[i]["gold"] > battles[i - 1]["gold"]) ++rises;
        if (i > 0) buysAfterTheFirst += battles[i]["buys"].get<int>();
    }
    EXPECT_GT(rises, 0) << out;
    EXPECT_GT(buysAfterTheFirst, 0) << out;  // Gold won in battles is spent
    EXPECT_GE(battles.back()["tower_kinds"].get<int>(), 4) << out;

    // The stored profile holds the Gold of the last battle, and the next run goes on from it.
    {
        engine::Preferences prefs(GameSession::PreferencesPath(Dir("p")));
        DataCreatePlayer saved = UtilityGame::LoadDataCreatePlayer(prefs);
        ASSERT_FALSE(saved.inventoryNew.resources.empty());
        EXPECT_EQ(saved.inventoryNew.resources[0].value, battles.back()["gold"].get<int64_t>());
    }
    const std::string next =
        e2e::RunProgram(e2e::ProgramCall("--headless --autoplay --seed 7 --battles 1 --json")
                            .WithProfile(Dir("p")))
            .out;
    auto again = nlohmann::json::parse(next, nullptr, false);
    ASSERT_TRUE(again.is_object()) << next;
    const auto& b = again["battles"][0];
    EXPECT_GE(b["tower_kinds"].get<int>(), battles.back()["tower_kinds"].get<int>());
    EXPECT_GE(b["towers"].get<int>(), battles.back()["towers"].get<int>());
}

TEST_F(EconomyRun, AWorkingTimeServerChangesNothingOfTheBattles) {
    LocalHttpServer server(std::vector<std::string>(
        4, LocalHttpServer::Answer(200, "Date: Thu, 24 Dec 2026 22:05:13 GMT\r\n")));
    const std::string opts = "--headless --autoplay --seed 7 --battles 2 --json";
    const std::string without = e2e::RunProgram(e2e::ProgramCall(opts).WithProfile(Dir("a"))).out;
    const std::string with =
        e2e::RunProgram(e2e::ProgramCall(opts)
                            .WithEnv("RINGHOLD_TIME_SERVERS=" + e2e::ShellQuoted(server.Url()))
                            .WithProfile(Dir("b")))
            .out;
    EXPECT_EQ(server.requests(), 1);  // the time was fetched
    ASSERT_NE(without.find("\"battles\""), std::string::npos) << without;
    EXPECT_EQ(WithoutWallTime(with), WithoutWallTime(without));
}

}  // namespace
}  // namespace game
