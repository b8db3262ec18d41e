// Remote configuration: the fetch outcomes and their log lines, the values file of the local
// service, and the advertisement cooldowns read from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "scripted_services.h"
#include "services/local_remote_config.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::ServiceWorld;

// One row of the table. The scripted client hands task to the end of the fetch and returns info
// when asked how it went; the two are set apart because a completed task can still carry a pending
// status.
struct FetchCase {
    const char* name;
    TaskState task;
    FetchInfo info;
    std::vector<std::string> lines;  // information lines after the fetch, in order
    std::string rewardCooldown;      // GetData("time_reward_cooldown") afterwards
};

// Holds no state of its own: each case builds a fresh ServiceWorld.
class FetchOutcome : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchOutcome, LogsItsLinesAndEndsTheFetch) {
    const FetchCase& c = GetParam();
    ServiceWorld s;
    s.remote->remote = {{"time_reward_cooldown", "25"}, {"test_id", "b"}};
    s.remote->task = c.task;
    s.remote->info = c.info;
    // Opened before CheckApp, since the lines are compared by index from the first one captured. A
    // new log line ahead of the fetch result would shift them all.
    engine::LogCapture log;
    RemoteConfigHandler::CheckApp(s.world);
    EXPECT_FALSE(RemoteConfigHandler::IsDone(s.world));
    // The fetch is parked in the scripted client at this point, but the defaults are already set,
    // so the key reads 30 and not the 25 waiting in remote.
    EXPECT_EQ(RemoteConfigHandler::GetData(s.world, "time_reward_cooldown"), "30");
    s.remote->EndFetch();
    EXPECT_TRUE(RemoteConfigHandler::IsDone(s.world));
    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) lines.push_back(l.text);
    ASSERT_GE(lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << lines[i];
    EXPECT_EQ(RemoteConfigHandler::GetData(s.world, "time_reward_cooldown"), c.rewardCooldown);
    EXPECT_FALSE(log.Contains(s.remote->token)) << "the installation token is never logged";
}

