#pragma once
// UIAbilityButton: the bar of ability buttons, one per ability of the battle. A button shows
// the ability's icon, its energy cost, the uses left ("2/3"), its cooldown on a slider and,
// while it recharges after a use, a darkening overlay. A press checks readiness (and says why
// not), starts aiming an ability that needs a target, or fires one that needs none. While an
// ability is aimed its button is highlighted and the cancel button shows; pressing the button
// again cancels. In touch mode a first tap on a no-target ability only shows its tooltip.
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/ui_screen.h"
#include "ui/input/ui_button.h"

namespace engine {
class Button;
class Slider;
}  // namespace engine

namespace game {

class Ability;

class UIAbilityButton : public engine::ComponentOf<UIAbilityButton, engine::UiScreen> {
public:
    static inline engine::Ref<UIAbilityButton> instance;
    UIAbilityButton();

    // ---- static operations on the scene's bar ----
    static void NewAbility(Ability* ability);
    static void ClearSelect();
    static void ClearTouchModeSelect();

    // ---- the buttons (what the pointer reaches) ----
    void OnAbilityButton(engine::GameObject* butObj, int pointerId);
    void OnHoverButton(engine::GameObject* butObj);
    void OnExitButton(engine::GameObject* butObj);
    void OnActivateAbility(Ability* ability);
    const std::vector<UIButton>& Buttons() const { return abilityButtons; }
    // The button of ability idx, or nullptr.
    const UIButton* ButtonOf(int idx) const;

    // ---- component ----
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- scene values ----
    engine::Ref<engine::GameObject> buttonTemplate;  // hidden; every button is a copy
    engine::Ref<engine::Button> buttonClearSelect;   // cancels the aiming
    // Shown only while a battle is being fought (the scene is also the management screen).
    bool onlyInBattle = false;
    // Neither seen nor pressable while a screen holds the game paused (the pause screen, the
    // perk screen), which it would otherwise lie over; an aim in progress is called off.
    bool restWhilePaused = false;

    // ---- state ----
    std::vector<UIButton> abilityButtons;
    std::vector<engine::Ref<engine::Slider>> cooldownSlider;  // one per button
    int touchModeButtonIdx = -1;                              // the armed button, -1 none
    int pendingTgtSelectIdx = -1;  // the button highlighted while its ability is aimed

private:
    void AddButton(Ability* ability);
    void WireButton(UIButton& button);
    void SetButtonAbility(UIButton& button, const Ability& ability);
    int IndexOf(const engine::GameObject* butObj) const;
    void DoClearSelect();
    void DisarmTouchButton();
    void ShowCancel(bool on);
    void RemoveHighlight(int idx);
    void ShowTooltip(int idx);
    void FollowBattle();
    bool shownInBattle_ = false;  // what FollowBattle last set
};

}  // namespace game
