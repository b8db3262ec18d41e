#pragma once
// AdsManager: the advertisement layer the game talks to. It decides whether an advertisement
// may be shown at all (test mode, the short block on interstitials after a rewarded video),
// labels each request with a location and a button name for analytics, counts watched
// advertisements in the player profile, and answers the game one frame after the service
// answered it (never inside the service's own callback).
#include <functional>
#include <string>

#include "platform/routine.h"
#include "runtime/singleton.h"

namespace game {

class AdvertisementManager;
class DataCreatePlayer;

class AdsManager : public engine::ComponentOf<AdsManager, SingletonMonoDontDestroy<AdsManager>> {
public:
    static constexpr float kInterstitialBlockSeconds = 10;  // real time after a rewarded video

    // Whether the app runs in test mode (the game manager's flag, connected by the app).
    static inline std::function<bool(engine::World&)> isTestMode;
    // The player profile whose advertisement counts grow (connected by the app).
    static inline std::function<DataCreatePlayer*(engine::World&)> profile;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override { v("testMode", testMode); }

    // Requests the first interstitial (once).
    void Init();
    void RequestInterstitial(const std::string& location, const std::string& buttonName);
    // True when an interstitial was put on screen.
    bool ShowInterstitialAds(const std::string& location, const std::string& buttonName);
    // Whether a rewarded video can be shown (always in test mode, which pays at once).
    bool HaveAds();
    // `finishVideo` is the reward; `failedVideo` runs when the video fails or is skipped.
    void ShowRewardVideo(const std::string& location, const std::string& buttonName,
                         std::function<void()> finishVideo, std::function<void()> failedVideo,
                         std::function<void()> skippedVideo = {});
    void LoadBannerAds();
    void DestroyBannerAds();
    void ShowAppOpenAds();
    void OnOpenAppAdsRequest(const std::string& f);
    void OnOpenAppAdsFill(const std::string& f);
    void OnOpenAppAdsClosed(const std::string& f);
    void ClearAction();

    bool initialized() const { return initialized_; }

    std::function<void()> finishAds, failedAds, skipAds;
    engine::RoutineHandle IDelayInterstitialAds;
    bool CanWatchInterstitialAds = true;
    bool testMode = false;

private:
    AdvertisementManager* Service();
    bool IsTest();
    DataCreatePlayer* Profile();
    void Report(const char* event, const std::string& location, const std::string& buttonName);
    // After a counted advertisement: the 10th and the 20th are reported.
    void EvaluateMilestones();
    void BlockInterstitials();
    enum class Answer { Success, Failure, Skip };
    // Runs the stored callback once, after the last frame's length of game time.
    void Deferred(Answer answer);

    bool initialized_ = false;
};

}  // namespace game
