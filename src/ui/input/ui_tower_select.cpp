/*
 * Fills and runs the panel of one selected tower, from its labels and prices to the presses that
 * upgrade, sell or re-aim it. Show stores the tower in sTower, fills the display and only then
 * sets showing; Hide clears showing but leaves sTower set. Each press handler therefore asks for
 * both showing and LiveTower before it acts. Update and the hub's tower event close the panel once
 * its tower has left the field. In touch mode currentIdx and selling remember which button is
 * armed between taps, and at most one of the two is set.
 */
#include "ui/input/ui_tower_select.h"

#include <algorithm>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "building/tower_manager.h"
#include "platform/gameobject.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"
#include "ui/hud/hud_seams.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/hud/ui_utility.h"
#include "ui/input/select_control.h"
#include "ui/input/ui_control.h"
#include "units/unit_tower.h"

namespace game {
namespace {

// Both the size of the label table in TargetModeLabel and the modulus in OnTargetModeButton, so a
// new mode needs its text key as well as a higher count.
constexpr int kTargetModeCount = 5;
const engine::Vec2 kTooltipOffset{0, 0.25f};

UITowerSelect* Live() {
    return LiveInstance(UITowerSelect::instance);
}

// Only the first entry of a cost is shown, and an empty cost reads as 0. OnUpgradeButton checks
// the whole vector.
std::string FirstPrice(const std::vector<float>& cost) {
    return UI::F0(cost.empty() ? 0.f : cost[0]);
}

void ShowImage(const engine::Ref<engine::Image>& image, bool on) {
    if (image) image->gameObject().SetActive(on);
}

void SetSprite(engine::Image* image, const std::string& sprite) {
    if (!image || sprite.empty()) return;
    // A name the assets do not have leaves the current picture in place.
    if (engine::UiSystem::Of(image->world()).assets().HasSprite(sprite)) image->sprite = sprite;
}

engine::Vec2 Corner(const UIButton& b, int corner) {
    // A button without a rectangle gives a default point, so the tooltip calls need no test of
    // their own.
    return b.rectT ? UI::GetCorner(*b.rectT, corner) : engine::Vec2{};
}

}  // namespace

UITowerSelect::UITowerSelect() {
    SetTicks(engine::kTickUpdate);
}

void UITowerSelect::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("showTowerLevel", showTowerLevel);
    v("lbTowerName", lbTowerName);
    v("lbTowerDesp", lbTowerDesp);
    v("allowTargetModeSwitch", allowTargetModeSwitch);
    v("targetModeObj", targetModeObj);
    v("buttonTargetMode", buttonTargetMode);
    v("allowTargetDirSwitch", allowTargetDirSwitch);
    v("targetDirObj", targetDirObj);
    v("sliderTargetDir", sliderTargetDir);
    v("lbTargetDir", lbTargetDir);
    v("upgradeButtonObj", upgradeButtonObj);
    v("sellButtonObj", sellButtonObj);
}

std::string UITowerSelect::TargetModeLabel(int mode) {
    static const char* const kKeys[kTargetModeCount] = {"target_nearest_to_goal", "target_nearest",
                                                        "target_strongest", "target_weakest",
                                                        "target_random"};
    // The keys stand in the order of the tower's targetMode values, so mode 1 reads
    // target_nearest. Out-of-range values, including the -1 that ShownTargetMode uses for none,
    // give an empty string.
    return (mode >= 0 && mode < kTargetModeCount) ? R::Text(kKeys[mode]) : "";
}

// ---- set-up ----

