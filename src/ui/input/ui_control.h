#pragma once
// UIControl: the battle scene's one input coordinator. It holds the interface settings every
// other interface component asks for (build mode, ability target mode, touch mode, overlay
// switches, the reference width for scaling) and turns the pointer into selection, building
// and ability targeting.
//
// Each frame (Update), in this order:
//   1. not a battle scene: nothing;
//   2. a tower drag is running (or has just started or ended): the tower manager gets the
//      drag offset and handles the pointer alone;
//   3. is the pointer over the interface (the mouse, or the first finger);
//   4. primary press over the field, no ability being aimed: select a tower, or open the build
//      bar on a free node (point-and-build), or clear the selection;
//   5. primary release that began over the field: fire the ability being aimed, or clear the
//      ability bar;
//   6. a secondary click (right button pressed and released without turning the camera):
//      clear every selection and close the tower panel and, in point-and-build, the build bar;
//   7. point-and-build with the build bar closed: the node marker follows the pointer;
//   8. remember whether the pointer was over the interface.
// While the merge panel lets the player drag towers off their pedestals, a press on a tower
// picks it up and selects nothing.
#include "battle/hub_event.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class Ability;
class UnitTower;

class UIControl : public engine::ComponentOf<UIControl> {
public:
    enum class _BuildMode { PointNBuild = 0, DragNDrop = 1 };
    enum class _TargetMode { DragNDrop = 0, SelectNDeploy = 1 };

    static constexpr float kDefaultReferenceWidth = 1366;
    static constexpr float kRightClickSlop = 5;  // pixels a right click may move and stay a click

    UIControl();

    static inline engine::Ref<UIControl> instance;
    static inline int pendingAbilityIdx = -1;  // aimed in select-and-deploy mode, -1 none

    // ---- settings, read by the other interface components ----
    static bool IsGameScene();
    static bool InTouchMode();
    static bool UsePointNBuildMode();
    static bool UseDragNDropMode();
    static bool UsePieMenuForBuild();
    static bool UseDragNDropTgtMode();
    static bool UseSelectNDeployTgtMode();
    static bool AlwaysShowHPOverlay();
    static bool ShowTextOverlay();
    static bool DisableCameraDragOnDragNDrop();
    static float GetScaleReferenceWidth();
    // Point-and-build cannot place towers freely: with a free-form tower manager the build
    // mode becomes drag-and-drop (with a warning). Done once, before the first build bar.
    static void CheckBuildMode();

    // ---- abilities ----
    static int GetPendingAbilityIdx() { return pendingAbilityIdx; }
    static bool InTargetSelectionMode();
    static void SelectAbility(int idx);
    static void ClearSelectedAbility();

    static void BlurFadeIn() {}
    static void BlurFadeOut() {}

    // ---- hub handlers ----
    void OnNewBuildable(UnitTower* tower);
    void OnReplaceBuildable(int idx, UnitTower* tower);
    void OnNewAbility(Ability* ability);
    void OnGameOver(bool playerWon);

    // ---- component ----
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    bool isGameScene = true;
    bool touchMode = false;  // build and ability buttons act on a second tap
    _BuildMode buildMode = _BuildMode::PointNBuild;
    bool disableCameraDragOnDragNDrop = true;
    engine::Vec2 dragNDropOffset;  // screen offset of a dragged tower from the pointer
    bool usePieMenuForBuild = false;
    _TargetMode targetMode = _TargetMode::DragNDrop;
    bool alwaysShowHPOverlay = false;
    bool showTextOverlay = false;
    float scaleReferenceWidth = kDefaultReferenceWidth;
    // The end of a battle opens the game-over screen; a scene that answers it with screens
    // of its own (Map1's win and lose windows) turns this off.
    bool useGameOverScreen = true;

    // ---- state ----
    bool wasCursorOnUI = false;  // the pointer was over the interface at the end of last frame

private:
    void OnCursorDown(engine::Vec2 pointer);
    void AbilityTarget(int idx, engine::Vec2 pointer);
    void OnPrimaryRelease(engine::Vec2 pointer);
    void SecondaryClick();
    void HoverNodeMarker(engine::Vec2 pointer);
    void ClearFieldSelection();
    engine::Routine SelectNDeployRoutine(int idx);
    void ConnectHudSettings();

    bool buildModeChecked_ = false;
    bool rightPressed_ = false;  // the right button went down and has not come up
    engine::Vec2 rightPressAt_;
};

}  // namespace game

template <>
struct engine::EnumNames<game::UIControl::_BuildMode> {
    static constexpr std::string_view names[] = {"PointNBuild", "DragNDrop"};
};
template <>
struct engine::EnumNames<game::UIControl::_TargetMode> {
    static constexpr std::string_view names[] = {"DragNDrop", "SelectNDeploy"};
};
