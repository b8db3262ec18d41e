/*
 * Runs the pause and game-over screens, which other code reaches through static calls. Each screen
 * puts itself in `instance` in Awake; the static calls go through LiveInstance and do nothing, or
 * answer false, when there is no live screen. Buttons pass on to GameControl, and their listeners
 * are added once, in Awake. The pause screen also holds game time through GamePause from its show
 * to its hide or destruction.
 */
#include "ui/hud/ui_screens.h"

#include "battle/game_control.h"
#include "platform/gameobject.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "runtime/audio_manager.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"
#include "ui/hud/game_pause.h"

namespace game {
namespace {

// A screen starts hidden and transparent, laid over the whole canvas.
void PrepareScreen(engine::UiScreen& screen) {
    // Centred here, so a screen may be parked anywhere in the scene while it is being edited.
    if (auto* rt = screen.gameObject().GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({0, 0});
    screen.Hide(false);
}

// A level without a menu scene offers no way there: a button that did nothing when clicked
// would only puzzle the player.
void ShowMenuButtonOnlyWithAMenu(const engine::Ref<engine::Button>& button) {
    if (!button) return;
    // Asked at each show, and the button is both disabled and hidden when there is no menu.
    const bool menu = GameControl::HasMainMenu();
    button->SetInteractable(menu);
    button->gameObject().SetActive(menu);
}

// A button the scene leaves out is skipped, so no caller has to check for it.
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> fn) {
    if (button) button->onClick.AddListener(std::move(fn));
}

}  // namespace

// ---- pause screen ----

void UIPauseScreen::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("sliderVolumeSFX", sliderVolumeSFX);
    v("sliderVolumeUI", sliderVolumeUI);
    v("buttonResume", buttonResume);
    v("buttonRestart", buttonRestart);
    v("buttonMainMenu", buttonMainMenu);
}

void UIPauseScreen::Awake() {
    instance = this;
    engine::World& w = world();
    if (sliderVolumeSFX) {
        // The slider takes the current volume without notifying, so that filling it in does not
        // write the volume back. The listener captures the World itself and not the local name, so
        // it stays usable after Awake returns.
        sliderVolumeSFX->SetValueWithoutNotify(AudioManager::GetVolumeSFX(w));
        sliderVolumeSFX->onValueChanged.AddListener(
            [&w](float value) { AudioManager::SetVolumeSFX(w, value); });
    }
    if (sliderVolumeUI) {
        sliderVolumeUI->SetValueWithoutNotify(AudioManager::GetVolumeUI(w));
        sliderVolumeUI->onValueChanged.AddListener(
            [&w](float value) { AudioManager::SetVolumeUI(w, value); });
    }
    OnClick(buttonResume, [] { UIPauseScreen::Hide(); });
    OnClick(buttonRestart, [] { GameControl::RestartLevel(); });
    OnClick(buttonMainMenu, [] { GameControl::MainMenu(); });
    PrepareScreen(*this);
}

void UIPauseScreen::OnDestroy() {
    // A screen destroyed while shown never passes through DoHide, so its hold on game time has to
    // be given up here as well.
    GamePause::Release(world(), this);
    // Cleared only if it still points here; another screen may have registered itself since.
    if (instance == this) instance = nullptr;
}

void UIPauseScreen::Show() {
    if (UIPauseScreen* s = LiveInstance(instance)) s->DoShow();
}

void UIPauseScreen::Hide() {
    if (UIPauseScreen* s = LiveInstance(instance)) s->DoHide();
}

bool UIPauseScreen::IsActive() {
    UIPauseScreen* s = LiveInstance(instance);
    return s && s->isVisible();
}

void UIPauseScreen::DoShow() {
    // The pause has one owner: shown twice, or over the perk screen, the game still gets back
    // the scale it ran at before anything paused it.
    if (isVisible()) return;
    // Read before the hold is taken. Resuming goes through GamePause::Release, not through this
    // value.
    cachedTimeScale = GamePause::RunningScale(world());
    GamePause::Hold(world(), this);
    ShowMenuButtonOnlyWithAMenu(buttonMainMenu);
    UiScreen::Show(true);
}

void UIPauseScreen::DoHide() {
    // Only a visible screen holds the pause, so a repeated hide changes nothing.
    if (!isVisible()) return;
    GamePause::Release(world(), this);
    UiScreen::Hide(true);
}

// ---- game-over screen ----

void UIGameOverScreen::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("lbGameOverMsg", lbGameOverMsg);
    v("buttonContinue", buttonContinue);
    v("buttonRestart", buttonRestart);
    v("buttonMainMenu", buttonMainMenu);
}

void UIGameOverScreen::Awake() {
    instance = this;
    OnClick(buttonContinue, [] { GameControl::NextLevel(); });
    OnClick(buttonRestart, [] { GameControl::RestartLevel(); });
    OnClick(buttonMainMenu, [] { GameControl::MainMenu(); });
    PrepareScreen(*this);
    // The message is set from code, so it has to be written again when the language changes.
    // OnDestroy removes the subscription, whose callback uses this object.
    engine::Localization::Current().SubscribeCultureInfoChanged(*this, [this] { ShowMessage(); });
}

void UIGameOverScreen::OnDestroy() {
    engine::Localization::Current().UnsubscribeCultureInfoChanged(*this);
    if (instance == this) instance = nullptr;
}

void UIGameOverScreen::ShowMessage() {
    if (lbGameOverMsg)
        lbGameOverMsg->SetText(playerWon_ ? R::localize::level_completed()
                                          : R::localize::game_over());
}

void UIGameOverScreen::Show(bool playerWon) {
    UIGameOverScreen* s = LiveInstance(instance);
    if (!s) return;
    // Stored before ShowMessage, which takes the result from this field and not from a parameter.
    s->playerWon_ = playerWon;
    s->ShowMessage();
    // Only a won level continues, and only where a next level is set.
    if (s->buttonContinue)
        s->buttonContinue->SetInteractable(playerWon && GameControl::HasNextLevel());
    ShowMenuButtonOnlyWithAMenu(s->buttonMainMenu);
    // The qualifier is needed: this class's own static Show(bool) hides the base method, so a
    // plain s->Show(true) would call this function again without end.
    s->UiScreen::Show(true);
}

void UIGameOverScreen::Hide() {
    UIGameOverScreen* s = LiveInstance(instance);
    // Named through the base class because the static Hide() hides the one that takes a bool.
    if (s && s->isVisible()) s->UiScreen::Hide(true);
}

bool UIGameOverScreen::IsActive() {
    UIGameOverScreen* s = LiveInstance(instance);
    return s && s->isVisible();
}

}  // namespace game
