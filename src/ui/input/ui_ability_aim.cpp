/*
 * Watches the pointer each frame and passes releases over the field on to the ability manager or
 * the ability bar. The static calls let other code ask about the aim or change it, and the aim
 * itself lives in the ability manager.
 */
#include "ui/input/ui_ability_aim.h"

#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"
#include "powers/ability_manager.h"
#include "runtime/live_instance.h"
#include "ui/hud/ui_utility.h"
#include "ui/input/ui_ability_button.h"

namespace game {

bool UIAbilityAim::InTouchMode() {
    UIAbilityAim* a = LiveInstance(instance);
    return a && a->touchMode;
}

bool UIAbilityAim::InTargetSelectionMode() {
    return AbilityManager::InTargetSelectionMode();
}

void UIAbilityAim::SelectAbility(int idx) {
    AbilityManager::SelectAbility(idx);
}

void UIAbilityAim::ClearSelectedAbility() {
    if (AbilityManager::InTargetSelectionMode()) AbilityManager::ClearSelect();
}

void UIAbilityAim::Awake() {
    instance = this;
    wasCursorOnUI = false;
}

void UIAbilityAim::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void UIAbilityAim::Update() {
    engine::World& w = world();
    const engine::Input& in = w.input();
    const engine::Pointer p = in.pointer();
    const bool onUI = UI::IsCursorOnUI(w, in.touchCount() > 0 ? 0 : -1);
    // What counts is where the pointer was at the end of the previous frame, so wasCursorOnUI must
    // be updated only after this test.
    if (p.up && !wasCursorOnUI) {
        if (AbilityManager::InTargetSelectionMode())
            AbilityTarget(p.position);
        else
            UIAbilityButton::ClearSelect();
    }
    if (in.GetMouseButtonDown(1)) UIAbilityButton::ClearSelect();
    wasCursorOnUI = onUI;
}

void UIAbilityAim::AbilityTarget(engine::Vec2 pointer) {
    // Index -1 stands for the ability being aimed, here and in the activation below.
    TargetingInfo info = AbilityManager::OnCursorDown(pointer, -1);
    if (!info.valid) {
        engine::log::Info("target not valid");
        return;
    }
    AbilityManager::ActivateAbility(-1, info.pos);
}

}  // namespace game
