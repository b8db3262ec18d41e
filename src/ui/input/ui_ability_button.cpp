/*
 * Runs the ability bar: one button per ability, cloned from a template, whose position in the list
 * serves as the ability's index. A press may cancel an aim, arm a button in touch mode, start
 * aiming or fire at once. Firing is reported back through the hub's activation event, which
 * updates the button and ends the aim. Two indices hold the state between presses:
 * touchModeButtonIdx for a button armed by a first tap, and pendingTgtSelectIdx for one
 * highlighted while its target is chosen; -1 means none.
 */
#include "ui/input/ui_ability_button.h"

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "building/tower_manager.h"
#include "platform/gameobject.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "powers/ability_manager.h"
#include "runtime/live_instance.h"
#include "ui/camera_control.h"
#include "ui/hud/game_pause.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/hud/ui_utility.h"
#include "ui/input/select_control.h"
#include "ui/input/ui_control.h"
#include "ui/input/ui_tower_select.h"

namespace game {
namespace {

const engine::Vec2 kTooltipOffset{0, 0.25f};

UIAbilityButton* Live() {
    return LiveInstance(UIAbilityButton::instance);
}

// The ability being aimed, in either aiming mode; -1 when none.
int AimedAbility() {
    if (AbilityManager::InTargetSelectionMode()) return AbilityManager::pendingTgtAbilityIdx;
    return UIControl::GetPendingAbilityIdx();
}

}  // namespace

UIAbilityButton::UIAbilityButton() {
    SetTicks(engine::kTickUpdate);
}

void UIAbilityButton::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("buttonTemplate", buttonTemplate);
    v("buttonClearSelect", buttonClearSelect);
    v("onlyInBattle", onlyInBattle);
    v("restWhilePaused", restWhilePaused);
}

// ---- set-up ----

void UIAbilityButton::Awake() {
    instance = this;
    touchModeButtonIdx = -1;
    pendingTgtSelectIdx = -1;
}

void UIAbilityButton::OnEnable() {
    Kestrom::onActivateAbilityE.Subscribe(*this, [this](Ability* a) { OnActivateAbility(a); });
}

void UIAbilityButton::OnDisable() {
    Kestrom::onActivateAbilityE.Unsubscribe(*this);
}

void UIAbilityButton::OnDestroy() {
    // A newer bar may already have registered itself, and its reference must survive this one.
    if (instance.Get() == this) instance = nullptr;
}

void UIAbilityButton::Start() {
    if (buttonTemplate) buttonTemplate->SetActive(false);
    ShowCancel(false);
    // Without abilities the bar hides and builds no buttons.
    if (!AbilityManager::IsEnabled()) {
        UiScreen::Hide(false);
        return;
    }
    abilityButtons.clear();
    cooldownSlider.clear();
    for (Ability* ability : AbilityManager::GetAbilityList()) AddButton(ability);
    if (buttonClearSelect) buttonClearSelect->onClick.AddListener([this] { DoClearSelect(); });
    UiScreen::Show(false);
    // Matches the Show just made, so FollowBattle sees a change and hides the bar if no battle is
    // running.
    shownInBattle_ = true;
    FollowBattle();
}

void UIAbilityButton::AddButton(Ability* ability) {
    engine::GameObject* tmpl = buttonTemplate.Get();
    if (!tmpl || !ability) return;
    engine::GameObject* obj = UI::Clone(*tmpl, "Button" + std::to_string(abilityButtons.size()));
    obj->SetActive(true);
    UIButton button;
    button.rootObj = obj;
    if (!button.Init()) return;
    SetButtonAbility(button, *ability);
    WireButton(button);
    engine::Slider* slider = nullptr;
    // The cooldown slider is looked for on the template's first child only.
    if (!obj->transform().children().empty())
        slider = obj->transform().children().front()->gameObject().GetComponent<engine::Slider>();
    // 1 is the value of an ability that is not cooling down, as in Update.
    if (slider) slider->SetValue(1);
    if (button.imgAlt) button.imgAlt->gameObject().SetActive(false);
    button.SetHighlight(false);
    abilityButtons.push_back(button);
    // Added even when there is no slider, so that index i means the same ability in both lists.
    cooldownSlider.emplace_back(slider);
}

void UIAbilityButton::SetButtonAbility(UIButton& button, const Ability& ability) {
    if (engine::Image* icon = button.imgMain.Get()) {
        icon->sprite = ability.icon;
        icon->color = ability.iconColor;
    }
    button.SetLabel(ability.GetUseLimitText());
    if (engine::Label* cost = button.lbAlt.Get())
        cost->SetText(AbilityManager::UseRscManagerForCost() ? ""
                                                             : std::to_string(ability.GetCost()));
}

