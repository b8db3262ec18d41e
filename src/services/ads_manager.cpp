/*
 * Checks and reports each advertisement request, then passes it to the service with callbacks that
 * come back through Deferred. ShowInterstitialAds and ShowRewardVideo share finishAds and
 * failedAds, so one advertisement is followed at a time and a new request replaces the handlers of
 * the one before. When the service answers, Deferred waits a little game time, empties the
 * handlers and runs the matching one, which reports the result, counts a success in the profile
 * and checks the milestones.
 */
#include "services/ads_manager.h"

#include <algorithm>

#include "platform/world.h"
#include "profile/data_create_player.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "services/analytics_names.h"
#include "services/deferred_call.h"
#include "services/tracking_sender.h"

namespace game {

namespace {
using E = NollenEventName;
}  // namespace

AdvertisementManager* AdsManager::Service() {
    return AdvertisementManager::Instance(world());
}

bool AdsManager::IsTest() {
    return isTestMode && isTestMode(world());
}

DataCreatePlayer* AdsManager::Profile() {
    return profile ? profile(world()) : nullptr;
}

void AdsManager::Report(const char* event, const std::string& location,
                        const std::string& buttonName) {
    if (BaseTracking* tracking = BaseTracking::Instance(world()))
        tracking->sender().EventAdsCheck(event, location, buttonName);
}

// Hands this component's own testMode field to the service. IsTest reads the separate isTestMode
// hook, so the two can differ.
void AdsManager::Start() {
    if (AdvertisementManager* service = Service()) service->SetTestMode(testMode);
}

void AdsManager::Init() {
    if (initialized_) return;
    initialized_ = true;
    // Empty labels leave the service's stored ones as they are. Before the client is initialised
    // the service skips this request, and its own set-up loads the first interstitial.
    RequestInterstitial("", "");
}

void AdsManager::RequestInterstitial(const std::string& location, const std::string& buttonName) {
    if (AdvertisementManager* service = Service()) service->RequestInterstitial(location, buttonName);
}

// The Part's version counted an interstitial as shown (impression, milestones) whenever one
// was loaded, also when a cooldown kept it off the screen. Only an interstitial really shown
// counts here, and the milestones follow the count once it has risen.
bool AdsManager::ShowInterstitialAds(const std::string& location, const std::string& buttonName) {
    AdvertisementManager* service = Service();
    // These refusals come before the handlers are replaced, so they leave an advertisement still
    // waiting for its answer untouched.
    if (!CanWatchInterstitialAds || IsTest() || !service) return false;
    engine::Ref<AdsManager> self(this);
    finishAds = [self, location, buttonName] {
        if (!self) return;
        self->Report(E::AD_INTERSTITIAL_SUCCESS, location, buttonName);
        if (DataCreatePlayer* p = self->Profile()) {
            p->SetInterstititialAdsCount(p->InterstititialAdsCount() + 1);
            self->EvaluateMilestones();
        }
    };
    failedAds = [self, location, buttonName] {
        if (self) self->Report(E::AD_INTERSTITIAL_FAIL, location, buttonName);
    };
    Report(E::AD_INTERSTITIAL_ELIGIBLE, location, buttonName);
    // The service labels its own show, impression and close reports with these, so they must be
    // set before ShowInterstitial.
    service->locationInterstitial = location;
    service->buttonNameInterstitial = buttonName;
    bool shown = service->ShowInterstitial([self] { if (self) self->Deferred(Answer::Success); },
                                           [self] { if (self) self->Deferred(Answer::Failure); });
    if (!shown) return false;
    if (BaseTracking* tracking = BaseTracking::Instance(world()))
        tracking->sender().EventAdsImpression("show", std::string(AdsTypeName(AdsType::Intersititial)),
                                              "Battle", true);
    return true;
}

bool AdsManager::HaveAds() {
    if (IsTest()) return true;
    AdvertisementManager* service = Service();
    return service && service->IsReadyVideo();
}

void AdsManager::ShowRewardVideo(const std::string& location, const std::string& buttonName,
                                 std::function<void()> finishVideo,
                                 std::function<void()> failedVideo, std::function<void()>) {
    Report(E::AD_RV_CLICK, location, buttonName);
    // Without a video neither callback runs, so a caller that waits for an answer checks HaveAds
    // first. The click is reported either way.
    if (!HaveAds()) return;
    engine::Ref<AdsManager> self(this);
    finishAds = [self, location, buttonName, finishVideo] {
        // The reward is paid before anything else, so it does not depend on the profile or on this
        // component outliving the call.
        if (finishVideo) finishVideo();
        if (!self) return;
        self->BlockInterstitials();
        if (DataCreatePlayer* p = self->Profile()) {
            p->SetNumberAds(p->NumberAds() + 1);
            self->EvaluateMilestones();
        }
        self->Report(E::AD_RV_SUCCESS, location, buttonName);
    };
    // The Part's failure handler only reported; a caller waiting for its video never heard
    // of a video that failed to display. It hears now, as it does of a skipped one.
    failedAds = [self, location, buttonName, failedVideo] {
        if (self) self->Report(E::AD_RV_FAIL, location, buttonName);
        if (failedVideo) failedVideo();
    };
    skipAds = [self, location, buttonName, failedVideo] {
        if (self) self->Report(E::AD_RV_SKIP, location, buttonName);
        if (failedVideo) failedVideo();
    };
    Report(E::AD_RV_ELIGIBLE, location, buttonName);
    AdvertisementManager* service = Service();
    if (service) {
        service->locationReward = location;
        service->buttonNameReward = buttonName;
    }
    if (IsTest()) {  // test mode pays at once and shows nothing
        // This bypasses finishAds: the reward runs inside this call, nothing is counted, and
        // interstitials are not blocked.
        if (finishVideo) finishVideo();
        return;
    }
    if (!service) return;
    service->ShowVideo([self] { if (self) self->Deferred(Answer::Success); },
                       [self] { if (self) self->Deferred(Answer::Failure); },
                       [self] { if (self) self->Deferred(Answer::Skip); });
}

// Each finished video restarts the wait instead of adding to it: with videos finished at 0 s and 6
// s, the first routine is stopped and interstitials come back at 16 s, not at 10 s.
void AdsManager::BlockInterstitials() {
    CanWatchInterstitialAds = false;
    if (IDelayInterstitialAds) StopRoutine(IDelayInterstitialAds);
    engine::Ref<AdsManager> self(this);
    IDelayInterstitialAds = StartRoutine(CallAfterRealSeconds(kInterstitialBlockSeconds, [self] {
        if (!self) return;
        self->CanWatchInterstitialAds = true;
        self->IDelayInterstitialAds = {};
    }));
}

void AdsManager::EvaluateMilestones() {
    DataCreatePlayer* p = Profile();
    if (!p) return;
    // Both kinds count together: 7 interstitials and 3 videos make 10. The equality tests report a
    // milestone once because the callers raise one counter by one before each call; at 11 nothing
    // is sent.
    int total = p->InterstititialAdsCount() + p->NumberAds();
    BaseTracking* tracking = BaseTracking::Instance(world());
    if (!tracking) return;
    if (total == 10) tracking->sender().AdsComplete10();
    if (total == 20) tracking->sender().AdsComplete20();
}

// Waiting the last frame's length of game time keeps the answer back while the game is paused.
void AdsManager::Deferred(Answer answer) {
    engine::Ref<AdsManager> self(this);
    // The floor keeps the wait above zero when the last frame had no game time: max(0, 0.0001)
    // gives 0.0001 s.
    float wait = std::max(world().time().deltaTime, 1e-4f);
    StartRoutine(CallAfterGameSeconds(wait, [self, answer] {
        if (!self) return;
        std::function<void()>& stored = answer == Answer::Success   ? self->finishAds
                                        : answer == Answer::Failure ? self->failedAds
                                                                    : self->skipAds;
        // The handler is taken out and all three are emptied before it runs, because it may ask
        // for another advertisement at once. Clearing afterwards would wipe the handlers which
        // that request has just stored.
        std::function<void()> call = std::move(stored);
        self->ClearAction();
        if (call) call();
    }));
}

void AdsManager::ClearAction() {
    finishAds = failedAds = skipAds = nullptr;
}

void AdsManager::LoadBannerAds() {
    if (AdvertisementManager* service = Service()) service->LoadBanner();
}

void AdsManager::DestroyBannerAds() {
    if (AdvertisementManager* service = Service()) service->DestroyBanner();
}

void AdsManager::ShowAppOpenAds() {
    if (AdvertisementManager* service = Service()) service->ShowAppOpenAds();
}

// One notification yields both the eligible and the request report; the string passed in is not
// used.
void AdsManager::OnOpenAppAdsRequest(const std::string&) {
    Report(E::AD_OAA_ELIGIBLE, "", "");
    Report(E::AD_OAA_REQUEST, "", "");
}

void AdsManager::OnOpenAppAdsFill(const std::string&) {
    Report(E::AD_OAA_FILL, "", "");
}

void AdsManager::OnOpenAppAdsClosed(const std::string&) {
    Report(E::AD_OAA_CLOSED, "", "");
}

}  // namespace game
