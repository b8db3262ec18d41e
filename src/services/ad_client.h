#pragma once
// AdClient: the ad-mediation service as the advertisement service sees it: initialise with the
// SDK key, then per ad unit load, ask whether one is ready, and show; a banner is created once,
// then shown and hidden. What happens to each format is told through its callbacks, always on
// the main thread and never inside the call that caused it.
#include <functional>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace game {

enum class AdFormat { Interstitial, Rewarded, Banner };

enum class AdErrorCode {
    Unspecified,
    NoFill,
    NetworkError,
    NetworkTimeout,
    FullscreenAdAlreadyShowing,
    FullscreenAdNotReady,
    InvalidConfiguration,
    DisplayFailed,
};
std::string_view AdErrorCodeName(AdErrorCode code);

// One format's callbacks; each receives the ad unit id. rewardReceived is for rewarded videos.
struct AdCallbacks {
    using Unit = std::function<void(const std::string&)>;
    using Error = std::function<void(const std::string&, AdErrorCode)>;
    Unit loaded;
    Error loadFailed;
    Unit displayed;
    Error displayFailed;
    Unit hidden;
    Unit clicked;
    Unit revenuePaid;
    Unit rewardReceived;
};

class AdClient {
public:
    virtual ~AdClient() = default;
    virtual void Initialize(const std::string& sdkKey, std::function<void()> initialized) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetCallbacks(AdFormat format, AdCallbacks callbacks) = 0;
    // Interstitials and rewarded videos.
    virtual void Load(AdFormat format, const std::string& unit) = 0;
    virtual bool IsReady(AdFormat format, const std::string& unit) const = 0;
    virtual void Show(AdFormat format, const std::string& unit) = 0;
    // The banner: created (and loaded) at the bottom centre of the screen.
    virtual void CreateBanner(const std::string& unit) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unit, engine::Color color) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
};

}  // namespace game
