// The local service layer: analytics holds events until it is started, the profile's user
// properties reach it, and advertisements are never shown in test mode.
#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/world.h"
#include "services/advertising.h"
#include "services/analytics.h"

namespace game {
namespace {

// Writes each call as one string into a vector the test owns, so the order across different kinds
// of call can be compared in a single list. Only a pointer is held: the vector has to outlive the
// client.
struct RecordingClient : AnalyticsClient {
    std::vector<std::string>* seen;
    explicit RecordingClient(std::vector<std::string>* s) : seen(s) {}
    void Start() override { seen->push_back("start"); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override {
        // Only the number of parameters is kept: an event with level and mode becomes
        // "stage_start/2".
        seen->push_back(name + "/" + std::to_string(params.size()));
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        seen->push_back(name + "=" + value);
    }
    void SetCurrentScreen(const std::string& screen) override {
        seen->push_back("screen " + screen);
    }
};

TEST(AnalyticsTest, EventsWaitForTheServiceAndProfilePropertiesReachIt) {
    engine::World world;
    auto* tracking = world.CreateObject("tracking")->AddComponent<BaseTracking>();
    std::vector<std::string> seen;
    tracking->SetClient(std::make_unique<RecordingClient>(&seen));
    tracking->LogEvent("stage_start", {{"level", int64_t(1)}, {"mode", std::string("battle")}});
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(tracking->IsReady());
    tracking->Init();
    EXPECT_TRUE(tracking->IsReady());
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "stage_start/2"}));
    DataCreatePlayer profile;
    profile.SetCreatedTimestamp(1234);
    // No frame runs between the setter and this check, so with this client the property has to
    // arrive within the call.
    EXPECT_EQ(seen.back(), "created_timestamp=1234");
    tracking->Init();  // a second start changes nothing
    // The three are the start, the held event and the property; a second start, or the event sent
    // again, would make it more.
    EXPECT_EQ(seen.size(), 3u);
    world.DestroyImmediate(&tracking->gameObject());
    // The hook is static and outlives the world. It has to be empty once the component is gone, or
    // the next change to a profile would call into a destroyed object.
    EXPECT_FALSE(DataCreatePlayer::OnUserPropertyChanged());
}

TEST(AnalyticsTest, TheLocalClientLogsWhatItIsAsked) {
    engine::LogCapture log;
    LocalAnalyticsClient client;
    client.LogEvent("button_click_battle", {{"value", 2.5}});
    EXPECT_TRUE(log.Contains("[analytics] event button_click_battle value=2.5"));
}

TEST(AdvertisingTest, TestModeShowsNoInterstitialAndTheLocalClientHasNone) {
    engine::World world;
    engine::GameObject* go = world.CreateObject("services");
    auto* gm = go->AddComponent<GameManager>();
    auto* ads = go->AddComponent<AdvertisementManager>();
    auto* placement = go->AddComponent<AdsManager>();
    // Capturing begins before Init() so that the initialize and load lines both fall into it.
    engine::LogCapture log;
    ads->Init();
    placement->Init();
    EXPECT_TRUE(log.Contains("[ads] initialize"));
    EXPECT_TRUE(log.Contains("[ads] load interstitial"));
    EXPECT_FALSE(ads->IsLoadedInterstitial());

    int done = 0;
    gm->isTest = true;
    // Drops the lines of Init(), so the checks below see only what showing an advertisement logs.
    log.Clear();
    placement->ShowInterstitial("endgame", "claim", [&] { ++done; });
    // The callback has to run even though nothing was shown, because the caller continues the game
    // from it.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(log.Contains("[ads] show interstitial"));  // never asked in test mode

    gm->isTest = false;
    placement->ShowInterstitial("endgame", "claim", [&] { ++done; });
    EXPECT_EQ(done, 2);  // no advertisement: the game goes on at once
    EXPECT_TRUE(log.Contains("[ads] show interstitial: none available"));
    // Of the two strings passed, the first is kept as the location.
    EXPECT_EQ(ads->locationInterstitial, "endgame");
}

}  // namespace
}  // namespace game
