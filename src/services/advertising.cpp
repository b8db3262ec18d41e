/*
 * Drives the ad client and turns its callbacks into the success, failure and skip callbacks of the
 * placement layer. LoadAds has to come first: it reads the settings and initialises the client,
 * after which SetUpFormats registers the callbacks and starts the first loads. From there
 * interstitials and rewarded videos restock themselves, since a close, a failed display or a
 * failed load leads to another load. The close times kept here feed the cooldown checks, and
 * isReadyToShowOpenAppAds keeps an app-open advertisement from following directly on a full-screen
 * one.
 */
#include "services/advertising.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "services/analytics.h"
#include "services/analytics_names.h"
#include "services/deferred_call.h"
#include "services/house_ads.h"
#include "services/remote_config.h"
#include "services/service_settings.h"
#include "services/tracking_sender.h"

namespace game {

namespace {

using E = NollenEventName;
constexpr double kOneDay = 24 * 60 * 60;

// In the order of AdErrorCode, whose value is the index in AdErrorCodeName. A new code needs its
// name at the same position and a larger array size, as the lookup checks no bounds.
constexpr std::array<std::string_view, 8> kErrorNames = {
    "Unspecified", "NoFill", "NetworkError", "NetworkTimeout", "FullscreenAdAlreadyShowing",
    "FullscreenAdNotReady", "InvalidConfiguration", "DisplayFailed"};

// The SDK key is 86 letters, digits and underscores; a unit id is 16 lowercase hex digits.
bool LooksLikeKey(const std::string& s) {
    if (s.size() != 86) return false;
    // Bytes are read as unsigned because std::isalnum is undefined for negative values, which a
    // non-ASCII char can have.
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}
bool LooksLikeUnit(const std::string& s) {
    if (s.size() != 16) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string_view AdErrorCodeName(AdErrorCode code) {
    return kErrorNames[size_t(code)];
}

std::string_view AdsTypeName(AdsType type) {
    return type == AdsType::Rewarded ? "Rewarded" : "Intersititial";
}

// Of this class's own fields only the three cooldowns are copied. Unit ids, close times, pending
// callbacks and _isInit start afresh, so the copy needs its own LoadAds; the client and the bridge
// have a single owner each.
AdvertisementService::AdvertisementService(const AdvertisementService& other)
    : ComponentOf(other),
      minTimeToShowOpenAppAds(other.minTimeToShowOpenAppAds),
      minTimeToShowInterAfterInter(other.minTimeToShowInterAfterInter),
      minTimeToShowInterAfterReward(other.minTimeToShowInterAfterReward) {}

// The client is made on first use, so SetClient has to come before the first call that reaches
// here, or a HouseAdNetwork is built and set up instead.
AdClient& AdvertisementService::client() {
    if (!client_)
        client_ = std::make_unique<HouseAdNetwork>(*this, ServiceSettings::Of(world()).ads);
    return *client_;
}

double AdvertisementService::Now() const {
    return world().time().unscaledTime;
}

std::string AdvertisementService::Setting(const char* key) const {
    return world().prefs().GetString(key);
}

void AdvertisementService::Report(const char* event, const std::string& location,
                                  const std::string& buttonName) {
    if (BaseTracking* tracking = BaseTracking::Instance(world()))
        tracking->sender().EventAdsCheck(event, location, buttonName);
}

// The callback is moved out and emptied before it is called: a second event finds nothing to run,
// and a callback that stores a new one does not have it wiped on return.
void AdvertisementService::RunOnce(std::function<void()>& callback) {
    std::function<void()> call = std::move(callback);
    callback = nullptr;
    if (call) call();
}

// ---- start-up ----

void AdvertisementService::LoadAds() {
    // A second pass would register the callbacks again and create the banner twice.
    if (_isInit) return;
    _isInit = true;
    std::string key = Setting(kSdkKeySetting);
    interstitialUnit_ = Setting(kInterstitialUnitSetting);
    rewardedUnit_ = Setting(kRewardedUnitSetting);
    bannerUnit_ = Setting(kBannerUnitSetting);
    // The values are secrets: a malformed one is named by its setting, never shown.
    if (!key.empty() && !LooksLikeKey(key))
        engine::log::Warningf("The setting {} is not an ad SDK key", kSdkKeySetting);
    for (auto [name, unit] : {std::pair{kInterstitialUnitSetting, &interstitialUnit_},
                              std::pair{kRewardedUnitSetting, &rewardedUnit_},
                              std::pair{kBannerUnitSetting, &bannerUnit_}})
        if (!unit->empty() && !LooksLikeUnit(*unit))
            engine::log::Warningf("The setting {} is not an ad unit id", name);
    if (client().IsInitialized()) {
        SetUpFormats();
    } else {
        engine::Ref<AdvertisementService> self(this);
        client().Initialize(key, [self] {
            if (self) self->SetUpFormats();
        });
    }
    // Dating the last closes a day back lets the cooldowns pass from the start: with Now() at 5 s
    // the stored time is -86395, and the 86400 s between them exceed the default waits. Left at 0,
    // an interstitial at 5 s would be refused.
    lastTimeCloseReward = lastTimeCloseInter = lastTimeFromMinimize = Now() - kOneDay;
}

void AdvertisementService::SetUpFormats() {
    SetUpInterstitial();
    SetUpRewarded();
    SetUpBanner();
}

// Success hangs on revenuePaid and failure on displayFailed; displayed and hidden run no caller's
// callback.
void AdvertisementService::SetUpInterstitial() {
    engine::Ref<AdvertisementService> self(this);
    AdCallbacks cb;
    cb.loaded = [self](const std::string&) {
        if (!self) return;
        self->Report(E::AD_INTERSTITIAL_FILL, self->locationInterstitial,
                     self->buttonNameInterstitial);
        engine::log::Info("Interstitial loaded");
    };
    // A failed load does not reach interFail, which belongs to an interstitial being shown. Each
    // failure plans one more try 6 s of game time later, for as long as loads keep failing.
    cb.loadFailed = [self](const std::string&, AdErrorCode code) {
        if (!self) return;
        engine::log::Info("Interstitial failed to load with error code: " +
                          std::string(AdErrorCodeName(code)));
        self->Report(E::AD_RETRY, "InterAds", "");
        self->StartRoutine(CallAfterGameSeconds(kRetrySeconds, [self] {
            if (self) self->RequestInterstitial("", "");
        }));
    };
    cb.displayed = [](const std::string&) { engine::log::Info("Interstitial Displayed"); };
    cb.displayFailed = [self](const std::string&, AdErrorCode code) {
        if (!self) return;
        RunOnce(self->interFail);
        engine::log::Info("Interstitial failed to display with error code: " +
                          std::string(AdErrorCodeName(code)));
        self->RequestInterstitial("", "");
    };
    cb.hidden = [self](const std::string&) {
        if (!self) return;
        // The cooldown counts from the close, so the time spent watching does not use it up.
        self->lastTimeCloseInter = self->Now();
        engine::log::Info("Interstitial dismissed");
        self->RequestInterstitial("", "");
        self->Report(E::AD_INTERSTITIAL_CLOSED, self->locationInterstitial,
                     self->buttonNameInterstitial);
        engine::log::Infof("Interstitial closed; the next one waits at least {} s",
                           self->MinTimeToShowInterAfterInter());
    };
    cb.revenuePaid = [self](const std::string&) {
        if (!self) return;
        self->Report(E::AD_INTERSTITIAL_IMPRESS, self->locationInterstitial,
                     self->buttonNameInterstitial);
        RunOnce(self->interSuccess);
        engine::log::Info("Interstitial revenue paid");
    };
    client().SetCallbacks(AdFormat::Interstitial, std::move(cb));
    RequestInterstitial("", "");
}

// The outcome is settled over three callbacks: displayed clears _isAdsRewarded, rewardReceived
// sets it and pays, and hidden runs the skip callback only if it is still clear. This relies on
// the client reporting the reward before the close.
void AdvertisementService::SetUpRewarded() {
    engine::Ref<AdvertisementService> self(this);
    AdCallbacks cb;
    cb.loaded = [self](const std::string&) {
        if (!self) return;
        engine::log::Info("Rewarded ad loaded");
        self->Report(E::AD_RV_FILL, self->locationReward, self->buttonNameReward);
    };
    cb.loadFailed = [self](const std::string&, AdErrorCode code) {
        if (!self) return;
        engine::log::Info("Rewarded ad failed to load with error code: " +
                          std::string(AdErrorCodeName(code)));
        self->Report(E::AD_RETRY, "RewardAds", "");
        self->StartRoutine(CallAfterGameSeconds(kRetrySeconds, [self] {
            if (self) self->LoadRewardedAd();
        }));
    };
    cb.displayFailed = [self](const std::string&, AdErrorCode code) {
        if (!self) return;
        RunOnce(self->_failVideo);
        engine::log::Info("Rewarded ad failed to display with error code: " +
                          std::string(AdErrorCodeName(code)));
        self->LoadRewardedAd();
    };
    cb.displayed = [self](const std::string&) {
        if (!self) return;
        // Without this reset, the reward of the last video would hide a skip of this one.
        self->_isAdsRewarded = false;
        engine::log::Info("Rewarded ad displayed");
        self->Report(E::AD_RV_IMPRESS, self->locationReward, self->buttonNameReward);
    };
    cb.clicked = [](const std::string&) { engine::log::Info("Rewarded ad clicked"); };
    cb.rewardReceived = [self](const std::string&) {
        if (!self) return;
        engine::log::Info("Rewarded ad received reward");
        self->_isAdsRewarded = true;
        RunOnce(self->_finishVideo);
    };
    cb.hidden = [self](const std::string&) {
        if (!self) return;
        engine::log::Info("Rewarded ad dismissed");
        if (!self->_isAdsRewarded) RunOnce(self->_skipVideo);
        self->Report(E::AD_RV_CLOSED, self->locationReward, self->buttonNameReward);
        self->lastTimeCloseReward = self->Now();
        self->LoadRewardedAd();
    };
    cb.revenuePaid = [](const std::string&) { engine::log::Info("Rewarded ad revenue paid"); };
    client().SetCallbacks(AdFormat::Rewarded, std::move(cb));
    LoadRewardedAd();
}

void AdvertisementService::SetUpBanner() {
    engine::Ref<AdvertisementService> self(this);
    AdCallbacks cb;
    cb.loaded = [self](const std::string&) {
        if (!self) return;
        self->Report(E::AD_BANNER_FILL, "", "");
        engine::log::Info("Banner ad loaded");
    };
    cb.loadFailed = [](const std::string&, AdErrorCode code) {
        engine::log::Info("Banner ad failed to load with error code: " +
                          std::string(AdErrorCodeName(code)));
    };
    cb.clicked = [](const std::string&) { engine::log::Info("Banner ad clicked"); };
    cb.revenuePaid = [](const std::string&) { engine::log::Info("Banner ad revenue paid"); };
    client().SetCallbacks(AdFormat::Banner, std::move(cb));
    Report(E::AD_BANNER_REQUEST, "", "");
    Report(E::AD_BANNER_ELIGIBLE, "", "");
    // Created here once; LoadBanner and DestroyBanner then only show and hide it. A failed banner
    // load is logged, and this class does not retry it.
    client().CreateBanner(bannerUnit_);
    client().SetBannerBackgroundColor(bannerUnit_, engine::Color(0, 0, 0, 1));
}

// ---- cooldowns ----

float AdvertisementService::ParseCooldown(const std::string& text, float fallback) {
    float value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    // The number must use up the whole trimmed text: " 15 " gives 15, while "15s", "-5", "inf" and
    // blank text give the fallback. A leading plus sign is refused as well.
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value) || value < 0) return fallback;
    return value;
}

// Read from remote configuration on first use; until the fetch has ended the value is read
// again at each use, so values that arrive late still count. Afterwards it stays.
float AdvertisementService::Cooldown(float& cached, const char* key, float fallback) {
    // Negative means not read yet, since 0 is a valid cooldown. A setter called with 0 or more
    // therefore pins its value, and remote configuration is no longer asked.
    if (cached >= 0) return cached;
    float value = ParseCooldown(RemoteConfigHandler::GetData(world(), key), fallback);
    if (RemoteConfigHandler::IsDone(world())) cached = value;
    return value;
}

float AdvertisementService::MinTimeToShowOpenAppAds() {
    return Cooldown(minTimeToShowOpenAppAds, RemoteConfigKeys::TIME_APP_OPEN_ADS_COOLDOWN,
                    kDefaultOpenAppCooldown);
}
float AdvertisementService::MinTimeToShowInterAfterReward() {
    return Cooldown(minTimeToShowInterAfterReward, RemoteConfigKeys::TIME_REWARD_COOLDOWN,
                    kDefaultInterAfterReward);
}
float AdvertisementService::MinTimeToShowInterAfterInter() {
    return Cooldown(minTimeToShowInterAfterInter, RemoteConfigKeys::TIME_INTER_COOLDOWN,
                    kDefaultInterAfterInter);
}

// ---- interstitials ----

bool AdvertisementService::ShowInterstitial(std::function<void()> success,
                                            std::function<void()> failed) {
    engine::log::Info("Check show Inter");
    double now = Now();
    // Both waits must be over, and exactly reaching one is not enough. With the defaults of 30 and
    // 10, a video closed at 100 and an interstitial closed at 115 refuse a show at 126, 26 s after
    // the video, and allow it at 131.
    if (!(now - lastTimeCloseReward > MinTimeToShowInterAfterReward() &&
          now - lastTimeCloseInter > MinTimeToShowInterAfterInter()))
        return false;
    interSuccess = std::move(success);
    interFail = std::move(failed);
    if (!client().IsReady(AdFormat::Interstitial, interstitialUnit_)) return false;
    engine::log::Info("Show Inter");
    // A full-screen advertisement can itself pause the app. With the flag down, the next return
    // only raises it again instead of showing an app-open advertisement on top.
    isReadyToShowOpenAppAds = false;
    Report(E::AD_INTERSTITIAL_SHOW, locationInterstitial, buttonNameInterstitial);
    client().Show(AdFormat::Interstitial, interstitialUnit_);
    return true;
}

bool AdvertisementService::IsLoadedInterstitial() {
    // The question has a side effect: with nothing ready it starts a load, whose result can make a
    // later call answer true.
    if (!client().IsReady(AdFormat::Interstitial, interstitialUnit_)) RequestInterstitial("", "");
    return client().IsReady(AdFormat::Interstitial, interstitialUnit_);
}

void AdvertisementService::RequestInterstitial(const std::string& location,
                                               const std::string& buttonName) {
    // Empty labels, as in the automatic reloads, keep the stored ones, so fill and close reports
    // still name the last place given. The request report carries the labels just passed.
    if (!location.empty()) locationInterstitial = location;
    if (!buttonName.empty()) buttonNameInterstitial = buttonName;
    if (!client().IsInitialized() || client().IsReady(AdFormat::Interstitial, interstitialUnit_))
        return;  // before the set-up, the set-up itself asks for the first one
    Report(E::AD_INTERSTITIAL_REQUEST, location, buttonName);
    client().Load(AdFormat::Interstitial, interstitialUnit_);
}

// ---- rewarded videos ----

bool AdvertisementService::IsReadyVideo() {
    return client().IsReady(AdFormat::Rewarded, rewardedUnit_);
}

void AdvertisementService::ShowVideo(std::function<void()> finished, std::function<void()> failed,
                                     std::function<void()> skipped) {
    // These replace the callbacks of the video before. If no video is ready, ShowRewardedAd
    // returns and none of the three runs, so callers ask IsReadyVideo first.
    _finishVideo = std::move(finished);
    _failVideo = std::move(failed);
    _skipVideo = std::move(skipped);
    ShowRewardedAd();
}

void AdvertisementService::ShowRewardedAd() {
    if (!client().IsReady(AdFormat::Rewarded, rewardedUnit_)) return;
    isReadyToShowOpenAppAds = false;
    client().Show(AdFormat::Rewarded, rewardedUnit_);
}

// Unlike RequestInterstitial, this loads without asking whether a video is ready; this class calls
// it at set-up and once the last video has closed or failed.
void AdvertisementService::LoadRewardedAd() {
    Report(E::AD_RV_REQUEST, "", "");
    client().Load(AdFormat::Rewarded, rewardedUnit_);
}

// ---- banner ----

void AdvertisementService::LoadBanner() {
    Report(E::AD_BANNER_IMPRESS, "", "");
    client().ShowBanner(bannerUnit_);
}

void AdvertisementService::DestroyBanner() {
    Report(E::AD_BANNER_CLOSED, "", "");
    // The banner is hidden but kept, so LoadBanner can show it again.
    client().HideBanner(bannerUnit_);
}

// ---- app-open advertisements (only where the native bridge exists) ----

void AdvertisementService::OnApplicationPause(bool paused) {
    if (paused) {
        if (isReadyToShowOpenAppAds) lastTimeFromMinimize = Now();
        return;
    }
    // The flag starts down, so the first return only raises it. From then on a pause notes the
    // time: left at 200 and back at 212, the 12 s exceed the default 10 and the advertisement may
    // show; back at 208 it does not.
    if (isReadyToShowOpenAppAds)
        ShowAppOpenAds();
    else
        isReadyToShowOpenAppAds = true;
}

void AdvertisementService::ShowAppOpenAds() {
    if (!sfBridgeJC) return;
    if (!(Now() - lastTimeFromMinimize > MinTimeToShowOpenAppAds())) return;
    Report(E::AD_OAA_IMPRESS, "", "");
    sfBridgeJC->showAppOpenAds();
}

bool AdvertisementService::isReadyAppOpenAds() {
    if (!sfBridgeJC) return false;
    engine::log::Info("isReadyAppOpenAds");
    return sfBridgeJC->isReadyAppOpenAds();
}

}  // namespace game
