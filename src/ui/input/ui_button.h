#pragma once
// The button elements of the battle's bars and panels. UIObject is a plain interface element
// (its root, rectangle, fader, icon, label and pointer callbacks); UIButton adds the parts a
// bar button may carry, found among the direct children of its root by name: "Image",
// "Text", "TextAlt", "TextAlt2", "ImageAlt", "Hovered", "Disabled", "Highlight".
// UIItemCallback is the component on a root object that hands its pointer events to a bar.
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Label;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

// Receives enter, exit, down and drop on its object and calls the handlers it was given.
class UIItemCallback : public engine::ComponentOf<UIItemCallback>,
                       public engine::UiPointerEnterHandler,
                       public engine::UiPointerExitHandler,
                       public engine::UiPointerDownHandler,
                       public engine::UiDropHandler {
public:
    using ObjectHandler = std::function<void(engine::GameObject*)>;
    using PointerHandler = std::function<void(engine::GameObject*, int pointerId)>;

    // Absent handlers are skipped; a drop onto the element calls `up`.
    void SetCallback(ObjectHandler enter, ObjectHandler exit, PointerHandler down,
                     PointerHandler up);

    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrop(const engine::PointerEventData& e) override;

private:
    ObjectHandler enter_, exit_;
    PointerHandler down_, up_;
};

struct UIObject {
    // Takes the parts from the root object; false (with a warning) when there is none.
    bool Init();
    // Stores the four handlers in the root's callback component, adding it when missing.
    void SetCallback(UIItemCallback::ObjectHandler enter, UIItemCallback::ObjectHandler exit,
                     UIItemCallback::PointerHandler down, UIItemCallback::PointerHandler up);
    void SetActive(bool on) const;
    bool IsActive() const;

    engine::Ref<engine::GameObject> rootObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    engine::Ref<engine::Image> imgMain;
    engine::Ref<engine::Label> lbMain;
    engine::Ref<UIItemCallback> itemCallback;
    engine::Transform* rootT = nullptr;  // the root's transform, while the root lives
};

struct UIButton : UIObject {
    bool Init();
    // The label, when there is one.
    void SetLabel(const std::string& text) const;
    void SetHighlight(bool on) const;
    bool IsInteractable() const;
    void SetInteractable(bool on) const;

    engine::Ref<engine::Label> lbAlt, lbAlt2;
    engine::Ref<engine::Image> imgAlt;  // an overlay image (used ability, upgrade mark)
    engine::Ref<engine::Image> imgHovered, imgDisabled;
    engine::Ref<engine::Image> imgHighlight;  // shown while armed or selected
    engine::Ref<engine::Button> button;       // the clickable control

    // Index of the element whose root is `obj` in a bar's list; 0 when none.
    template <class Item>
    static int IndexOf(const engine::GameObject* obj, const std::vector<Item>& list) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].rootObj.Get() == obj) return int(i);
        return 0;
    }
};

}  // namespace game
