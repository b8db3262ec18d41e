// The autoplay bot in the guided first battle: it answers each hint the way the hint asks.
#include "app/autoplay_bot.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_screen.h"
#include "platform/world.h"
#include "ui/guide/first_battle_guide.h"
#include "ui/screen_ids.h"
#include "ui/screens.h"

namespace game {

namespace {

constexpr double kAfterHint = 0.6;  // seconds to read a hint and for a gesture to land
constexpr double kAfterEdit = 1.3;  // seconds for the towers to change height
constexpr int kTriesPerStep = 12;   // gestures on one step before the bot skips the guide

bool Shown(engine::UiFrame& frame, const std::string& id) {
    if (!frame.IsPanelVisible(id)) return false;
    engine::UiScreen* screen = frame.GetScreen(id, false);
    return screen && screen->isVisible();
}

// Whether a screen point lies on that button.
bool On(engine::Button* button, engine::Vec2 at) {
    auto* rect = button ? button->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    return rect && button->gameObject().activeInHierarchy() && rect->ContainsScreenPoint(at);
}

}  // namespace

bool AutoplayBot::DecideGuide(engine::UiFrame& frame) {
    FirstBattleGuide* guide = FirstBattleGuide::instance.Get();
    const bool running = guide && guide->running();
    if (!running) {
        if (guideSeen_) AfterGuide(frame);
        return false;
    }
    guideSeen_ = true;
    if (skipGuide_) {
        if (!Click(guide->skipBtn.Get())) {
            Waiting("the guide's Skip button");
            return true;
        }
        settleUntil_ = world_.time().unscaledTime + kAfterHint;
        return true;
    }
    const GuideStep* step = guide->shownStep();
    engine::Vec2 from, to;
    if (!step || step->until.starts_with("Seconds:") || !guide->PointFrom(from))
        return false;  // a hint to read, or nothing to point at yet
    // Done on the merge panel: the bench work first, the way the bot always leaves it.
    auto* merge =
        frame.IsPanelVisible(ScreenIds::UnitMergePanel)
            ? dynamic_cast<UnitMergePanel*>(frame.GetScreen(ScreenIds::UnitMergePanel, false))
            : nullptr;
    if (merge && On(merge->exitBtn.Get(), from)) {
        if (phase_ != Phase::Editing) StartEditing();
        return false;
    }
    if (step->id != guideStep_) guideStep_ = step->id, guideTries_ = 0;
    if (++guideTries_ > kTriesPerStep) {
        // What the hint asks cannot be done here (a screen is missing, no Gold for the
        // purchase): a player gives up on the guide.
        engine::log::Warningf("[bot] The guide's step \"{}\" did not end after {} tries: Skip",
                              step->id, kTriesPerStep);
        skipGuide_ = true;
        return true;
    }
    engine::log::Infof("[bot] Guide step \"{}\": {}", step->id,
                       guide->PointTo(to) ? "drag" : "press");
    auto* main = Shown(frame, ScreenIds::MainPanel)
                     ? dynamic_cast<MainPanel*>(frame.GetScreen(ScreenIds::MainPanel, false))
                     : nullptr;
    if (guide->PointTo(to)) {
        script_.Drag(from, to);
    } else {
        script_.Click(from);
    }
    double settle = kAfterHint;
    if (main && On(main->editBtn.Get(), from)) {
        StartEditing();
        settle = kAfterEdit;
    } else if (main && On(main->battleBtn.Get(), from)) {
        StartBattle();
    }
    settleUntil_ = world_.time().unscaledTime + settle;
    return true;
}

void AutoplayBot::AfterGuide(engine::UiFrame& frame) {
    guideSeen_ = false;
    if (frame.IsPanelVisible(ScreenIds::GamePlayPanel) && phase_ != Phase::Battle) StartBattle();
}

}  // namespace game