// Only Success ends with 25. In Pending the task completes too, yet 30 stays, so the status in
// info decides whether the values are activated. The Success lines come in key order and include
// time_inter_cooldown: 10, a default the fetch did not set. The throttle end counts seconds since
// 1970 in UTC: 1798761600 is 20819 days of 86400 seconds, the first of January 2027. The last
// argument supplies the test names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FetchOutcome,
    ::testing::Values(
        FetchCase{"Success",
                  TaskState::Completed,
                  {LastFetchStatus::Success, {}, 0},
                  {"Fetch completed successfully!", "Current Data:", "test_id: b",
                   "time_inter_cooldown: 10", "time_reward_cooldown: 25"},
                  "25"},
        FetchCase{"Failure",
                  TaskState::Faulted,
                  {LastFetchStatus::Failure, {}, 0},
                  {"Fetch encountered an error.", "Fetch failed for unknown reason"},
                  "30"},
        FetchCase{"Throttled",
                  TaskState::Faulted,
                  {LastFetchStatus::Failure, FetchFailureReason::Throttled, 1798761600},
                  {"Fetch encountered an error.", "Fetch throttled until 2027-01-01 00:00:00 UTC"},
                  "30"},
        FetchCase{"Pending",
                  TaskState::Completed,
                  {LastFetchStatus::Pending, {}, 0},
                  {"Fetch completed successfully!", "Latest Fetch call still pending."},
                  "30"},
        FetchCase{"Canceled",
                  TaskState::Canceled,
                  {LastFetchStatus::Failure, {}, 0},
                  {"Fetch canceled.", "Fetch failed for unknown reason"},
                  "30"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteConfig, AnUnavailableServiceIsAnErrorAndNothingStarts) {
    ServiceWorld s;
    s.remote->status = DependencyStatus::UnavailableMissing;
    engine::LogCapture log;
    RemoteConfigHandler::CheckApp(s.world);
    EXPECT_TRUE(log.Contains("UnavailableMissing"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_FALSE(RemoteConfigHandler::IsDone(s.world));
    // Empty and not 10: the start stops at the dependency check, before the defaults are handed to
    // the client.
    EXPECT_EQ(RemoteConfigHandler::GetData(s.world, "time_inter_cooldown"), "");
}

// ---- the cooldowns of the advertisements ----

TEST(Cooldowns, WithoutRemoteValuesTheyAreTheDefaults) {
    // CheckApp is not called, so the client has neither defaults nor fetched values, and the three
    // numbers are the service's own fallbacks.
    ServiceWorld s;
    EXPECT_EQ(s.service->MinTimeToShowInterAfterInter(), 10);
    EXPECT_EQ(s.service->MinTimeToShowInterAfterReward(), 30);
    EXPECT_EQ(s.service->MinTimeToShowOpenAppAds(), 10);
}

TEST(Cooldowns, ValuesThatAreNotFiniteNumbersOfAtLeastZeroFallBack) {
    // The whole text has to be a number, so "25s" is refused and not cut to 25. "1e50" is finite
    // as a double but beyond a float, whose largest value is about 3.4e38.
    for (const char* bad : {"", "abc", "-3", "nan", "inf", "-inf", "1e50", "25s", " "})
        EXPECT_EQ(AdvertisementService::ParseCooldown(bad, 30), 30) << '"' << bad << '"';
    EXPECT_EQ(AdvertisementService::ParseCooldown("25", 30), 25);
    // Zero is a valid cooldown, meaning no wait, and must not be confused with a value that is
    // missing. Blanks around a number are accepted, as the next line shows.
    EXPECT_EQ(AdvertisementService::ParseCooldown("0", 30), 0);
    EXPECT_EQ(AdvertisementService::ParseCooldown(" 2.5 ", 30), 2.5f);
}

// A value read while the fetch is on its way is read again later, so the fetched one counts;
// once the fetch has ended it stays.
TEST(Cooldowns, AValueReadBeforeTheFetchEndsIsNotFrozen) {
    ServiceWorld s;
    s.remote->remote = {{"time_reward_cooldown", "25"}};
    RemoteConfigHandler::CheckApp(s.world);
    EXPECT_EQ(s.service->MinTimeToShowInterAfterReward(), 30);
    s.remote->EndFetch();
    EXPECT_EQ(s.service->MinTimeToShowInterAfterReward(), 25);
    // Changes the active value behind the handler's back. The service has kept the 25 it read
    // after the end of the fetch, so the 99 does not show.
    s.remote->active["time_reward_cooldown"] = "99";
    EXPECT_EQ(s.service->MinTimeToShowInterAfterReward(), 25);
}

// "25" fetched before the first interstitial: 27 seconds after a rewarded video the next
// interstitial shows (with the default 30 it would not).
TEST(Cooldowns, ARemoteRewardCooldownChangesTheBlock) {
    for (const char* value : {"25", "30"}) {
        ServiceWorld s;
        s.remote->remote = {{"time_reward_cooldown", value}};
        RemoteConfigHandler::CheckApp(s.world);
        s.remote->EndFetch();
        // Comes after the fetch and loads an interstitial, so the cooldown is what can still hold
        // the ad back. The wait of 27 seconds lies between the two values: 27 is past 25 and short
        // of 30.
        s.StartAll();
        s.service->lastTimeCloseReward = s.world.time().unscaledTime;
        s.Wait(27);
        // The first character tells the two rounds apart: the show must succeed for "25" and be
        // refused for "30".
        EXPECT_EQ(s.placement->ShowInterstitialAds("ads_endgame", "claim"), value[0] == '2')
            << value;
    }
}

// ---- the local service: the values file of the profile ----

class LocalValues : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files. The folder is emptied first, in case an earlier process with the same id left
    // something there.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ringhold_remote_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before a fetch reads it.
    void Write(const std::string& text) { std::ofstream(dir_ / "remote_config.json") << text; }
    // Boots a world with its preferences in the folder and runs the fetch to its end.
    std::string FetchedRewardCooldown(const std::string& outcome = "success") {
        engine::WorldOptions options;
        options.preferencesPath = (dir_ / "preferences.db").string();
        engine::World world(options);
        auto* handler = world.CreateObject("rc")->AddComponent<RemoteConfigHandler>();
        LocalRemoteConfigSettings settings;
        settings.outcome = outcome;
        handler->SetClient(std::make_unique<LocalRemoteConfig>(
            *handler, settings, (dir_ / "remote_config.json").string()));
        RemoteConfigHandler::CheckApp(world);
        // At most 40 frames of 0.1 seconds, about 4 seconds of world time. A fetch that never ends
        // fails the check below and does not hang the test.
        for (int i = 0; i < 40 && !RemoteConfigHandler::IsDone(world); ++i) world.Frame(0.1f);
        EXPECT_TRUE(RemoteConfigHandler::IsDone(world));
        return RemoteConfigHandler::GetData(world, "time_reward_cooldown");
    }
    fs::path dir_;
};

TEST_F(LocalValues, TheFileIsTheFetchedValues) {
    // Numbers and booleans are taken as their text: 12 becomes "12" and true becomes "true".
    Write(R"({"time_reward_cooldown": "25", "time_inter_cooldown": 12, "test_id": true})");
    engine::LogCapture log;
    EXPECT_EQ(FetchedRewardCooldown(), "25");
    EXPECT_TRUE(log.Contains("time_reward_cooldown: 25"));
    EXPECT_TRUE(log.Contains("time_inter_cooldown: 12"));
    EXPECT_TRUE(log.Contains("test_id: true"));
}

TEST_F(LocalValues, AMissingOrBrokenFileIsAFailedFetchAndTheDefaultsStay) {
    // The rounds are a missing file, a file cut off in the middle, and two texts that are valid
    // JSON but not an object.
    for (const char* text : {"", "{\"time_reward_cooldown\": ", "[1, 2]", "\"25\""}) {
        fs::remove(dir_ / "remote_config.json");
        // The file was removed just above and is not written for the empty text, which makes that
        // round the one with no file at all.
        if (*text) Write(text);
        engine::LogCapture log;
        EXPECT_EQ(FetchedRewardCooldown(), "30") << text;
        EXPECT_TRUE(log.Contains("Fetch failed for unknown reason")) << text;
    }
}

// A file too deep or too large for the JSON reader is a failed fetch too, named in one line;
// a value fine in itself next to the deep one is not taken either.
TEST_F(LocalValues, ADeepOrHugeFileIsAFailedFetch) {
    struct Case {
        std::string text, line;
    };
    // The text before the brackets has 39 characters, and the object around them is level 1. The
    // hundredth bracket opens level 101 at column 39 + 100 = 139, the place named in the expected
    // line.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // 2 << 20 is 2097152 blanks, twice the limit of 1048576 bytes. The JSON around them is well
    // formed, so size alone makes this file fail.
    const std::string padding(2 << 20, ' ');
    for (const Case& c : std::vector<Case>{
             {R"({"time_reward_cooldown": "25", "deep": )" + deep + "}",
              "nested deeper than 100 levels (line 1, column 139)"},
             {R"({"time_reward_cooldown": "25")" + padding + "}", "larger than 1048576 bytes"},
         }) {
        Write(c.text);
        engine::LogCapture log;
        EXPECT_EQ(FetchedRewardCooldown(), "30") << c.line;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "remote_config.json: " + c.line), 1)
            << c.line;
        EXPECT_TRUE(log.Contains("Fetch failed for unknown reason")) << c.line;
    }
}

