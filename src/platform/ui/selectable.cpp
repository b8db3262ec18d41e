/*
 * Turns pointer events and the interactable flag into one of four states, and the state into a
 * tint. Only the hovered and pressed flags are stored; the state is worked out on each query, so a
 * change in a group above needs no notification here. Awake makes the control its graphic's tint
 * source.
 */
#include "platform/ui/selectable.h"

#include "platform/gameobject.h"
#include "platform/ui/canvas_group.h"

namespace engine {

void Selectable::Fields(FieldVisitor& v) {
    v("interactable", interactable_);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    if (Graphic* g = targetGraphic.Get()) g->SetTintSource(this);
}

void Selectable::OnDisable() {
    // Without this, a control enabled again would start with an old hover or press.
    hovered_ = false;
    pressed_ = false;
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // Hover is kept, so switching back on under the pointer gives Highlighted at once.
    if (!on) pressed_ = false;
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && GroupState::Of(gameObject()).interactable;
}

Selectable::State Selectable::state() const {
    // Order is priority: a held control is usually hovered too, and must show Pressed.
    if (!IsInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

Color Selectable::currentTint() const {
    switch (state()) {
        case State::Normal:
            return normalColor;
        case State::Highlighted:
            return highlightedColor;
        case State::Pressed:
            return pressedColor;
        case State::Disabled:
            return disabledColor;
    }
    return normalColor;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
}
void Selectable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
}
void Selectable::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
}
void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}

}  // namespace engine
