#pragma once
// The house advertisement network: the ad-mediation service on this machine. Its ads are the
// game's own, drawn with the interface toolkit from the templates named in the settings. A load
// fills or fails after the configured delay, by the configured fill rate drawn from the
// network's own generator (never the battle's, so a battle plays the same with ads running).
// A shown full-screen ad counts down: an interstitial can be closed when its count ends; a
// rewarded video pays when its count ends, and closing it before skips the reward. The revenue
// is paid shortly after the ad is displayed. It reports loaded, load failed, displayed, display
// failed, hidden, clicked, revenue paid and reward received as a real network does.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/random.h"
#include "services/ad_client.h"
#include "services/service_settings.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Label;
class World;
}  // namespace engine

namespace game {

// The look of a house ad: the template's root carries it. The network drives it.
class HouseAdView : public engine::ComponentOf<HouseAdView> {
public:
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The full-screen ad of that World on screen now (active, not on its way out), or nullptr;
    // what a player sees covering the game, found without searching the scene.
    static HouseAdView* OnScreen(const engine::World& world);

    // The countdown line ("Reward in 3", "Close in 2", or the line after it).
    void SetCountdown(const std::string& text);
    // The close button: whether pressing it skips the reward ("Skip") or just closes
    // ("Close"), and whether it can be pressed.
    void SetClose(bool skips, bool interactable);
    bool closeShown() const;
    // Whether the close button now skips the reward (its word differs by language).
    bool closeSkips() const { return closeSkips_; }

    engine::Ref<engine::Label> titleLabel, countdownLabel, closeLabel;
    engine::Ref<engine::Button> closeBtn, bodyBtn;
    engine::Ref<engine::Image> background;

    std::function<void()> onClose, onClick;  // set by the network

private:
    bool closeSkips_ = false;
    static inline std::vector<engine::Ref<HouseAdView>> shown_;  // enabled views, oldest first
};

class HouseAdNetwork : public AdClient {
public:
    // Work happens in routines of `owner` (the advertisement service).
    HouseAdNetwork(engine::Component& owner, HouseAdSettings settings);
    ~HouseAdNetwork() override;

    void Initialize(const std::string& sdkKey, std::function<void()> initialized) override;
    bool IsInitialized() const override { return initialized_; }
    void SetCallbacks(AdFormat format, AdCallbacks callbacks) override;
    void Load(AdFormat format, const std::string& unit) override;
    bool IsReady(AdFormat format, const std::string& unit) const override;
    void Show(AdFormat format, const std::string& unit) override;
    void CreateBanner(const std::string& unit) override;
    void SetBannerBackgroundColor(const std::string& unit, engine::Color color) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;

    // The full-screen ad on screen, if any.
    HouseAdView* showing() const { return view_.Get(); }
    engine::GameObject* banner() const { return banner_.Get(); }

private:
    struct Slot {
        std::string unit;
        bool loading = false;
        bool ready = false;
        bool wanted = false;  // banner: show once loaded
    };
    Slot& SlotOf(AdFormat format) { return slots_[format]; }
    const AdCallbacks& CallbacksOf(AdFormat format) { return callbacks_[format]; }
    void FinishLoad(AdFormat format);
    void FailDisplay(AdFormat format, const std::string& unit, AdErrorCode code);
    engine::GameObject* Instantiate(const std::string& path);
    engine::Routine Countdown(AdFormat format, std::string unit);
    // `unit` is a copy: the view's handler that calls this is destroyed on the way.
    void Close(AdFormat format, std::string unit);
    // Runs `call` after `seconds` of real time, unless the network is gone by then.
    void Later(float seconds, std::function<void()> call);

    engine::Component& owner_;
    HouseAdSettings settings_;
    engine::Random random_;
    bool initialized_ = false;
    std::map<AdFormat, Slot> slots_;
    std::map<AdFormat, AdCallbacks> callbacks_;
    engine::Ref<HouseAdView> view_;
    engine::Ref<engine::GameObject> banner_;
    engine::Color bannerColor_{0, 0, 0, 1};
    bool rewardPaid_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // routines check it is still here
};

}  // namespace game
