/*
 * Keeps a set of cloned buttons and turns a press into either a tower built on the chosen node or
 * a tower dragged onto the field. Start fills buildButtons and buildableList side by side, so in
 * drag-and-drop mode one index names both a button and its tower; in point-and-build mode the
 * index goes into sInfo.buildableList, which DoShow replaces at each opening. The static calls
 * reach the bar through Live and do nothing when it yields none. Presses come by pointer-down, by
 * click or by both, and meet in OnBuildButton, which checks time, button state and cost before
 * acting.
 */
#include "ui/input/ui_build_button.h"

#include <cmath>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"
#include "ui/hud/ui_tooltip.h"
#include "ui/hud/ui_utility.h"
#include "ui/input/ability_input.h"
#include "ui/input/select_control.h"
#include "ui/input/ui_control.h"
#include "ui/input/ui_tower_select.h"
#include "units/unit_tower.h"

namespace game {
namespace {

const engine::Vec2 kTooltipOffset{0, 0.25f};

UIBuildButton* Live() {
    return LiveInstance(UIBuildButton::instance);
}

// Only the first entry of the cost list is printed, whereas Affordable tests the whole list; an
// empty list reads as 0.
std::string FirstPrice(const std::vector<float>& cost) {
    return UI::F0(cost.empty() ? 0.f : cost[0]);
}

}  // namespace

UIBuildButton::UIBuildButton() {
    SetTicks(engine::kTickUpdate);
}

void UIBuildButton::Fields(engine::FieldVisitor& v) {
    UiScreen::Fields(v);
    v("buttonLayoutGroup", buttonLayoutGroup);
    v("buttonTemplate", buttonTemplate);
}

// ---- set-up ----

void UIBuildButton::Awake() {
    instance = this;
}

void UIBuildButton::OnEnable() {
    Kestrom::onNewTowerE.Subscribe(*this, [this](UnitTower*) { RefreshAvailability(); });
}

void UIBuildButton::OnDisable() {
    Kestrom::onNewTowerE.Unsubscribe(*this);
}

void UIBuildButton::OnDestroy() {
    // Another bar's Awake may have taken over instance since, so it is cleared only while it still
    // points here.
    if (instance.Get() == this) instance = nullptr;
}

void UIBuildButton::Start() {
    // Runs before anything here reads the build mode, which WireButton and the branch below depend
    // on.
    UIControl::CheckBuildMode();
    if (buttonTemplate) buttonTemplate->SetActive(false);
    buildButtons.clear();
    buildableList.clear();
    for (UnitTower* tower : TowerManager::GetBuildableList()) AddButton(tower);
    // A point-and-build bar stays hidden until DoShow gives it a node; a drag-and-drop bar goes on
    // and is shown at once.
    if (UIControl::UsePointNBuildMode()) {
        DoHide();
        return;
    }
    UiScreen::Show(false);
    RefreshAvailability();
}

void UIBuildButton::AddButton(UnitTower* tower) {
    if (!buttonTemplate || !tower) return;
    UIButton b;
    b.rootObj = UI::Clone(*buttonTemplate, "Button" + std::to_string(buildButtons.size()));
    b.rootObj->SetActive(true);
    // Leaving before either push keeps the two lists the same length, which their shared index
    // relies on.
    if (!b.Init()) return;
    SetButtonTower(b, tower);
    WireButton(b);
    buildButtons.push_back(b);
    buildableList.emplace_back(tower);
}

void UIBuildButton::SetButtonTower(UIButton& b, UnitTower* tower) {
    // A tower with no icon name, or one whose sprite the assets lack, leaves the image as it was.
    if (engine::Image* icon = b.imgMain.Get();
        icon && !tower->icon.empty() &&
        engine::UiSystem::Of(world()).assets().HasSprite(tower->icon))
        icon->sprite = tower->icon;
    b.SetLabel(FirstPrice(tower->GetCost(-1)));
}

void UIBuildButton::WireButton(UIButton& b) {
    // The handlers are chosen once, from the modes in force while the button is wired;
    // OnBuildButton asks for the modes again at each press.
    const bool touch = UIControl::InTouchMode();
    const bool pointNBuild = UIControl::UsePointNBuildMode();
    auto press = [this](engine::GameObject* obj, int id) {
        pressedOnDown_ = obj;
        OnBuildButton(obj, id);
    };
    // Taps here arrive through the click listener alone, so one tap counts once in the
    // arm-then-build sequence of OnBuildButton.
    if (touch && pointNBuild) {
        b.SetCallback(nullptr, nullptr, nullptr, nullptr);
    } else {
        b.SetCallback([this](engine::GameObject* obj) { OnHoverButton(obj); },
                      [this](engine::GameObject* obj) { OnExitButton(obj); }, press, nullptr);
    }
    if (touch && !pointNBuild) return;  // touch with drag-and-drop: the press starts the drag
    if (engine::Button* button = b.button.Get()) {
        // The listener holds the root object and not the UIButton, because b is a local of
        // AddButton that is copied into the vector afterwards.
        engine::Ref<engine::GameObject> root = b.rootObj;
        // A press the pointer-down already ran is not run again by its click (an
        // unaffordable tower would be reported twice).
        button->onClick.AddListener([this, root] {
            // The mark is used up by one click: a down stores the root, its click finds it, clears
            // it and stops. A click with no down before it finds no mark and runs the press with
            // pointer id -1.
            const bool ranOnDown = pressedOnDown_ && pressedOnDown_ == root;
            pressedOnDown_ = nullptr;
            if (root && !ranOnDown) OnBuildButton(root.Get(), -1);
        });
    }
}

void UIBuildButton::NewBuildable(UnitTower* tower) {
    if (UIBuildButton* bar = Live()) {
        bar->AddButton(tower);
        bar->RefreshAvailability();
    }
}

void UIBuildButton::ReplaceBuildable(int idx, UnitTower* tower) {
    UIBuildButton* bar = Live();
    // An index outside the list is ignored, so a replacement never lengthens the bar.
    if (!bar || !tower || idx < 0 || idx >= int(bar->buildableList.size())) return;
    bar->buildableList[size_t(idx)] = tower;
    if (idx < int(bar->buildButtons.size()))
        bar->SetButtonTower(bar->buildButtons[size_t(idx)], tower);
}

// A type that reached its limit on the field cannot be dragged in again.
void UIBuildButton::RefreshAvailability() {
    // Point-and-build buttons are reused for whatever the current node offers, so buildableList
    // says nothing about them.
    if (!UIControl::UseDragNDropMode()) return;
    for (size_t i = 0; i < buildButtons.size() && i < buildableList.size(); ++i) {
        UnitTower* t = buildableList[i].Get();
        // A tower reference that has gone empty disables its button too. Runs after each
        // onNewTowerE event while the bar is enabled.
        buildButtons[i].SetInteractable(
            t && TowerManager::CheckTowerCounterLimit(t->prefabID, t->limitInScene));
    }
}

// ---- showing ----

void UIBuildButton::Show(const SelectInfo& info, bool /*instant*/) {
    if (UIBuildButton* bar = Live()) bar->DoShow(info);
}

void UIBuildButton::Hide(bool /*instant*/) {
    if (UIBuildButton* bar = Live()) bar->DoHide();
}

bool UIBuildButton::IsActive() {
    UIBuildButton* bar = Live();
    return bar && bar->gameObject().activeInHierarchy();
}

void UIBuildButton::DoShow(const SelectInfo& info) {
    showTime = float(world().time().time);
    // Stored before the display update, which reads the node's towers from sInfo.
    sInfo = info;
    UpdateBuildableDisplay();
    UiScreen::Show(true);
}

void UIBuildButton::DoHide() {
    // The sample tower is put up by hovering, and hiding the bar could otherwise leave it standing
    // on the node.
    if (UIControl::UsePointNBuildMode()) TowerManager::HideSampleTower();
    DisarmTouchButton();
    UiScreen::Hide(false);
}

void UIBuildButton::UpdateBuildableDisplay() {
    for (size_t i = 0; i < buildButtons.size(); ++i) {
        UIButton& b = buildButtons[i];
        // Buttons beyond the node's list are switched off: with five buttons and a node offering
        // two towers, 0 and 1 are relabelled and 2 to 4 disappear.
        UnitTower* t = i < sInfo.buildableList.size() ? sInfo.buildableList[i].Get() : nullptr;
        b.SetActive(t != nullptr);
        if (t) SetButtonTower(b, t);
    }
}

void UIBuildButton::DisarmTouchButton() {
    if (touchModeButtonIdx >= 0 && touchModeButtonIdx < int(buildButtons.size()))
        buildButtons[size_t(touchModeButtonIdx)].SetHighlight(false);
    touchModeButtonIdx = -1;
}

// ---- the buttons ----

UnitTower* UIBuildButton::TowerOfButton(int idx) const {
    // Must pick the same list that labelled the buttons, or a press would build something other
    // than what is shown. An index out of range gives nullptr.
    const auto& list = UIControl::UsePointNBuildMode() ? sInfo.buildableList : buildableList;
    return idx >= 0 && idx < int(list.size()) ? list[size_t(idx)].Get() : nullptr;
}

void UIBuildButton::OnHoverButton(engine::GameObject* butObj) {
    const int idx = UIButton::IndexOf(butObj, buildButtons);
    UnitTower* tower = TowerOfButton(idx);
    if (!tower) return;
    if (UIControl::UsePieMenuForBuild()) {
        UITooltip::Show(tower);
    } else if (auto& rt = buildButtons[size_t(idx)].rectT) {
        UITooltip::Show(tower, UI::GetCorner(*rt, 1), 0, kTooltipOffset);
    }
    if (UIControl::UsePointNBuildMode()) TowerManager::ShowSampleTower(tower->prefabID, sInfo);
}

void UIBuildButton::OnExitButton(engine::GameObject* /*butObj*/) {
    UITooltip::Hide();
    if (UIControl::UsePointNBuildMode()) TowerManager::HideSampleTower();
}

bool UIBuildButton::Affordable(UnitTower& tower) const {
    if (RscManager::HasSufficientRsc(tower.GetCost(-1))) return true;
    GameControl::InvalidAction(R::Text("insufficient_resources_build"));
    return false;
}

void UIBuildButton::OnBuildButton(engine::GameObject* butObj, int /*pointerId*/) {
    // A press at the same game time as the opening is dropped, so the press that opened the bar
    // cannot also build. Where DoShow never ran, showTime is still -1 and nothing is held back.
    if (!(world().time().time > double(showTime))) return;  // pressed as the bar appeared
    const int idx = UIButton::IndexOf(butObj, buildButtons);
    // IndexOf answers 0 for an unknown object, so on an empty bar this size check is what stops
    // the access to element 0.
    if (idx >= int(buildButtons.size()) || !buildButtons[size_t(idx)].IsInteractable()) return;
    const bool pointNBuild = UIControl::UsePointNBuildMode();
    if (!pointNBuild)
        if (auto& clear = GetAbilityInput().clearBarSelection) clear();
    if (UIControl::InTouchMode() && pointNBuild) {
        // Tapping button 2 while button 0 is armed moves the highlight and tooltip to 2 and builds
        // nothing; tapping 2 again falls through to the build.
        if (idx != touchModeButtonIdx) {
            DisarmTouchButton();
            touchModeButtonIdx = idx;
            buildButtons[size_t(idx)].SetHighlight(true);
            OnHoverButton(butObj);
            return;
        }
        DisarmTouchButton();
    }
    UnitTower* tower = TowerOfButton(idx);
    if (!tower || !Affordable(*tower)) return;
    if (pointNBuild) {
        // The build takes platform and node from sInfo first; the node selection, tooltip and bar
        // are cleared only afterwards.
        TowerManager::BuildTower(tower, sInfo.platform.Get(), sInfo.nodeID, true, false, -1);
        SelectControl::ClearNode();
        OnExitButton(butObj);
        DoHide();
        TowerManager::HideSampleTower();
        return;
    }
    SelectControl::ClearUnit();
    UITowerSelect::Hide();
    TowerManager::CreateDragNDropTower(tower, false, 0);
}

// ---- ring layout ----

std::vector<engine::Vec3> UIBuildButton::GetPieMenuPos(int n, engine::Vec3 p, float cutoff,
                                                       float size) {
    const float s = UI::GetScaleFactor(world());
    std::vector<engine::Vec3> out;
    // One or two buttons get fixed places above or beside the point, so the division by n - 1
    // below only sees n of 3 or more.
    if (n <= 0) return out;
    if (n == 1) return {{p.x, p.y + size * s, p.z}};
    if (n == 2) return {{p.x + size * s, p.y + 10 * s, p.z}, {p.x - size * s, p.y + 10 * s, p.z}};
    const float radius = float(n) * 0.35f * size;
    // An open ring has n - 1 gaps, a full one n. With n = 3, cutoff 120 and size 70 the radius is
    // 73.5 and the step 120, giving angles 60, 180 and 300: lower right, top and lower left, with
    // the gap at the bottom.
    const float step = cutoff > 0 ? (360 - cutoff) / float(n - 1) : 360 / float(n);
    float angle = cutoff / 2;
    for (int k = 0; k < n; ++k) {
        const float a = angle * engine::kDeg2Rad;
        // The pivot's point (0, -radius) turned about the view axis.
        out.push_back({p.x + radius * std::sin(a), p.y - radius * std::cos(a), p.z});
        angle += step;
    }
    return out;
}

void UIBuildButton::Update() {
    // The ring is laid out again at each update, so it follows the node when the camera moves.
    if (!UIControl::UsePointNBuildMode() || !UIControl::UsePieMenuForBuild()) return;
    LayOutRing();
}

void UIBuildButton::LayOutRing() {
    // The group would otherwise line the buttons up in a row again.
    if (buttonLayoutGroup) buttonLayoutGroup->SetEnabled(false);
    engine::Camera* camera = world().mainCamera();
    if (!sInfo.platform || !camera) return;
    const float s = UI::GetScaleFactor(world());
    engine::Vec3 screen = camera->WorldToScreenPoint(sInfo.GetPos() + engine::Vec3(0, 1, 0));
    const int n = int(sInfo.buildableList.size());
    // The centre is multiplied by s going in and the results divided by s below, so at s = 2 a
    // screen x of 400 goes in as 800 and comes back as 400.
    std::vector<engine::Vec3> points =
        GetPieMenuPos(n, {screen.x * s, screen.y * s, 0}, kPieCutoff, kPieSize);
    for (int i = 0; i < n && i < int(buildButtons.size()); ++i)
        if (auto& rt = buildButtons[size_t(i)].rectT)
            rt->SetScreenPosition({points[size_t(i)].x / s, points[size_t(i)].y / s});
}

}  // namespace game
