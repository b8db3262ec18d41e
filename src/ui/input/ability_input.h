#pragma once
// What the battle input asks of the abilities: the ability manager's target selection and
// firing, and the ability bar. The abilities connect these when they exist; while a hook is
// unset the input behaves as in a battle without abilities (nothing is being aimed, nothing
// fires, the bar has nothing to clear).
#include <functional>

#include "platform/math.h"

namespace game {

class Ability;

struct AbilityInput {
    // ---- ability manager ----
    std::function<bool()> inTargetSelection;   // an ability is being aimed (drag-and-drop)
    std::function<int()> pendingTargetIdx;     // the ability being aimed, -1 for none
    std::function<void(int idx)> selectAbility;  // starts aiming it (drag-and-drop target mode)
    std::function<void()> clearTargetSelection;  // stops aiming
    // The target at the pointer for ability idx (-1: the one being aimed); false: none valid.
    std::function<bool(engine::Vec2 pointer, int idx, engine::Vec3& pos)> targetAt;
    std::function<void(int idx, engine::Vec3 pos)> activate;

    // ---- ability bar ----
    std::function<void()> clearBarSelection;      // UIAbilityButton.ClearSelect
    std::function<void(Ability*)> newAbility;     // UIAbilityButton.NewAbility
};

// The hooks of this process; connected by the abilities, reset with the battle's other seams.
inline AbilityInput& GetAbilityInput() {
    static AbilityInput seams;
    return seams;
}

}  // namespace game