void UITowerSelect::Awake() {
    instance = this;
    upgradeButtons.clear();
    if (engine::GameObject* first = upgradeButtonObj.Get()) {
        const int base = first->transform().GetSiblingIndex();
        for (int i = 0; i < kUpgradeButtonCount; ++i) {
            UIButton b;
            // The scene's own button serves as the first and the others are copies of it: i = 1
            // makes "BuildButton2" and i = 2 "BuildButton3".
            b.rootObj = i == 0 ? first : UI::Clone(*first, "BuildButton" + std::to_string(i + 1));
            if (!b.Init()) continue;
            // Keeps the buttons side by side in the parent's order: with the first at 4, the
            // copies go to 5 and 6, ahead of whatever followed it.
            b.rootT->SetSiblingIndex(base + i);
            // The lambdas take i by value, as the loop variable is gone when they run. The first
            // two do nothing in touch mode, where the tooltip belongs to the first tap in
            // OnUpgradeButton.
            b.SetCallback(
                [this, i](engine::GameObject*) {
                    if (!UIControl::InTouchMode()) ShowUpgradeTooltip(i);
                },
                [](engine::GameObject*) {
                    if (!UIControl::InTouchMode()) UITooltip::Hide();
                },
                [this, i](engine::GameObject*, int) { OnUpgradeButton(i); }, nullptr);
            upgradeButtons.push_back(b);
        }
    }
    buttonSell.rootObj = sellButtonObj;
    if (buttonSell.Init())
        buttonSell.SetCallback(
            [this](engine::GameObject*) {
                if (!UIControl::InTouchMode()) ShowSellTooltip();
            },
            [](engine::GameObject*) {
                if (!UIControl::InTouchMode()) UITooltip::Hide();
            },
            [this](engine::GameObject*, int) { OnSellButton(); }, nullptr);
    if (buttonTargetMode)
        buttonTargetMode->onPointerDown.AddListener(
            [this](const engine::PointerEventData&) { OnTargetModeButton(); });
    if (sliderTargetDir)
        sliderTargetDir->onValueChanged.AddListener([this](float v) { OnTargetDirChanged(v); });
    // The class name is needed: a plain Hide would find this class's static one, which goes
    // through the live instance and skips a screen that is not visible.
    UiScreen::Hide(false);
}

void UITowerSelect::OnEnable() {
    // Every tower leaving the field is announced: the panel closes in the same moment when
    // it was its tower.
    Kestrom::onNewTowerE.Subscribe(*this, [this](UnitTower*) { HideIfTowerGone(); });
}

void UITowerSelect::OnDisable() {
    Kestrom::onNewTowerE.Unsubscribe(*this);
}

void UITowerSelect::OnDestroy() {
    // Awake takes the instance without asking, so by now it may belong to a newer panel, which
    // must keep it.
    if (instance.Get() == this) instance = nullptr;
}

// ---- showing ----

void UITowerSelect::Show(UnitTower* tower, bool /*instant*/) {
    UITowerSelect* p = Live();
    // A null tower leaves the panel as it is; it does not close it.
    if (p && tower) p->DoShow(*tower);
}

void UITowerSelect::Hide(bool instant) {
    if (UITowerSelect* p = Live()) {
        UITooltip::Hide();
        // Cleared even when the screen is not visible, and before it starts to close, so presses
        // that arrive while it closes are ignored.
        p->showing = false;
        if (p->isVisible()) p->UiScreen::Hide(!instant);
    }
}

bool UITowerSelect::IsShowing() {
    UITowerSelect* p = Live();
    // The tower is checked too, so this turns false as soon as the tower leaves the field, even
    // before Update has closed the panel.
    return p && p->showing && p->LiveTower();
}

UnitTower* UITowerSelect::ShownTower() {
    UITowerSelect* p = Live();
    return p && p->showing ? p->LiveTower() : nullptr;
}

void UITowerSelect::DoShow(UnitTower& tower) {
    sTower = &tower;
    // Arming belongs to the tower shown before. If button 1 stayed armed, the first tap on button
    // 1 for the new tower would buy the upgrade instead of showing its tooltip.
    if (UIControl::InTouchMode()) {
        currentIdx = -1;
        selling = false;
        ClearHighlights();
    }
    // Filled before the screen opens, so the previous tower's texts and prices are not shown with
    // the new one.
    UpdateDisplay();
    showing = true;
    UiScreen::Show(!isVisible());
}

UnitTower* UITowerSelect::LiveTower() const {
    UnitTower* t = sTower.Get();
    if (!t || t->IsRemoved() || t->IsPreview()) return nullptr;
    // A tower that was picked up or merged can still exist as an object, so it must also be in the
    // manager's active list. In a scene without a manager that test is skipped.
    if (TowerManager::GetInstance()) {
        std::vector<UnitTower*> active = TowerManager::GetActiveTowerList();
        if (std::find(active.begin(), active.end(), t) == active.end()) return nullptr;
    }
    return t;
}

void UITowerSelect::HideIfTowerGone() {
    // Called from the hub event and again in each Update, so a tower that leaves without an event
    // is noticed by the next Update.
    if (!showing || LiveTower()) return;
    sTower = nullptr;
    SelectControl::ClearUnit();
    Hide(true);
}