void UIAbilityButton::WireButton(UIButton& button) {
    auto down = [this](engine::GameObject* o, int id) { OnAbilityButton(o, id); };
    // Touch has no hover, so the press itself brings up the tooltip. The mode is read once, when
    // the button is wired; a later change does not reach existing buttons.
    if (UIControl::InTouchMode()) {
        button.SetCallback(nullptr, nullptr, down, nullptr);
        return;
    }
    button.SetCallback([this](engine::GameObject* o) { OnHoverButton(o); },
                       [this](engine::GameObject* o) { OnExitButton(o); }, down, nullptr);
}

void UIAbilityButton::NewAbility(Ability* ability) {
    UIAbilityButton* bar = Live();
    if (!bar || !ability) return;
    // A replacement takes the slot of the ability it replaces; anything else is a new button.
    int idx = ability->instanceID;
    // With three buttons, instanceID 1 repaints the second one, while 3 adds a fourth.
    if (idx >= 0 && size_t(idx) < bar->abilityButtons.size())
        bar->SetButtonAbility(bar->abilityButtons[size_t(idx)], *ability);
    else
        bar->AddButton(ability);
}

int UIAbilityButton::IndexOf(const engine::GameObject* butObj) const {
    return UIButton::IndexOf(butObj, abilityButtons);
}

const UIButton* UIAbilityButton::ButtonOf(int idx) const {
    if (idx < 0 || size_t(idx) >= abilityButtons.size()) return nullptr;
    return &abilityButtons[size_t(idx)];
}

// ---- pointer ----

void UIAbilityButton::OnHoverButton(engine::GameObject* butObj) {
    ShowTooltip(IndexOf(butObj));
}

void UIAbilityButton::OnExitButton(engine::GameObject* butObj) {
    int idx = IndexOf(butObj);
    // In touch mode this also runs after a press, not only when a pointer leaves.
    if (AimedAbility() == idx) return;  // the tooltip stays with the ability being aimed
    UITooltip::Hide();
}

void UIAbilityButton::ShowTooltip(int idx) {
    const UIButton* button = ButtonOf(idx);
    Ability* ability = AbilityManager::GetAbility(idx);
    // An index of -1, from an object that is no button of this bar, ends here.
    if (!button || !ability || !button->rectT) return;
    UITooltip::Show(ability, UI::GetCorner(*button->rectT, 2), 3, kTooltipOffset);
}

void UIAbilityButton::OnAbilityButton(engine::GameObject* butObj, int /*pointerId*/) {
    int idx = IndexOf(butObj);
    if (UIControl::UseDragNDropMode()) TowerManager::ExitDragNDropPhase();
    SelectControl::ClearUnit();
    UITowerSelect::Hide();
    // The old highlight goes before anything is decided, since this press either cancels that aim
    // or moves on to another ability.
    if (pendingTgtSelectIdx >= 0) {
        RemoveHighlight(pendingTgtSelectIdx);
        pendingTgtSelectIdx = -1;
    }
    // A second press on the button of the ability being aimed cancels the aiming.
    if (UIControl::InTargetSelectionMode() && AimedAbility() == idx) {
        RemoveHighlight(idx);
        UIControl::ClearSelectedAbility();
        ShowCancel(false);
        CameraControl::EnableScrollCursorDrag();
        if (UIControl::InTouchMode()) OnExitButton(butObj);
        return;
    }
    if (UIControl::InTouchMode()) {
        // An ability without a target takes two taps. Tapping button 2 arms it and shows its
        // tooltip; a second tap on 2 goes on to fire, while a tap on 3 disarms 2 and arms 3
        // instead.
        if (!AbilityManager::RequireTargetSelection(idx) && touchModeButtonIdx != idx) {
            DisarmTouchButton();
            ShowTooltip(idx);
            if (const UIButton* b = ButtonOf(idx)) b->SetHighlight(true);
            touchModeButtonIdx = idx;
            ShowCancel(true);
            return;
        }
        // Disarmed before the ready check, so a refused second tap leaves nothing armed and the
        // next tap starts over.
        DisarmTouchButton();
    }
    Ability::_Status status = AbilityManager::IsReady(idx);
    if (status != Ability::_Status::Ready) {
        GameControl::InvalidAction(std::string(Ability::StatusMessage(status)));
        return;
    }
    if (AbilityManager::RequireTargetSelection(idx)) {
        UIControl::SelectAbility(idx);
        if (const UIButton* b = ButtonOf(idx)) b->SetHighlight(true);
        ShowCancel(true);
        // Remembered so that the next press, the activation event or a clear can undo the
        // highlight.
        pendingTgtSelectIdx = idx;
        // A drag should aim the ability, not scroll the camera. Cancelling, clearing and firing
        // each turn scrolling on again, and a new way to end the aim must do so too.
        CameraControl::DisableScrollCursorDrag();
        if (UIControl::InTouchMode()) ShowTooltip(idx);
        return;
    }
    // No target was asked for, so the position is only a filler.
    AbilityManager::ActivateAbility(idx, {0, 0, 0});
    // The ability is looked up after firing so that the label shows the uses left now.
    if (Ability* a = AbilityManager::GetAbility(idx); a && ButtonOf(idx))
        ButtonOf(idx)->SetLabel(a->GetUseLimitText());
    if (UIControl::InTouchMode()) OnExitButton(butObj);
}

