/*
 * Samples the pointer once a frame and turns it into selection, building and ability targeting,
 * and passes hub events on to the build bar, the ability input and the game-over screen. Awake has
 * to claim the static instance before OnEnable subscribes, because OnEnable, OnDestroy and the
 * static getters go by that claim. Update only decides which private handler runs; the handlers
 * then drive SelectControl, UIBuildButton and UITowerSelect, which hold the selection and the
 * panels. SelectNDeployRoutine and OnPrimaryRelease share pendingAbilityIdx: the first arms an
 * ability, the second fires it and resets the index.
 */
#include "ui/input/ui_control.h"

#include "battle/kestrom.h"
#include "runtime/live_instance.h"
#include "grid/build_platform.h"
#include "building/pedestal_turret.h"
#include "building/select_info.h"
#include "building/tower_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "ui/hud/hud_seams.h"
#include "ui/hud/ui_screens.h"
#include "ui/hud/ui_utility.h"
#include "ui/input/ability_input.h"
#include "ui/input/select_control.h"
#include "ui/input/ui_build_button.h"
#include "ui/input/ui_tower_select.h"
#include "ui/ui_controller.h"
#include "units/unit_tower.h"

namespace game {
namespace {

// The getters below test the result for null, so they can be called with no control in the scene:
// every switch then reads false and the reference width is 1366.
UIControl* Live() {
    return LiveInstance(UIControl::instance);
}

// An unset hook counts as "no"; calling an empty std::function would throw.
bool Hook(const std::function<bool()>& fn) {
    return fn && fn();
}

engine::Vec3 ScreenPoint(engine::Vec2 p) {
    return {p.x, p.y, 0};
}

// The tower whose body or pedestal the pointer is on. A tower raised on its pedestal covers
// nodes behind its own on the ground, so the ground point alone can name the wrong tower.
UnitTower* TowerUnderPointer(engine::World& world) {
    engine::Collider* hovered = world.physics().hovered();
    if (!hovered) return nullptr;
    engine::GameObject& obj = hovered->gameObject();
    // For a pedestal the search ends here, even when it names no tower; OnCursorDown then falls
    // back to the ground point.
    if (auto* pedestal = obj.GetComponent<PedestalTurret>()) return pedestal->TowerOnNode();
    return obj.GetComponentInParent<UnitTower>();
}

}  // namespace

UIControl::UIControl() {
    SetTicks(engine::kTickUpdate);
}

// Only scene values are visited. Run-time state, such as wasCursorOnUI or the right-button press,
// stays out.
void UIControl::Fields(engine::FieldVisitor& v) {
    v("isGameScene", isGameScene);
    v("touchMode", touchMode);
    v("buildMode", buildMode);
    v("disableCameraDragOnDragNDrop", disableCameraDragOnDragNDrop);
    v("dragNDropOffset", dragNDropOffset);
    v("usePieMenuForBuild", usePieMenuForBuild);
    v("targetMode", targetMode);
    v("alwaysShowHPOverlay", alwaysShowHPOverlay);
    v("showTextOverlay", showTextOverlay);
    v("scaleReferenceWidth", scaleReferenceWidth);
    v("useGameOverScreen", useGameOverScreen);
}

// ---- settings ----

bool UIControl::IsGameScene() {
    UIControl* c = Live();
    return c && c->isGameScene;
}

bool UIControl::InTouchMode() {
    UIControl* c = Live();
    return c && c->touchMode;
}

bool UIControl::UsePointNBuildMode() {
    UIControl* c = Live();
    return c && c->buildMode == _BuildMode::PointNBuild;
}

bool UIControl::UseDragNDropMode() {
    UIControl* c = Live();
    return c && c->buildMode == _BuildMode::DragNDrop;
}

bool UIControl::UsePieMenuForBuild() {
    UIControl* c = Live();
    return c && c->usePieMenuForBuild;
}

bool UIControl::UseDragNDropTgtMode() {
    UIControl* c = Live();
    return c && c->targetMode == _TargetMode::DragNDrop;
}

bool UIControl::UseSelectNDeployTgtMode() {
    UIControl* c = Live();
    return c && c->targetMode == _TargetMode::SelectNDeploy;
}

bool UIControl::AlwaysShowHPOverlay() {
    UIControl* c = Live();
    return c && c->alwaysShowHPOverlay;
}

bool UIControl::ShowTextOverlay() {
    UIControl* c = Live();
    return c && c->showTextOverlay;
}

bool UIControl::DisableCameraDragOnDragNDrop() {
    UIControl* c = Live();
    return c && c->disableCameraDragOnDragNDrop;
}

float UIControl::GetScaleReferenceWidth() {
    UIControl* c = Live();
    return c ? c->scaleReferenceWidth : kDefaultReferenceWidth;
}

// ---- abilities ----

bool UIControl::InTargetSelectionMode() {
    // Aiming has two sources: the ability input's own mode, and an index armed by
    // select-and-deploy. Either one keeps Update from calling OnCursorDown, so the tap that aims
    // does not also select a tower or open the build bar.
    return Hook(GetAbilityInput().inTargetSelection) || pendingAbilityIdx >= 0;
}

void UIControl::SelectAbility(int idx) {
    UIControl* c = Live();
    if (!c) return;
    if (c->targetMode == _TargetMode::DragNDrop) {
        if (auto& select = GetAbilityInput().selectAbility) select(idx);
        return;
    }
    // The index is not yet pending when this returns; the routine sets it after the button's press
    // has ended.
    c->StartRoutine(c->SelectNDeployRoutine(idx));
}

// The release that ends the press on the ability button is not the target tap: the ability
// waits for the next one.
engine::Routine UIControl::SelectNDeployRoutine(int idx) {
    while (true) {
        // Read before the wait and tested after it, so the index is set one frame after the
        // release. With a release in frame 10, Update in that frame still finds -1 and fires
        // nothing; the index appears in frame 11.
        bool released = world().input().pointer().up;
        co_await engine::WaitFrames(1);
        if (released) break;
    }
    pendingAbilityIdx = idx;
}

void UIControl::ClearSelectedAbility() {
    pendingAbilityIdx = -1;
    auto& s = GetAbilityInput();
    // Both sources of aiming are ended; the ability input is only asked to stop while it is really
    // aiming.
    if (Hook(s.inTargetSelection) && s.clearTargetSelection) s.clearTargetSelection();
}

// An idx of -1 stands for the ability the ability input is aiming itself; 0 and up is an index
// armed by select-and-deploy. The targetAt hook both judges the point and fills pos, so activate
// runs only after it has returned true.
void UIControl::AbilityTarget(int idx, engine::Vec2 pointer) {
    auto& s = GetAbilityInput();
    engine::Vec3 pos;
    if (!s.targetAt || !s.targetAt(pointer, idx, pos)) {
        engine::log::Info("target not valid");
        return;
    }
    if (s.activate) s.activate(idx, pos);
}

// ---- hub ----

void UIControl::OnNewBuildable(UnitTower* tower) {
    UIBuildButton::NewBuildable(tower);
}

void UIControl::OnReplaceBuildable(int idx, UnitTower* tower) {
    UIBuildButton::ReplaceBuildable(idx, tower);
}

void UIControl::OnNewAbility(Ability* ability) {
    if (auto& add = GetAbilityInput().newAbility) add(ability);
}

void UIControl::OnGameOver(bool playerWon) {
    // The field is being reset under the result: nothing stays selected on it.
    ClearFieldSelection();
    if (useGameOverScreen) UIGameOverScreen::Show(playerWon);
}

// ---- component ----

void UIControl::Awake() {
    if (UIControl* other = Live(); other && other != this) {
        engine::log::Error("Multiple UIControl in scene! This one stays inert");
        // Update returns at once when this is false, and OnEnable and OnDestroy compare against
        // instance, so a duplicate neither reads the pointer nor touches the hooks of the first
        // control.
        isGameScene = false;
        return;
    }
    instance = this;
    // The index is static and outlives a scene: one left over from the last battle would fire at
    // the first release in this one.
    pendingAbilityIdx = -1;
    ConnectHudSettings();
}

// The HUD reads the interface settings through its seams: they are this scene's.
void UIControl::ConnectHudSettings() {
    HudSeams& h = GetHudSeams();
    // The lambdas capture nothing and ask the static getters on each call, so a setting changed
    // later is seen at once and no pointer to this control is kept.
    h.isGameScene = [] { return IsGameScene(); };
    h.alwaysShowHPOverlay = [] { return AlwaysShowHPOverlay(); };
    h.showTextOverlay = [] { return ShowTextOverlay(); };
    h.scaleReferenceWidth = [] { return GetScaleReferenceWidth(); };
    h.isDnDBuildMode = [] { return UseDragNDropMode(); };
}

void UIControl::OnEnable() {
    // A second subscriber would handle each event twice, for example passing the same new tower to
    // the build bar two times.
    if (instance.Get() != this) return;
    Kestrom::onNewBuildableE.Subscribe(*this, [this](UnitTower* t) { OnNewBuildable(t); });
    Kestrom::onReplaceBuildableE.Subscribe(
        *this, [this](int idx, UnitTower* t) { OnReplaceBuildable(idx, t); });
    Kestrom::onNewAbilityE.Subscribe(*this, [this](Ability* a) { OnNewAbility(a); });
    Kestrom::onGameOverE.Subscribe(*this, [this](bool won) { OnGameOver(won); });
}

void UIControl::OnDisable() {
    Kestrom::onNewBuildableE.Unsubscribe(*this);
    Kestrom::onReplaceBuildableE.Unsubscribe(*this);
    Kestrom::onNewAbilityE.Unsubscribe(*this);
    Kestrom::onGameOverE.Unsubscribe(*this);
}

void UIControl::OnDestroy() {
    // A duplicate that goes away must leave the instance and the hooks of the working control in
    // place.
    if (instance.Get() != this) return;
    instance = nullptr;
    // Mirrors ConnectHudSettings: a hook added there has to be cleared here too.
    HudSeams& h = GetHudSeams();
    h.isGameScene = h.alwaysShowHPOverlay = h.showTextOverlay = h.isDnDBuildMode = nullptr;
    h.scaleReferenceWidth = nullptr;
}

void UIControl::Start() {
    CheckBuildMode();
}

void UIControl::CheckBuildMode() {
    UIControl* c = Live();
    // Other components may call this before Start does; the flag makes later calls do nothing.
    // Outside a battle scene the flag stays unset.
    if (!c || !c->isGameScene || c->buildModeChecked_) return;
    c->buildModeChecked_ = true;
    if (TowerManager::UseFreeFormMode() && c->buildMode == _BuildMode::PointNBuild) {
        c->buildMode = _BuildMode::DragNDrop;
        engine::log::Warning(
            "PointNBuild mode is not supported when using FreeFormMode in TowerManager, changed "
            "to DragNDrop instead");
    }
}

// ---- each frame ----

void UIControl::Update() {
    if (!isGameScene) return;
    // Returning here also skips the last line of Update, so wasCursorOnUI keeps its value from
    // before the drag.
    if (TowerManager::InDragNDropPhase()) {
        TowerManager::SetDragNDropOffset(ScreenPoint(dragNDropOffset));
        return;
    }
    engine::World& w = world();
    const engine::Input& in = w.input();
    const engine::Pointer p = in.pointer();
    const bool onUI = UI::IsCursorOnUI(w, in.touchCount() > 0 ? 0 : -1);
    // On the merge panel a press on a tower picks it up: the field is not for selecting.
    const bool towersMovable = UIController::PedestalDragAllowed(w);
    // Runs once rather than every frame: clearing hides the tower panel, so IsShowing is false
    // from then on.
    if (towersMovable && UITowerSelect::IsShowing()) ClearFieldSelection();

    if (p.down && !onUI && !InTargetSelectionMode() && !towersMovable) OnCursorDown(p.position);
    // wasCursorOnUI still holds the last frame's answer here, as it is reassigned at the end of
    // Update. The release is therefore judged by where the pointer was one frame earlier, while
    // the press above uses this frame's onUI.
    if (p.up && !wasCursorOnUI) OnPrimaryRelease(p.position);
    if (in.GetMouseButtonDown(1)) {
        rightPressed_ = true;
        rightPressAt_ = in.mousePosition();
    }
    // Without the flag, a release whose press was not seen here would be measured against an old
    // rightPressAt_.
    if (in.GetMouseButtonUp(1) && rightPressed_) {
        rightPressed_ = false;
        // A right drag turns the camera; only a click clears the selection.
        if (engine::Vec2::Distance(in.mousePosition(), rightPressAt_) < kRightClickSlop)
            SecondaryClick();
    }
    // While the bar is open the marker has to stay on the node the bar was opened for, which
    // OnCursorDown selected.
    if (buildMode == _BuildMode::PointNBuild && !UIBuildButton::IsActive())
        HoverNodeMarker(p.position);
    wasCursorOnUI = onUI;
}

void UIControl::OnCursorDown(engine::Vec2 pointer) {
    const SelectInfo info = TowerManager::GetSelectInfo(ScreenPoint(pointer), -1, 1);
    const bool pointNBuild = buildMode == _BuildMode::PointNBuild;
    // The collider under the pointer goes first and the ground point only fills in when it names
    // no tower.
    UnitTower* tower = TowerUnderPointer(world());
    if (!tower && info.HasValidPoint()) tower = info.GetTower();
    // Tested after both lookups, so it holds for either result. A preview or removed tower counts
    // as no tower, and the press may still open the build bar.
    if (tower && (tower->IsPreview() || tower->IsRemoved())) tower = nullptr;
    if (tower) {
        SelectControl::SelectUnit(tower);
        UITowerSelect::Show(tower);
    } else if (info.HasValidPoint() && pointNBuild && info.AvailableForBuild() &&
               !info.buildableList.empty()) {
        UIBuildButton::Show(info);
        SelectControl::SelectNode(info.platform.Get(), info.nodeID);
        SelectControl::ClearUnit();
        UITowerSelect::Hide();
        // The code below would clear the node just selected and close the bar just opened.
        return;
    }
    // Reached with a tower selected as well: choosing a tower closes the build bar and drops the
    // node marker, but keeps the unit selection made above.
    if (pointNBuild) {
        SelectControl::ClearNode();
        UIBuildButton::Hide();
    }
    if (!tower) {
        SelectControl::ClearUnit();
        UITowerSelect::Hide();
    }
}

void UIControl::OnPrimaryRelease(engine::Vec2 pointer) {
    auto& s = GetAbilityInput();
    if (Hook(s.inTargetSelection)) {
        AbilityTarget(-1, pointer);
    } else if (pendingAbilityIdx >= 0) {
        AbilityTarget(pendingAbilityIdx, pointer);
        // Reset whether or not the target was valid: one tap uses up the armed ability, and after
        // a bad target the player has to pick it again.
        pendingAbilityIdx = -1;
    } else if (s.clearBarSelection) {
        s.clearBarSelection();
    }
}

void UIControl::SecondaryClick() {
    // This is what sets a secondary click apart from ClearFieldSelection, which leaves the ability
    // bar alone.
    if (auto& clear = GetAbilityInput().clearBarSelection) clear();
    if (buildMode == _BuildMode::PointNBuild) {
        SelectControl::ClearNode();
        UIBuildButton::Hide();
    }
    SelectControl::ClearUnit();
    UITowerSelect::Hide();
}

void UIControl::ClearFieldSelection() {
    SelectControl::ClearAll();
    UITowerSelect::Hide();
    // Only point-and-build opens the bar from the field, in OnCursorDown, so only that mode has
    // one to close.
    if (buildMode == _BuildMode::PointNBuild) UIBuildButton::Hide();
}

void UIControl::HoverNodeMarker(engine::Vec2 pointer) {
    const SelectInfo info = TowerManager::GetSelectInfo(ScreenPoint(pointer), -1, 1);
    // A platform under the pointer is enough for the marker; whether the node can be built on is
    // tested in OnCursorDown when it is pressed.
    if (info.platform)
        SelectControl::SelectNode(info.platform.Get(), info.nodeID);
    else
        SelectControl::ClearNode();
}

}  // namespace game
