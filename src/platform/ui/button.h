#pragma once
// Button: a control that reports a click (press and release over it) while it can be used.
// Its pointer callbacks (enter, exit, down, up, drop) are reported whether or not it is
// interactable, so a disabled button can still show a tooltip.
#include "platform/ui/selectable.h"

namespace engine {

class Button : public ComponentOf<Button, Selectable>,
               public UiPointerClickHandler,
               public UiDropHandler {
public:
    UiEvent<> onClick;
    UiEvent<const PointerEventData&> onPointerEnter, onPointerExit, onPointerDown, onPointerUp,
        onDrop;

    // Runs the click as if the player pressed it (nothing when not interactable).
    void Press();

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDrop(const PointerEventData& e) override;
};

}  // namespace engine
