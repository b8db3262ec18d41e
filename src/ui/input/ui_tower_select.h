#pragma once
// UITowerSelect: the panel of a selected tower: its name and level, description, up to three
// upgrade buttons and a sell button with their prices, the target-mode button and, for a
// turret with a limited field of view, the aiming direction. In touch mode the first tap on an
// upgrade or sell button shows its tooltip and arms it; the second tap acts.
//
// The panel holds its tower through a checked reference and closes the moment that tower
// stops standing on the field (destroyed, sold, merged, picked up or replaced): no press ever
// reaches a tower that is gone. It also closes when a window covering the whole field opens.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/ui_screen.h"
#include "ui/input/ui_button.h"

namespace engine {
class Button;
class GameObject;
class Label;
class Slider;
}  // namespace engine

namespace game {

class UnitTower;

class UITowerSelect : public engine::ComponentOf<UITowerSelect, engine::UiScreen> {
public:
    static constexpr int kUpgradeButtonCount = 3;

    static inline engine::Ref<UITowerSelect> instance;
    UITowerSelect();

    // ---- static operations on the scene's panel ----
    static void Show(UnitTower* tower, bool instant = false);
    static void Hide(bool instant = false);
    static bool IsShowing();
    static UnitTower* ShownTower();
    // The label of a target mode (the tower's own enumeration), in the player's language.
    static std::string TargetModeLabel(int mode);
    // The target mode the panel's button shows (the shown tower's), -1 when none is shown; a
    // reader of the panel goes by it rather than by the label's words, which change with the
    // language.
    int ShownTargetMode() const { return shownTargetMode_; }

    // ---- the buttons ----
    void OnUpgradeButton(int idx);
    void OnSellButton();
    void OnTargetModeButton();
    void OnTargetDirChanged(float value);
    const std::vector<UIButton>& UpgradeButtons() const { return upgradeButtons; }

    // ---- component ----
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    bool showTowerLevel = true;  // " lvl-N" after the name
    engine::Ref<engine::Label> lbTowerName, lbTowerDesp;
    bool allowTargetModeSwitch = true;
    engine::Ref<engine::GameObject> targetModeObj;
    engine::Ref<engine::Button> buttonTargetMode;
    bool allowTargetDirSwitch = true;
    engine::Ref<engine::GameObject> targetDirObj;
    engine::Ref<engine::Slider> sliderTargetDir;
    engine::Ref<engine::Label> lbTargetDir;
    engine::Ref<engine::GameObject> upgradeButtonObj;  // the first upgrade button
    engine::Ref<engine::GameObject> sellButtonObj;

    // ---- state ----
    std::vector<UIButton> upgradeButtons;
    UIButton buttonSell;
    engine::Ref<UnitTower> sTower;  // the tower shown
    int currentIdx = -1;            // touch mode: the armed upgrade button
    bool selling = false;           // touch mode: the sell button is armed
    bool isConstructing = false;    // the tower was under construction when last shown
    bool showing = false;           // the panel takes presses

private:
    void DoShow(UnitTower& tower);
    void DoHide();
    void UpdateDisplay();
    void UpdateButtons();
    void UpdateTargetModeLabel();
    // The tower shown, while it still stands on the field; nullptr otherwise.
    UnitTower* LiveTower() const;
    void HideIfTowerGone();
    void HideUnderFullWindow();
    void ClearHighlights();
    void ShowUpgradeTooltip(int idx);
    void ShowSellTooltip();

    int shownTargetMode_ = -1;
};

}  // namespace game
