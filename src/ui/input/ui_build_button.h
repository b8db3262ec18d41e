#pragma once
// UIBuildButton: the bar of build buttons, one per buildable tower, each with the tower's icon
// and build price. In point-and-build mode the bar opens over a free node the player pressed
// (laid out in a row, or in a ring around the node) and builds there; in drag-and-drop mode it
// is always shown and a press starts dragging a new tower onto the field. In touch mode a first
// tap on a point-and-build button only shows what it builds; a second tap builds.
#include <vector>

#include "building/select_info.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/ui_screen.h"
#include "ui/input/ui_button.h"

namespace engine {
class HorizontalLayoutGroup;
}  // namespace engine

namespace game {

class UnitTower;

class UIBuildButton : public engine::ComponentOf<UIBuildButton, engine::UiScreen> {
public:
    static constexpr float kPieCutoff = 120;  // degrees of the ring left open
    static constexpr float kPieSize = 70;     // interface units between a button and the node

    static inline engine::Ref<UIBuildButton> instance;
    UIBuildButton();

    // ---- static operations on the scene's bar ----
    static void Show(const SelectInfo& info, bool instant = false);
    static void Hide(bool instant = false);
    static bool IsActive();
    static void NewBuildable(UnitTower* tower);
    static void ReplaceBuildable(int idx, UnitTower* tower);

    // ---- the buttons (also what the pointer reaches) ----
    void OnBuildButton(engine::GameObject* butObj, int pointerId);
    void OnHoverButton(engine::GameObject* butObj);
    void OnExitButton(engine::GameObject* butObj);
    // Screen points of n buttons around a screen point, for the ring layout.
    std::vector<engine::Vec3> GetPieMenuPos(int n, engine::Vec3 screenPos, float cutoff,
                                            float size);
    const std::vector<UIButton>& Buttons() const { return buildButtons; }

    // ---- component ----
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values and state ----
    engine::Ref<engine::HorizontalLayoutGroup> buttonLayoutGroup;
    engine::Ref<engine::GameObject> buttonTemplate;  // hidden; every button is a copy
    std::vector<UIButton> buildButtons;
    std::vector<engine::Ref<UnitTower>> buildableList;  // the towers the buttons stand for
    SelectInfo sInfo;                                   // the node built on (point-and-build)
    int touchModeButtonIdx = -1;                        // the armed button, -1 none
    float showTime = -1;                                // game time the bar last opened

private:
    void AddButton(UnitTower* tower);
    void SetButtonTower(UIButton& button, UnitTower* tower);
    void WireButton(UIButton& button);
    void UpdateBuildableDisplay();
    void RefreshAvailability();
    void DoShow(const SelectInfo& info);
    void DoHide();
    void DisarmTouchButton();
    bool Affordable(UnitTower& tower) const;
    UnitTower* TowerOfButton(int idx) const;
    void LayOutRing();

    engine::Ref<engine::GameObject> pressedOnDown_;  // the button whose press the down ran
};

}  // namespace game