TEST_F(LocalValues, AValueThatIsNoTextIsSkipped) {
    // Only the key holding an object is dropped, with one warning, and keeps its default of 30.
    // The fetch still succeeds and takes the other key.
    Write(R"({"time_reward_cooldown": {"a": 1}, "time_inter_cooldown": "4"})");
    engine::LogCapture log;
    EXPECT_EQ(FetchedRewardCooldown(), "30");
    EXPECT_TRUE(log.Contains("time_inter_cooldown: 4"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

// The whole path from the profile's file to the advertisement: a file saying "25" lets the
// interstitial through 27 seconds after a rewarded video; without the file the default 30
// still blocks it.
TEST_F(LocalValues, TheFilesRewardCooldownDecidesTheNextInterstitial) {
    for (bool withFile : {true, false}) {
        fs::remove(dir_ / "remote_config.json");
        if (withFile) Write(R"({"time_reward_cooldown": "25"})");
        ServiceWorld s;
        // This pointer refers to a client that the handler owns, so it is cleared before the
        // handler gets another one.
        s.remote = nullptr;  // the scripted client goes; the local one reads the folder
        s.handler->SetClient(std::make_unique<LocalRemoteConfig>(
            *s.handler, LocalRemoteConfigSettings{}, (dir_ / "remote_config.json").string()));
        RemoteConfigHandler::CheckApp(s.world);
        for (int i = 0; i < 40 && !RemoteConfigHandler::IsDone(s.world); ++i) s.Wait(0.1);
        // Stops here if the fetch is still running, because the default of 30 would then decide
        // the result and the last check would fail for a misleading reason.
        ASSERT_TRUE(RemoteConfigHandler::IsDone(s.world));
        s.StartAll();
        s.service->lastTimeCloseReward = s.world.time().unscaledTime;
        s.Wait(27);
        EXPECT_EQ(s.placement->ShowInterstitialAds("ads_endgame", "claim"), withFile)
            << (withFile ? "with the file" : "without the file");
    }
}

TEST_F(LocalValues, TheConfiguredOutcomeHolds) {
    // The file is good and says 25, so the 30 in both runs comes from the configured outcome
    // alone.
    Write(R"({"time_reward_cooldown": "25"})");
    engine::LogCapture log;
    EXPECT_EQ(FetchedRewardCooldown("throttled"), "30");
    EXPECT_TRUE(log.Contains("Fetch throttled until "));
    // Starts capturing only now, so the lines of the throttled run are not in it.
    engine::LogCapture log2;
    EXPECT_EQ(FetchedRewardCooldown("pending"), "30");
    EXPECT_TRUE(log2.Contains("Latest Fetch call still pending."));
}

}  // namespace
}  // namespace game
