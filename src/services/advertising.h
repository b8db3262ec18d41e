#pragma once
// Advertising: AdvertisementManager is the advertisement service as the game's placement layer
// (AdsManager) sees it, and AdvertisementService its implementation: it drives the ad-mediation
// client (ad_client.h), keeps the cooldowns between advertisements, and turns the client's
// callbacks into the caller's "finished", "failed" and "skipped" callbacks. Every step is
// reported to analytics. The cooldowns come from remote configuration and run on the engine's
// unscaled monotonic time. The ad key and unit ids are preference-store settings.
#include <functional>
#include <memory>
#include <string>

#include "platform/routine.h"
#include "runtime/singleton.h"
#include "services/ad_client.h"

namespace game {

enum class AdsType { Rewarded = 0, Intersititial = 1 };
std::string_view AdsTypeName(AdsType type);

// The native side of app-open advertisements (there is one only on phones).
class AppOpenBridge {
public:
    virtual ~AppOpenBridge() = default;
    virtual bool isReadyAppOpenAds() = 0;
    virtual void showAppOpenAds() = 0;
};

class AdvertisementManager : public SingletonMonoDontDestroy<AdvertisementManager> {
public:
    struct ADS_PLACE {
        static constexpr const char* REWARDED_VIDEO = "rewardedVideo";
        static constexpr const char* ADS_ENDGAME = "ads_endgame";
        static constexpr const char* ADS_POWER_UP = "ads_power_up";
        static constexpr const char* ADS_REVIVE = "ads_revive";
    };

    virtual bool TestMode() const { return testMode_; }
    virtual void SetTestMode(bool on) { testMode_ = on; }
    virtual bool IsReadyVideo() = 0;
    virtual bool IsLoadedInterstitial() = 0;
    virtual void Init() = 0;
    virtual void ShowVideo(std::function<void()> finished, std::function<void()> failed,
                           std::function<void()> skipped) = 0;
    virtual void RequestInterstitial(const std::string& location, const std::string& buttonName) = 0;
    // True when an interstitial was really put on screen (not blocked by a cooldown, not
    // missing); only then will one of the two callbacks run.
    virtual bool ShowInterstitial(std::function<void()> success, std::function<void()> failed) = 0;
    virtual void LoadAds() = 0;
    virtual void LoadBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void ShowAppOpenAds() = 0;
    virtual bool isReadyAppOpenAds() = 0;

    std::string locationInterstitial, buttonNameInterstitial;
    std::string locationReward, buttonNameReward;

private:
    bool testMode_ = false;
};

class AdvertisementService : public engine::ComponentOf<AdvertisementService, AdvertisementManager> {
public:
    // The preference-store keys of the vendor connection's secrets.
    static constexpr const char* kSdkKeySetting = "AdsSdkKey";
    static constexpr const char* kInterstitialUnitSetting = "AdsInterstitialUnitId";
    static constexpr const char* kRewardedUnitSetting = "AdsRewardedUnitId";
    static constexpr const char* kBannerUnitSetting = "AdsBannerUnitId";
    static constexpr float kRetrySeconds = 6;  // game time before a failed load is retried
    static constexpr float kDefaultOpenAppCooldown = 10, kDefaultInterAfterReward = 30,
                           kDefaultInterAfterInter = 10;

    AdvertisementService() = default;
    AdvertisementService(const AdvertisementService& other);  // a copy starts without a client

    // ---- AdvertisementManager ----
    bool IsReadyVideo() override;
    bool IsLoadedInterstitial() override;
    void Init() override {}
    void ShowVideo(std::function<void()> finished, std::function<void()> failed,
                   std::function<void()> skipped) override;
    void RequestInterstitial(const std::string& location, const std::string& buttonName) override;
    bool ShowInterstitial(std::function<void()> success, std::function<void()> failed) override;
    void LoadAds() override;
    void LoadBanner() override;
    void DestroyBanner() override;
    void ShowAppOpenAds() override;
    bool isReadyAppOpenAds() override;

    void LoadRewardedAd();
    void ShowRewardedAd();

    // ---- cooldowns (seconds), from remote configuration ----
    float MinTimeToShowOpenAppAds();
    float MinTimeToShowInterAfterReward();
    float MinTimeToShowInterAfterInter();
    void SetMinTimeToShowOpenAppAds(float s) { minTimeToShowOpenAppAds = s; }
    void SetMinTimeToShowInterAfterReward(float s) { minTimeToShowInterAfterReward = s; }
    void SetMinTimeToShowInterAfterInter(float s) { minTimeToShowInterAfterInter = s; }
    // A remote value as a cooldown: a finite number of at least 0, else `fallback`.
    static float ParseCooldown(const std::string& text, float fallback);

    // ---- the client ----
    void SetClient(std::unique_ptr<AdClient> client) { client_ = std::move(client); }
    AdClient& client();
    void SetAppOpenBridge(std::unique_ptr<AppOpenBridge> bridge) { sfBridgeJC = std::move(bridge); }

    void OnApplicationPause(bool paused) override;

    // ---- state ----
    float minTimeToShowOpenAppAds = -1;  // -1: not read yet
    float minTimeToShowInterAfterInter = -1;
    float minTimeToShowInterAfterReward = -1;
    std::function<void()> _finishVideo, _skipVideo, _failVideo;
    std::function<void()> interSuccess, interFail;
    double lastTimeCloseReward = 0;  // unscaled seconds; set by LoadAds
    double lastTimeCloseInter = 0;
    double lastTimeFromMinimize = 0;
    bool isReadyToShowOpenAppAds = false;
    std::unique_ptr<AppOpenBridge> sfBridgeJC;  // none off the phone
    bool _isInit = false;
    bool _isAdsRewarded = false;

private:
    void SetUpInterstitial();
    void SetUpRewarded();
    void SetUpBanner();
    void SetUpFormats();
    float Cooldown(float& cached, const char* key, float fallback);
    void Report(const char* event, const std::string& location, const std::string& buttonName);
    double Now() const;
    std::string Setting(const char* key) const;
    static void RunOnce(std::function<void()>& callback);

    std::unique_ptr<AdClient> client_;
    std::string interstitialUnit_, rewardedUnit_, bannerUnit_;
};

}  // namespace game
