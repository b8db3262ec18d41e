/*
 * Plays the game's own ads behind the ad client interface. Each format has one slot that goes from
 * loading to ready; Show uses up a ready slot, puts a HouseAdView on screen and starts Countdown,
 * which updates the view each frame and reports display, revenue and reward until Close removes
 * it. Banners skip the countdown and stay until hidden. Delayed work runs in the owner's routines,
 * which can outlive the network, so each one tests alive_ before touching it. Callbacks may close
 * the ad or end the network, so state is checked again after them.
 */
#include "services/house_ads.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "runtime/r.h"
#include "services/deferred_call.h"

namespace game {

// ---- the view ----

void HouseAdView::Fields(engine::FieldVisitor& v) {
    v("titleLabel", titleLabel);
    v("countdownLabel", countdownLabel);
    v("closeLabel", closeLabel);
    v("closeBtn", closeBtn);
    v("bodyBtn", bodyBtn);
    v("background", background);
}

void HouseAdView::Start() {
    // The listener reads onClose when the button is pressed, so the network can set or clear the
    // handler at any time after Start.
    if (engine::Button* close = closeBtn.Get())
        close->onClick.AddListener([this] {
            if (onClose) onClose();
        });
    if (engine::Button* body = bodyBtn.Get())
        body->onClick.AddListener([this] {
            if (onClick) onClick();
        });
}

void HouseAdView::OnEnable() {
    shown_.emplace_back(this);
}

void HouseAdView::OnDisable() {
    // Entries whose view is already gone are dropped in the same pass.
    std::erase_if(shown_,
                  [this](const engine::Ref<HouseAdView>& v) { return !v || v.Get() == this; });
}

HouseAdView* HouseAdView::OnScreen(const engine::World& world) {
    for (const engine::Ref<HouseAdView>& ref : shown_) {
        HouseAdView* view = ref.Get();
        // The list is shared by all Worlds, so a view of another World must be passed over.
        if (view && &view->world() == &world && !view->IsBeingDestroyed() &&
            view->gameObject().activeInHierarchy())
            return view;
    }
    return nullptr;
}

void HouseAdView::SetCountdown(const std::string& text) {
    // Countdown calls this every frame; the text is set only when it differs, about once a second.
    if (engine::Label* label = countdownLabel.Get(); label && label->text() != text)
        label->SetText(text);
}

void HouseAdView::SetClose(bool skips, bool interactable) {
    closeSkips_ = skips;
    const std::string text = skips ? R::Text("ad_skip") : R::Text("close");
    if (engine::Label* label = closeLabel.Get(); label && label->text() != text)
        label->SetText(text);
    if (engine::Button* close = closeBtn.Get()) close->SetInteractable(interactable);
}

// Judged by whether the button can be pressed: one that is visible but disabled counts as not
// shown.
bool HouseAdView::closeShown() const {
    engine::Button* close = closeBtn.Get();
    return close && close->IsInteractable();
}

// ---- the network ----

HouseAdNetwork::HouseAdNetwork(engine::Component& owner, HouseAdSettings settings)
    : owner_(owner), settings_(std::move(settings)), random_(uint64_t(uint32_t(settings_.seed))) {}

HouseAdNetwork::~HouseAdNetwork() {
    // Expires the weak pointers held by waiting routines, so they end without using this object.
    // The view may also live on, and its handlers capture this, so they are cleared too.
    alive_.reset();
    if (view_) view_->onClose = view_->onClick = nullptr;
}

void HouseAdNetwork::Later(float seconds, std::function<void()> call) {
    std::weak_ptr<int> alive = alive_;
    owner_.StartRoutine(CallAfterRealSeconds(seconds, [alive, call = std::move(call)] {
        if (!alive.expired()) call();
    }));
}

void HouseAdNetwork::Initialize(const std::string&, std::function<void()> initialized) {
    // The house network needs no key; a vendor network checks the one it is given.
    Later(settings_.initDelay, [this, initialized] {
        // Set before the callback, so code called from there already sees the network as
        // initialized.
        initialized_ = true;
        if (initialized) initialized();
    });
}

void HouseAdNetwork::SetCallbacks(AdFormat format, AdCallbacks callbacks) {
    callbacks_[format] = std::move(callbacks);
}

void HouseAdNetwork::Load(AdFormat format, const std::string& unit) {
    Slot& slot = SlotOf(format);
    // Stored even if a load is already running or done, so that load reports the latest unit. The
    // early return below means repeated calls give one answer, not several.
    slot.unit = unit;
    if (slot.loading || slot.ready) return;
    slot.loading = true;
    Later(settings_.loadDelay, [this, format] { FinishLoad(format); });
}

void HouseAdNetwork::FinishLoad(AdFormat format) {
    Slot& slot = SlotOf(format);
    slot.loading = false;
    const AdCallbacks& cb = CallbacksOf(format);
    // With a fill rate of 0.8, a draw of 0.79 fills and a draw of 0.8 does not. Before
    // initialization the load fails without using up a draw.
    if (!initialized_ || random_.Value() >= settings_.fillRate) {
        AdErrorCode code = initialized_ ? AdErrorCode::NoFill : AdErrorCode::InvalidConfiguration;
        if (cb.loadFailed) cb.loadFailed(slot.unit, code);
        return;
    }
    slot.ready = true;
    if (cb.loaded) cb.loaded(slot.unit);
    // ShowBanner was called before the load ended and only left its wish in wanted; it is carried
    // out here.
    if (format == AdFormat::Banner && slot.wanted) ShowBanner(slot.unit);
}

bool HouseAdNetwork::IsReady(AdFormat format, const std::string&) const {
    auto it = slots_.find(format);
    // Uses find, as operator[] would add a slot and cannot be used in a const method. The unit is
    // not compared, since a format has a single slot.
    return it != slots_.end() && it->second.ready;
}

void HouseAdNetwork::FailDisplay(AdFormat format, const std::string& unit, AdErrorCode code) {
    owner_.StartRoutine(
        CallNextFrame([this, alive = std::weak_ptr<int>(alive_), format, unit, code] {
            if (alive.expired()) return;
            // Callbacks are looked up when the frame comes, so a set replaced in the meantime is
            // the one told.
            if (const AdCallbacks& cb = CallbacksOf(format); cb.displayFailed)
                cb.displayFailed(unit, code);
        }));
}

engine::GameObject* HouseAdNetwork::Instantiate(const std::string& path) {
    engine::World& world = owner_.world();
    engine::GameObject* tmpl = world.resources().LoadTemplate(path);
    if (!tmpl) return nullptr;
    engine::GameObject* copy = world.Instantiate(*tmpl);
    // Keeps the ad through a scene change.
    world.DontDestroyOnLoad(copy);
    return copy;
}

void HouseAdNetwork::Show(AdFormat format, const std::string& unit) {
    Slot& slot = SlotOf(format);
    if (!slot.ready) return FailDisplay(format, unit, AdErrorCode::FullscreenAdNotReady);
    // Tested before the slot is used up, so the loaded ad stays ready for a later Show. The
    // failures further down come after that and need a new Load.
    if (view_) return FailDisplay(format, unit, AdErrorCode::FullscreenAdAlreadyShowing);
    slot.ready = false;  // a shown ad is used up
    if (random_.Value() < settings_.displayFailRate)
        return FailDisplay(format, unit, AdErrorCode::DisplayFailed);
    engine::GameObject* go = Instantiate(settings_.viewTemplate);
    HouseAdView* view = go ? go->GetComponent<HouseAdView>() : nullptr;
    if (!view) {
        // A copy without a view has no close handler and would stay through scene changes.
        if (go) owner_.world().Destroy(go);
        engine::log::Warningf("The house ad template {} is missing or carries no HouseAdView",
                              settings_.viewTemplate);
        return FailDisplay(format, unit, AdErrorCode::InvalidConfiguration);
    }
    // Must be set before Countdown starts, as its loop runs only while view_ is set.
    view_ = view;
    rewardPaid_ = false;
    if (engine::Label* title = view->titleLabel.Get())
        if (format == AdFormat::Rewarded) title->SetText(R::Text("ad_watch_reward"));
    view->onClose = [this, format, unit] { Close(format, unit); };
    view->onClick = [this, format, unit] {
        if (const AdCallbacks& cb = CallbacksOf(format); cb.clicked) cb.clicked(unit);
    };
    owner_.StartRoutine(Countdown(format, unit));
}

// The unit is taken by value because the routine goes on after Show has returned. Time is
// unscaled, so slowing or pausing game time does not hold up the ad.
engine::Routine HouseAdNetwork::Countdown(AdFormat format, std::string unit) {
    std::weak_ptr<int> alive = alive_;
    engine::World& world = owner_.world();
    const bool rewarded = format == AdFormat::Rewarded;
    const float length = rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    const double start = world.time().unscaledTime;
    bool revenuePaid = false;
    co_await engine::NextFrame();
    if (alive.expired()) co_return;
    if (const AdCallbacks& cb = CallbacksOf(format); cb.displayed) cb.displayed(unit);
    while (!alive.expired() && view_) {
        const double elapsed = world.time().unscaledTime - start;
        if (!revenuePaid && elapsed >= settings_.revenueDelay) {
            revenuePaid = true;
            if (const AdCallbacks& cb = CallbacksOf(format); cb.revenuePaid) cb.revenuePaid(unit);
            // The callback may have closed the ad or destroyed the network, so view_ cannot be
            // used without asking again.
            if (alive.expired() || !view_) co_return;
        }
        // Rounded up, so 0 appears only when the full time has passed: with a length of 5 seconds,
        // 2.3 elapsed leaves 3, and 4.9 still leaves 1.
        const int left = int(std::ceil(std::max(0.0, length - elapsed)));
        if (rewarded) {
            if (left > 0) {
                view_->SetCountdown(R::Format("ad_reward_in", std::to_string(left)));
                view_->SetClose(true, true);
            } else {
                if (!rewardPaid_) {
                    // Set before the callback and kept for the rest of this ad, so the reward is
                    // paid once although this branch can run on many frames.
                    rewardPaid_ = true;
                    if (const AdCallbacks& cb = CallbacksOf(format); cb.rewardReceived)
                        cb.rewardReceived(unit);
                    if (alive.expired() || !view_) co_return;
                }
                view_->SetCountdown(R::Text("ad_reward_earned"));
                view_->SetClose(false, true);
            }
        } else {
            view_->SetCountdown(left > 0 ? R::Format("ad_close_in", std::to_string(left)) : "");
            view_->SetClose(false, left <= 0);
        }
        // For an interstitial both sides of the comparison are false; for a rewarded ad both are
        // true once it has paid. If the revenue delay is longer than the count, the loop goes on
        // until the revenue is paid.
        if (revenuePaid && left <= 0 && rewardPaid_ == rewarded) co_return;  // the view waits
        co_await engine::NextFrame();
    }
}

void HouseAdNetwork::Close(AdFormat format, std::string unit) {
    HouseAdView* view = view_.Get();
    if (!view) return;
    // A second press before the object is gone then does nothing. Clearing view_ below ends
    // Countdown and lets Show open another ad.
    view->onClose = view->onClick = nullptr;
    owner_.world().Destroy(&view->gameObject());
    view_.Reset();
    // A closed ad is told on the next frame, as the network's own screen goes away.
    owner_.StartRoutine(CallNextFrame([this, alive = std::weak_ptr<int>(alive_), format, unit] {
        if (alive.expired()) return;
        if (const AdCallbacks& cb = CallbacksOf(format); cb.hidden) cb.hidden(unit);
    }));
}

// ---- the banner ----

void HouseAdNetwork::CreateBanner(const std::string& unit) {
    // Only loads; the banner appears once ShowBanner has also been called, in either order.
    Load(AdFormat::Banner, unit);
}

void HouseAdNetwork::SetBannerBackgroundColor(const std::string&, engine::Color color) {
    // Kept so that a color set before the banner exists can be applied when ShowBanner makes it.
    bannerColor_ = color;
    if (engine::GameObject* b = banner_.Get())
        if (auto* image = b->GetComponent<engine::Image>()) image->color = color;
}

void HouseAdNetwork::ShowBanner(const std::string& unit) {
    Slot& slot = SlotOf(AdFormat::Banner);
    slot.wanted = true;
    // Showing a banner leaves ready set, so after HideBanner it can be shown again without a new
    // load.
    if (!slot.ready || banner_) return;
    engine::GameObject* go = Instantiate(settings_.bannerTemplate);
    if (!go) {
        engine::log::Warningf("The house banner template {} is missing", settings_.bannerTemplate);
        return;
    }
    banner_ = go;
    SetBannerBackgroundColor(unit, bannerColor_);
    Later(settings_.revenueDelay, [this, unit] {
        // A banner hidden before the delay ends, and not shown again by then, pays nothing.
        if (!banner_) return;
        if (const AdCallbacks& cb = CallbacksOf(AdFormat::Banner); cb.revenuePaid)
            cb.revenuePaid(unit);
    });
}

void HouseAdNetwork::HideBanner(const std::string&) {
    // Keeps a load that is still running from bringing the banner up when it ends.
    SlotOf(AdFormat::Banner).wanted = false;
    if (engine::GameObject* b = banner_.Get()) owner_.world().Destroy(b);
    banner_.Reset();
}

}  // namespace game