void UIAbilityButton::OnActivateAbility(Ability* ability) {
    // The event may come from a shot fired outside this bar, such as a release over the field. A
    // null ability gives -1, which touches no button but still ends the aim.
    int idx = ability ? ability->instanceID : -1;
    if (const UIButton* b = ButtonOf(idx)) {
        b->SetLabel(ability->GetUseLimitText());
        // Shown from the moment of use; Update takes it away after the cooldown unless the use
        // limit is reached.
        if (b->imgAlt) b->imgAlt->gameObject().SetActive(true);
    }
    RemoveHighlight(idx);
    UITooltip::Hide();
    ShowCancel(false);
    pendingTgtSelectIdx = -1;
    CameraControl::EnableScrollCursorDrag();
}

// ---- clearing ----

void UIAbilityButton::ClearSelect() {
    if (UIAbilityButton* bar = Live()) bar->DoClearSelect();
}

void UIAbilityButton::ClearTouchModeSelect() {
    if (UIAbilityButton* bar = Live()) bar->DisarmTouchButton();
}

void UIAbilityButton::DoClearSelect() {
    if (!AbilityManager::IsEnabled()) return;
    // An armed button and an aim are undone separately: if a button is armed, only that is
    // dropped, and the aim is cleared in the other branch. The cancel button and tooltip go in
    // both cases.
    if (touchModeButtonIdx >= 0) {
        DisarmTouchButton();
    } else {
        CameraControl::EnableScrollCursorDrag();
        UIControl::ClearSelectedAbility();
        // Clears every button, not just the pending one, so no highlight can outlast the aim.
        for (size_t i = 0; i < abilityButtons.size(); ++i) RemoveHighlight(int(i));
        pendingTgtSelectIdx = -1;
    }
    ShowCancel(false);
    UITooltip::Hide();
}

void UIAbilityButton::DisarmTouchButton() {
    // Lets callers disarm without checking first.
    if (touchModeButtonIdx < 0) return;
    int idx = touchModeButtonIdx;
    RemoveHighlight(idx);
    touchModeButtonIdx = -1;
    if (const UIButton* b = ButtonOf(idx)) OnExitButton(b->rootObj.Get());
    CameraControl::EnableScrollCursorDrag();
}

void UIAbilityButton::RemoveHighlight(int idx) {
    if (const UIButton* b = ButtonOf(idx)) b->SetHighlight(false);
}

void UIAbilityButton::ShowCancel(bool on) {
    if (buttonClearSelect) buttonClearSelect->gameObject().SetActive(on);
}

// ---- every frame ----

void UIAbilityButton::Update() {
    // Done first, so the bar's visibility is settled before its buttons are updated.
    FollowBattle();
    for (size_t i = 0; i < abilityButtons.size(); ++i) {
        Ability* ability = AbilityManager::GetAbility(int(i));
        if (!ability) continue;
        if (engine::Slider* slider =
                i < cooldownSlider.size() ? cooldownSlider[i].Get() : nullptr) {
            // During the cooldown the slider follows the ratio and then rests at 1. A value above
            // 1 outside a cooldown is left alone.
            if (ability->OnCooldown())
                slider->SetValue(ability->GetCDRatio());
            else if (slider->value() <= 1)
                slider->SetValue(1);
        }
        const UIButton& b = abilityButtons[i];
        // While cooling down the image stays as the activation left it.
        if (!ability->OnCooldown() && b.imgAlt)
            b.imgAlt->gameObject().SetActive(ability->UseLimitReached());
    }
}

// In a scene that is also the management screen, the bar belongs to the battle; a screen that
// pauses the game covers it.
void UIAbilityButton::FollowBattle() {
    // With neither option set the bar never touches its canvas group.
    if (!onlyInBattle && !restWhilePaused) return;
    // With onlyInBattle off this is true throughout, and only a pause can hide the bar.
    bool inBattle = !onlyInBattle || (GameControl::HasGameStarted() && !GameControl::IsGameOver());
    bool shown = inBattle && !(restWhilePaused && GamePause::IsPaused(world()));
    // Acts only on a change, so the clearing below runs once when the bar goes, not on each hidden
    // frame.
    if (shown == shownInBattle_) return;
    shownInBattle_ = shown;
    // The bar stays active (it watches for the next battle); it is only not seen or touched.
    engine::CanvasGroup& g = group();
    g.alpha = shown ? 1.f : 0.f;
    g.interactable = shown;
    g.SetBlocksRaycasts(shown);
    // The cancel button vanishes with the bar, so an armed button or an aim is dropped here.
    if (!shown) DoClearSelect();
}

}  // namespace game
