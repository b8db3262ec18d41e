/*
 * Turns pointer callbacks into events: enter, exit, down and up go to Selectable first and then to
 * the listeners, drops go straight to theirs, and a click runs through Press, where
 * interactability is checked.
 */
#include "platform/ui/button.h"

namespace engine {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData& e) {
    Selectable::OnPointerEnter(e);
    onPointerEnter.Invoke(e);
}
void Button::OnPointerExit(const PointerEventData& e) {
    Selectable::OnPointerExit(e);
    onPointerExit.Invoke(e);
}
void Button::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    onPointerDown.Invoke(e);
}
void Button::OnPointerUp(const PointerEventData& e) {
    Selectable::OnPointerUp(e);
    onPointerUp.Invoke(e);
}
void Button::OnPointerClick(const PointerEventData&) {
    Press();
}
void Button::OnDrop(const PointerEventData& e) {
    onDrop.Invoke(e);
}

}  // namespace engine
