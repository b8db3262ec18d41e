#pragma once
// Selectable: base of the controls (buttons, sliders). It follows the pointer (hovered,
// pressed), knows whether it can be used (its interactable flag and the group faders above),
// and tints its target graphic by state: normal, highlighted, pressed or disabled.
#include "platform/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class Selectable : public Component,
                   public UiPointerEnterHandler,
                   public UiPointerExitHandler,
                   public UiPointerDownHandler,
                   public UiPointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    Ref<Graphic> targetGraphic;  // tinted by state; the object's own graphic when unset
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;

    // ---- use ----
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, enabled, active, and allowed by every group fader above.
    bool IsInteractable() const;
    State state() const;
    Color currentTint() const;
    bool isPointerInside() const { return hovered_; }
    bool isPressed() const { return pressed_; }

    // ---- pointer ----
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    bool interactable_ = true;

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace engine