// A window over the whole field (the perk screen) would lie under the panel, which sorts
// above it: the panel and the selection go, as a right click on the field would end them.
void UITowerSelect::HideUnderFullWindow() {
    auto& window = GetHudSeams().fullWindowUp;
    if (!showing || !window || !window()) return;
    // sTower is kept here, unlike in HideIfTowerGone, because the tower itself is still standing.
    SelectControl::ClearUnit();
    Hide(true);
}

// ---- display ----

void UITowerSelect::UpdateDisplay() {
    UnitTower* t = sTower.Get();
    if (!t) return;
    std::string name = R::units::Name(t->textKey, t->unitName);
    if (showTowerLevel)
        name += " " + R::Format("tower_level", std::to_string(t->GetDisplayLevel()));
    if (lbTowerName) lbTowerName->SetText(name);
    if (lbTowerDesp) lbTowerDesp->SetText(R::units::Desp(t->textKey, t->desp));
    if (t->InConstruction()) {
        // A tower being built offers neither upgrades nor a sale. isConstructing tells Update to
        // bring the buttons in once the work ends.
        for (auto& b : upgradeButtons) b.SetActive(false);
        buttonSell.SetActive(false);
        isConstructing = true;
    } else {
        UpdateButtons();
    }
    if (targetModeObj) targetModeObj->SetActive(t->IsTurret() && allowTargetModeSwitch);
    UpdateTargetModeLabel();
    // Both 0 and 360 count as an all-round view: a turret with 90 gets the direction slider, one
    // with 360 does not.
    const bool limitedView = t->targetingFov > 0 && t->targetingFov < 360;
    if (targetDirObj) targetDirObj->SetActive(t->IsTurret() && limitedView && allowTargetDirSwitch);
    // A normal set would raise onValueChanged and run OnTargetDirChanged, writing the value back
    // to the tower just for showing it.
    if (sliderTargetDir) sliderTargetDir->SetValueWithoutNotify(t->targetingDir);
    if (lbTargetDir) lbTargetDir->SetText(UI::F0(t->targetingDir));
}

void UITowerSelect::UpdateButtons() {
    UnitTower* t = sTower.Get();
    if (!t) return;
    const int type = t->GetUpgradeType();
    const int n = t->GetUpgradeOptionCount();
    for (int i = 0; i < int(upgradeButtons.size()); ++i) {
        UIButton& b = upgradeButtons[size_t(i)];
        // The count is tested first, so ReadyForUpgrade is not asked about an option the tower
        // lacks: with 2 options, button 2 is hidden by i < n alone.
        const bool shown = i < n && t->ReadyForUpgrade(i);
        b.SetActive(shown);
        if (!shown) continue;
        // Type 1 leads to a different tower per button, so each shows that tower's own cost and
        // icon. Any other type shows the cost of upgrade 0 with the alternate image.
        if (type == 1) {
            UnitTower* next = t->GetUpgradeTower(i);
            b.SetLabel(next ? FirstPrice(next->GetCost(-1)) : "");
            if (next) SetSprite(b.imgMain.Get(), next->icon);
            ShowImage(b.imgMain, true);
            ShowImage(b.imgAlt, false);
        } else {
            b.SetLabel(FirstPrice(t->GetUpgradeCost(0)));
            ShowImage(b.imgMain, false);
            ShowImage(b.imgAlt, true);
        }
    }
    buttonSell.SetLabel(FirstPrice(t->GetSellValue()));
    buttonSell.SetActive(!t->disableSelling);
}

void UITowerSelect::UpdateTargetModeLabel() {
    UnitTower* t = sTower.Get();
    // Set before the early return, so ShownTargetMode gives -1 and not the last tower's mode when
    // there is no tower or no button.
    shownTargetMode_ = t && buttonTargetMode ? int(t->targetMode) : -1;
    if (!t || !buttonTargetMode) return;
    if (auto* label = buttonTargetMode->gameObject().GetComponentInChildren<engine::Label>(true))
        label->SetText(TargetModeLabel(int(t->targetMode)));
}

void UITowerSelect::ClearHighlights() {
    for (auto& b : upgradeButtons) b.SetHighlight(false);
    buttonSell.SetHighlight(false);
}

