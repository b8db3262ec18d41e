// The advertisement flows driven through a scripted mediation client: each case is a sequence
// of the client's callbacks and what the game and analytics must see after it.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "scripted_services.h"

namespace game {
namespace {

using testing::ServiceWorld;

// Advertisement calls go through a fake client that shows nothing by itself: a test asks for an
// ad, fires the client's callbacks by name, and lets frames or seconds pass. Results are then read
// from the recorded client calls, the analytics events, the profile's counts and the game's own
// callbacks. Rewarded flows are table-driven, while retries, cooldowns, milestones, banners and
// start-up have their own cases. Order matters, because answers to the game arrive in a later
// frame and the time limits depend on whether game time or real time is running.
struct RewardedCase {
    const char* name;
    std::vector<std::string> callbacks;  // fired after the video was shown
    AdErrorCode code;
    int finished, failed;
    std::vector<std::string> reported;  // ad_rv_* events after ad_rv_eligible, in order
    bool reloaded;                      // a new video was asked for
    int rvCount;
};

class RewardedFlow : public ::testing::TestWithParam<RewardedCase> {};

TEST_P(RewardedFlow, CallbacksReachTheGameOnceAFrameLater) {
    const RewardedCase& c = GetParam();
    ServiceWorld s;
    s.StartAll();
    int finished = 0, failed = 0;
    s.placement->ShowRewardVideo("ads_endgame", "endgame_watch_ads_button", [&] { ++finished; },
                                 [&] { ++failed; });
    // The exact comparison also shows that StartAll leaves the call list empty, so a later "load
    // rv" must come from the callbacks.
    ASSERT_EQ(s.adCalls, (std::vector<std::string>{"show rv"}));
    for (const std::string& cb : c.callbacks) s.ads->Fire(AdFormat::Rewarded, cb, c.code);
    // The callbacks have all been fired by now, yet neither answer has run; delivery waits for the
    // frames below.
    EXPECT_EQ(finished + failed, 0) << "never inside the client's callback";
    s.Frames(3);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(failed, c.failed);
    std::vector<std::string> rv;
    // Click and eligible events come from the request and not from the callbacks, so they are left
    // out. Parameters are cut off at the bracket; a name without one stays whole, since find then
    // returns npos.
    for (const std::string& e : s.events)
        if (e.rfind("ad_rv_", 0) == 0 && e.rfind("ad_rv_click", 0) != 0 &&
            e.rfind("ad_rv_eligible", 0) != 0)
            rv.push_back(e.substr(0, e.find('(')));
    EXPECT_EQ(rv, c.reported);
    EXPECT_EQ(s.events.front(), "ad_rv_click(location=ads_endgame,button_name=endgame_watch_ads_button)");
    bool reloaded = std::count(s.adCalls.begin(), s.adCalls.end(), "load rv") > 0;
    EXPECT_EQ(reloaded, c.reloaded);
    EXPECT_EQ(s.profile.NumberAds(), c.rvCount);
    // More frames without new callbacks would expose an answer left in the queue and run again.
    s.Frames(3);
    EXPECT_EQ(finished, c.finished) << "each answer runs once";
}

// The reward callback decides the outcome: with it, closing the video gives success and a count of
// 1; without it, closing gives a skip, the failure answer and a count of 0. A video that failed to
// display reports neither impress nor closed. All three rows load a new one. The last argument
// turns the row's name into the test's name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RewardedFlow,
    ::testing::Values(
        RewardedCase{"Watched", {"displayed", "revenue", "reward", "hidden"}, AdErrorCode::NoFill,
                     1, 0, {"ad_rv_impress", "ad_rv_closed", "ad_rv_request", "ad_rv_success"},
                     true, 1},
        RewardedCase{"Skipped", {"displayed", "hidden"}, AdErrorCode::NoFill, 0, 1,
                     {"ad_rv_impress", "ad_rv_closed", "ad_rv_request", "ad_rv_skip"}, true, 0},
        RewardedCase{"DisplayFailed", {"displayFailed"}, AdErrorCode::DisplayFailed, 0, 1,
                     {"ad_rv_request", "ad_rv_fail"}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RewardedVideo, NothingReadyOnlyReportsTheClick) {
    ServiceWorld s;
    s.StartAll();
    s.ads->ready[AdFormat::Rewarded] = false;
    // Both callbacks raise the same counter, so 0 proves that neither ran: a caller gets no answer
    // at all when no video is ready.
    int calls = 0;
    s.placement->ShowRewardVideo("shop", "b", [&] { ++calls; }, [&] { ++calls; });
    s.Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.events, (std::vector<std::string>{"ad_rv_click(location=shop,button_name=b)"}));
    EXPECT_TRUE(s.adCalls.empty());
}

TEST(RewardedVideo, ALoadFailureIsRetriedAfterSixSecondsOfGameTime) {
    engine::LogCapture log;
    ServiceWorld s;
    s.StartAll();
    s.ads->ready[AdFormat::Rewarded] = false;
    s.ads->Fire(AdFormat::Rewarded, "loadFailed", AdErrorCode::NoFill);
    EXPECT_TRUE(log.Contains("Rewarded ad failed to load with error code: NoFill"));
    EXPECT_EQ(s.events.back(), "ad_retry(location=RewardAds,button_name=)");
    s.world.SetTimeScale(0);  // a paused game does not retry
    s.Wait(10);
    EXPECT_TRUE(s.adCalls.empty());
    s.world.SetTimeScale(1);
    // The ten paused seconds added nothing to the delay: 5.5 s of game time is still short of six,
    // and one second more makes 6.5 and triggers the load.
    s.Wait(5.5);
    EXPECT_TRUE(s.adCalls.empty());
    s.Wait(1);
    EXPECT_EQ(s.adCalls, (std::vector<std::string>{"load rv"}));
}

TEST(RewardedVideo, AWatchedVideoBlocksInterstitialsForTenRealSeconds) {
    ServiceWorld s;
    s.StartAll();
    s.service->SetMinTimeToShowInterAfterReward(0);  // only the block is tested here
    s.placement->ShowRewardVideo("a", "b", [] {}, [] {});
    for (const char* cb : {"displayed", "reward", "hidden"}) s.ads->Fire(AdFormat::Rewarded, cb);
    s.Frames(2);
    s.ads->Fire(AdFormat::Interstitial, "loaded");
    s.world.SetTimeScale(0);  // real time, whatever the game's time does
    // About 9.5 s after the video closed, the ten-second block still holds; the next wait brings
    // it to about 10.5 s and the interstitial may show.
    s.Wait(9.5);
    EXPECT_FALSE(s.placement->ShowInterstitialAds("ads_endgame", "claim"));
    s.Wait(1);
    EXPECT_TRUE(s.placement->ShowInterstitialAds("ads_endgame", "claim"));
}

TEST(RewardedVideo, TestModePaysAtOnceAndShowsNothing) {
    ServiceWorld s;
    s.StartAll();
    s.testMode = true;
    s.ads->ready[AdFormat::Rewarded] = false;
    int finished = 0;
    s.placement->ShowRewardVideo("a", "b", [&] { ++finished; }, [] {});
    // No frame has run, so test mode answers inside the call itself, unlike the normal flow, and
    // does so although no video is ready.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(s.adCalls.empty());
    EXPECT_FALSE(s.placement->ShowInterstitialAds("a", "b"));
}

TEST(Interstitial, CountsOnlyWhenShownAndSucceedsAtTheRevenue) {
    ServiceWorld s;
    s.StartAll();
    ASSERT_TRUE(s.placement->ShowInterstitialAds("ads_endgame", "claim"));
    EXPECT_EQ(s.adCalls, (std::vector<std::string>{"show inter"}));
    // The impression is reported by the show request, before the client has confirmed a display.
    // The text must match the reported string letter for letter, spelling included.
    EXPECT_EQ(s.Count("ads_impression(ad_type=Intersititial,ad_location=Battle)"), 1);
    for (const char* cb : {"displayed", "revenue", "hidden"}) s.ads->Fire(AdFormat::Interstitial, cb);
    s.Frames(2);
    EXPECT_EQ(s.profile.InterstititialAdsCount(), 1);
    EXPECT_EQ(s.Count("ad_interstitial_success(location=ads_endgame,button_name=claim)"), 1);
    EXPECT_EQ(s.Count("ad_interstitial_closed"), 1);

    // Five seconds after the close (cooldown 10) the next one is blocked: no show, no impression.
    // The cooldown counts real seconds, also while the game's time stands still.
    s.ads->Fire(AdFormat::Interstitial, "loaded");
    // Clearing both records makes the checks below speak for the blocked attempt alone; the first
    // show already left an impression and a client call.
    s.events.clear();
    s.adCalls.clear();
    s.world.SetTimeScale(0);
    s.Wait(5);
    EXPECT_FALSE(s.placement->ShowInterstitialAds("ads_endgame", "claim"));
    EXPECT_TRUE(s.adCalls.empty());
    EXPECT_EQ(s.Count("ads_impression"), 0);
    // Together with the five seconds before, this makes 10.5 s since the close, just past the
    // cooldown of 10.
    s.Wait(5.5);
    EXPECT_TRUE(s.placement->ShowInterstitialAds("ads_endgame", "claim"));
}

TEST(Interstitial, ADisplayFailureAnswersTheFailureAndLoadsAgain) {
    engine::LogCapture log;
    ServiceWorld s;
    s.StartAll();
    ASSERT_TRUE(s.placement->ShowInterstitialAds("ads_endgame", "claim"));
    s.ads->Fire(AdFormat::Interstitial, "displayFailed", AdErrorCode::FullscreenAdAlreadyShowing);
    s.Frames(2);
    EXPECT_TRUE(log.Contains(
        "Interstitial failed to display with error code: FullscreenAdAlreadyShowing"));
    EXPECT_EQ(s.Count("ad_interstitial_fail(location=ads_endgame,button_name=claim)"), 1);
    EXPECT_EQ(s.adCalls.back(), "load inter");
    // The show request returned true, but nothing was displayed, so the count stays at 0.
    EXPECT_EQ(s.profile.InterstititialAdsCount(), 0);
}

TEST(Interstitial, ALoadFailureIsRetried) {
    ServiceWorld s;
    s.StartAll();
    s.ads->ready[AdFormat::Interstitial] = false;
    s.ads->Fire(AdFormat::Interstitial, "loadFailed", AdErrorCode::NetworkTimeout);
    EXPECT_EQ(s.events.back(), "ad_retry(location=InterAds,button_name=)");
    s.Wait(6.2);
    // The list holds one entry after 6.2 s, so the failure led to a single retry, and that for the
    // interstitial format.
    EXPECT_EQ(s.adCalls, (std::vector<std::string>{"load inter"}));
}

// The 10th and the 20th counted advertisement are reported once each, after the count rose.
TEST(Milestones, ReportedOnceAfterTheCountRises) {
    ServiceWorld s;
    s.StartAll();
    // The milestone runs on the sum of both counts: 5 rewarded and 4 interstitials make 9, so the
    // next watched video is the 10th.
    s.profile.numberAds = 5;
    s.profile.interstitialAds = 4;
    auto watch = [&] {
        // The video is made ready again before each round, because a request with none ready would
        // show nothing and leave the count where it is.
        s.ads->ready[AdFormat::Rewarded] = true;
        s.placement->ShowRewardVideo("a", "b", [] {}, [] {});
        for (const char* cb : {"displayed", "reward", "hidden"}) s.ads->Fire(AdFormat::Rewarded, cb);
        s.Frames(2);
    };
    watch();  // the 10th
    EXPECT_EQ(s.Count("ads_complete_10"), 1);
    watch();  // the 11th
    EXPECT_EQ(s.Count("ads_complete_10"), 1);
    // Two videos have brought the sum to 11, and nine more make 20. The profile then holds 5 + 11
    // = 16 rewarded ads beside the 4 interstitials.
    for (int i = 0; i < 9; ++i) watch();
    EXPECT_EQ(s.Count("ads_complete_20"), 1);
    EXPECT_EQ(s.profile.NumberAds(), 16);
}

// A shown interstitial that was blocked by its cooldown must not reach the milestone either.
TEST(Milestones, ABlockedInterstitialDoesNotCount) {
    ServiceWorld s;
    s.StartAll();
    // Nine is one short of the milestone, so a blocked request that was counted by mistake would
    // show up at once as a report.
    s.profile.interstitialAds = 9;
    s.service->lastTimeCloseInter = s.world.time().unscaledTime;  // just closed one
    EXPECT_FALSE(s.placement->ShowInterstitialAds("a", "b"));
    s.Frames(2);
    EXPECT_EQ(s.Count("ads_complete_10"), 0);
    EXPECT_EQ(s.profile.InterstititialAdsCount(), 9);
}

TEST(Banner, ReportsAndShowsAndHides) {
    ServiceWorld s;
    s.StartAll();
    s.placement->LoadBannerAds();
    s.placement->DestroyBannerAds();
    // No client callback is fired here, so the calls and both reports come straight from the two
    // placement methods.
    EXPECT_EQ(s.adCalls, (std::vector<std::string>{"show banner", "hide banner"}));
    EXPECT_EQ(s.Count("ad_banner_impress"), 1);
    EXPECT_EQ(s.Count("ad_banner_closed"), 1);
}

TEST(StartUp, FormatsAreSetUpOnceTheSdkIsInitialised) {
    ServiceWorld s;
    // The start is done by hand instead of through StartAll, so that the client calls made on the
    // way can be seen in order.
    s.tracking->Init();
    s.analytics->Answer(DependencyStatus::Available);
    s.service->LoadAds();
    s.service->LoadAds();  // once only
    // Two LoadAds calls give one init, and no format is loaded until the client reports that it
    // has finished.
    EXPECT_EQ(s.adCalls, (std::vector<std::string>{"init"}));
    s.ads->FinishInit();
    EXPECT_EQ(s.adCalls, (std::vector<std::string>{"init", "load inter", "load rv", "create banner"}));
    std::vector<std::string> names;
    for (const std::string& e : s.events) names.push_back(e.substr(0, e.find('(')));
    // The requests follow the order of the client calls: interstitial, rewarded, banner. The
    // banner adds an eligible event, giving four events for three calls.
    EXPECT_EQ(names, (std::vector<std::string>{"ad_interstitial_request", "ad_rv_request",
                                               "ad_banner_request", "ad_banner_eligible"}));
}

}  // namespace
}  // namespace game
