#pragma once
// UIAbilityAim: the battle input's ability part, on its own until the input coordinator
// (UIControl) takes it over: each frame, a release of the primary button that began over the
// field fires the ability being aimed where the pointer is ("target not valid" keeps the aim
// when nothing fit), or clears the ability bar when nothing is aimed; a right click clears the
// bar. A new scene's component forgets any aim of the last one.
#include "platform/component.h"

namespace game {

class UIAbilityAim : public engine::ComponentOf<UIAbilityAim> {
public:
    static inline engine::Ref<UIAbilityAim> instance;
    UIAbilityAim() { SetTicks(engine::kTickUpdate); }

    // ---- what the ability bar asks ----
    static bool InTouchMode();
    static bool InTargetSelectionMode();
    static void SelectAbility(int idx);
    static void ClearSelectedAbility();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override { v("touchMode", touchMode); }

    bool touchMode = false;      // ability buttons without aim act on a second tap
    bool wasCursorOnUI = false;  // the pointer was over the interface at the end of last frame

private:
    void AbilityTarget(engine::Vec2 pointer);
};

}  // namespace game