void UITowerSelect::Update() {
    // Both checks come first because either may close the panel; the test of showing below then
    // ends the frame.
    HideIfTowerGone();
    HideUnderFullWindow();
    UnitTower* t = LiveTower();
    if (!showing || !t) return;
    // The end of construction is polled here. Clearing the flag makes the refresh happen once, and
    // only the buttons need it.
    if (isConstructing && !t->InConstruction()) {
        isConstructing = false;
        UpdateButtons();
    }
}

// ---- presses ----

void UITowerSelect::OnUpgradeButton(int idx) {
    // Asked again at the press, since the tower may have left the field after the last Update.
    UnitTower* t = LiveTower();
    if (!showing || !t) return;
    if (UIControl::InTouchMode()) {
        // From nothing armed, a tap on button 0 arms it, a tap on button 1 moves the highlight and
        // arms that one, and a second tap on button 1 goes on to the purchase below.
        if (idx != currentIdx) {
            if (currentIdx >= 0) upgradeButtons[size_t(currentIdx)].SetHighlight(false);
            upgradeButtons[size_t(idx)].SetHighlight(true);
            currentIdx = idx;
            ShowUpgradeTooltip(idx);
            // Arming an upgrade disarms the sale, and OnSellButton does the reverse, so a second
            // tap can only confirm the button tapped last.
            if (selling) {
                buttonSell.SetHighlight(false);
                selling = false;
            }
            return;
        }
        // Disarmed before the resource check, so a refused purchase leaves nothing armed and the
        // next tap starts with the tooltip again.
        upgradeButtons[size_t(idx)].SetHighlight(false);
        currentIdx = -1;
    }
    if (RscManager::HasSufficientRsc(t->GetUpgradeCost(idx))) {
        t->Upgrade(idx);
        SelectControl::ClearUnit();
        Hide();
    } else {
        // The panel and the selection stay open after a refusal, so the player can choose
        // something else; only the tooltip goes, as it does after a purchase.
        GameControl::InvalidAction(R::Text("insufficient_resources_build"));
    }
    UITooltip::Hide();
}

void UITowerSelect::OnSellButton() {
    UnitTower* t = LiveTower();
    if (!showing || !t) return;
    if (UIControl::InTouchMode()) {
        // The first tap arms the sale and returns before anything is sold; only a second tap in a
        // row gets past this block.
        if (!selling) {
            buttonSell.SetHighlight(true);
            selling = true;
            ShowSellTooltip();
            if (currentIdx >= 0) upgradeButtons[size_t(currentIdx)].SetHighlight(false);
            currentIdx = -1;
            return;
        }
        buttonSell.SetHighlight(false);
        selling = false;
    }
    UITooltip::Hide();
    // The tower is not used after this line, because the sale takes it off the field.
    t->Sell();
    SelectControl::ClearUnit();
    Hide();
}

void UITowerSelect::OnTargetModeButton() {
    UnitTower* t = LiveTower();
    if (!showing || !t) return;
    // Steps through the modes and wraps round: 3 becomes 4, and 4 becomes (4 + 1) % 5 = 0.
    t->targetMode = Unit::_TargetMode((int(t->targetMode) + 1) % kTargetModeCount);
    UpdateTargetModeLabel();
}

void UITowerSelect::OnTargetDirChanged(float value) {
    UnitTower* t = LiveTower();
    if (!showing || !t) return;
    t->targetingDir = value;
    if (lbTargetDir) lbTargetDir->SetText(UI::F0(value));
    // Comes after targetingDir is written, so the refreshed selection reads the new direction.
    SelectControl::RefreshUnit();
}

// ---- tooltips ----

void UITowerSelect::ShowUpgradeTooltip(int idx) {
    UnitTower* t = LiveTower();
    // Guards the index into upgradeButtons below, which is empty when the scene gives no first
    // button.
    if (!t || idx < 0 || idx >= int(upgradeButtons.size())) return;
    UITooltip::ShowUpgrade(t, idx, Corner(upgradeButtons[size_t(idx)], 2), 0, kTooltipOffset);
}

void UITowerSelect::ShowSellTooltip() {
    // With no live tower nothing is shown, and a tooltip already open is left to the callers that
    // hide it.
    if (UnitTower* t = LiveTower())
        UITooltip::ShowSell(t, Corner(buttonSell, 2), 0, kTooltipOffset);
}

}  // namespace game
