/*
 * Turns battle events into a timed notice that a single number, age_, drives. Announce sets the
 * text and starts the age at 0, Update advances it and works out the alpha from it, and Clear puts
 * it back to -1, which makes Update idle.
 */
#include "ui/hud/ui_wave_banner.h"

#include <algorithm>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "platform/gameobject.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "runtime/r.h"

namespace game {

UIWaveBanner::UIWaveBanner() {
    SetTicks(engine::kTickUpdate);
}

void UIWaveBanner::Fields(engine::FieldVisitor& v) {
    v("label", label);
    v("fadeSeconds", fadeSeconds);
    v("holdSeconds", holdSeconds);
}

engine::CanvasGroup* UIWaveBanner::Group() {
    auto* g = gameObject().GetComponent<engine::CanvasGroup>();
    // Added on demand, so callers can use the result without a null check.
    if (!g) g = gameObject().AddComponent<engine::CanvasGroup>();
    return g;
}

void UIWaveBanner::Awake() {
    engine::CanvasGroup* g = Group();
    g->interactable = false;
    // The notice lies over the field and must not catch clicks meant for what is below.
    g->SetBlocksRaycasts(false);
    Clear();
}

void UIWaveBanner::OnEnable() {
    Kestrom::onNewWaveE.Subscribe(
        *this, [this](int wave) { Announce(R::Format("wave_banner", std::to_string(wave))); });
    Kestrom::onWaveClearedE.Subscribe(*this, [this](int) { Announce(R::Text("wave_cleared")); });
    Kestrom::onGameOverE.Subscribe(*this, [this](bool) { Clear(); });
    Kestrom::onBattleResetE.Subscribe(*this, [this] { Clear(); });
}

void UIWaveBanner::OnDisable() {
    Kestrom::onNewWaveE.Unsubscribe(*this);
    Kestrom::onWaveClearedE.Unsubscribe(*this);
    Kestrom::onGameOverE.Unsubscribe(*this);
    Kestrom::onBattleResetE.Unsubscribe(*this);
}

void UIWaveBanner::Announce(const std::string& text) {
    if (GameControl::IsGameOver()) return;  // the result window tells the rest
    if (label) label->SetText(text);
    // A notice that arrives while another shows replaces it and fades in from the start.
    age_ = 0;
    Group()->alpha = 0;
}

void UIWaveBanner::Clear() {
    age_ = -1;
    Group()->alpha = 0;
}

std::string UIWaveBanner::Showing() const {
    return age_ >= 0 && label ? label->plainText() : std::string();
}

void UIWaveBanner::Update() {
    if (age_ < 0) return;
    age_ += world().time().unscaledDeltaTime;
    // The lower bound keeps the divisions below from dividing by zero.
    const float fade = std::max(fadeSeconds, 0.001f);
    const float end = 2 * fade + holdSeconds;
    if (age_ >= end) {
        Clear();
        return;
    }
    const float in = age_ / fade, out = (end - age_) / fade;
    // The smaller ramp wins. With fade 0.25 and hold 1.4 the end is 1.9: age 0.1 gives 0.4 in and
    // 7.2 out, so alpha 0.4; age 1.8 gives 0.4 again on the way out.
    Group()->alpha = std::clamp(std::min(in, out), 0.f, 1.f);
}

}  // namespace game
