/*
 * Binds an interface element to the parts found under its root object and passes pointer events on
 * that root to stored handlers. Init must run first, since the other calls work through the
 * references it fills; apart from the root, a part that is not found stays empty and calls on it
 * do nothing. A copied element refers to the same scene objects, so a bar can set one up as a
 * local and keep the copy in a vector.
 */
#include "ui/input/ui_button.h"

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace game {
namespace {

// The component of type T on the direct child of `root` named `name`, or nullptr.
template <class T>
T* ChildPart(engine::GameObject& root, std::string_view name) {
    // The first child with the name decides: if it lacks a T, later children of the same name are
    // not tried. Grandchildren are not searched.
    for (engine::Transform* child : root.transform().children())
        if (child->gameObject().name() == name) return child->gameObject().GetComponent<T>();
    return nullptr;
}

}  // namespace

// ---- pointer callbacks ----

void UIItemCallback::SetCallback(ObjectHandler enter, ObjectHandler exit, PointerHandler down,
                                 PointerHandler up) {
    // All four are replaced together, so passing nullptr removes a handler set earlier.
    enter_ = std::move(enter);
    exit_ = std::move(exit);
    down_ = std::move(down);
    up_ = std::move(up);
}

void UIItemCallback::OnPointerEnter(const engine::PointerEventData&) {
    if (enter_) enter_(&gameObject());
}

void UIItemCallback::OnPointerExit(const engine::PointerEventData&) {
    if (exit_) exit_(&gameObject());
}

void UIItemCallback::OnPointerDown(const engine::PointerEventData& e) {
    if (down_) down_(&gameObject(), e.pointerId);
}

void UIItemCallback::OnDrop(const engine::PointerEventData& e) {
    if (up_) up_(&gameObject(), e.pointerId);
}

// ---- elements ----

bool UIObject::Init() {
    engine::GameObject* root = rootObj.Get();
    if (!root) {
        engine::log::Warning("Unassgined rootObj");
        return false;
    }
    rootT = &root->transform();
    rectT = root->GetComponent<engine::RectTransform>();
    canvasG = root->GetComponent<engine::CanvasGroup>();
    // Added when missing, so canvasG can be used after Init whatever the scene object carried.
    if (!canvasG) canvasG = root->AddComponent<engine::CanvasGroup>();
    imgMain = ChildPart<engine::Image>(*root, "Image");
    lbMain = ChildPart<engine::Label>(*root, "Text");
    // May stay empty here; SetCallback adds the component when handlers are first given.
    itemCallback = root->GetComponent<UIItemCallback>();
    return true;
}

void UIObject::SetCallback(UIItemCallback::ObjectHandler enter, UIItemCallback::ObjectHandler exit,
                           UIItemCallback::PointerHandler down, UIItemCallback::PointerHandler up) {
    engine::GameObject* root = rootObj.Get();
    if (!root) return;
    if (!itemCallback) itemCallback = root->GetComponent<UIItemCallback>();
    if (!itemCallback) itemCallback = root->AddComponent<UIItemCallback>();
    itemCallback->SetCallback(std::move(enter), std::move(exit), std::move(down), std::move(up));
}

void UIObject::SetActive(bool on) const {
    if (engine::GameObject* root = rootObj.Get()) root->SetActive(on);
}

bool UIObject::IsActive() const {
    engine::GameObject* root = rootObj.Get();
    // Asks about the whole hierarchy, so an element switched on under a hidden parent counts as
    // inactive, even right after SetActive(true).
    return root && root->activeInHierarchy();
}

bool UIButton::Init() {
    // This Init hides the base one and is not virtual: called through a UIObject reference, it
    // would leave the button parts below unset.
    if (!UIObject::Init()) return false;
    engine::GameObject& root = *rootObj;
    button = root.GetComponent<engine::Button>();
    lbAlt = ChildPart<engine::Label>(root, "TextAlt");
    lbAlt2 = ChildPart<engine::Label>(root, "TextAlt2");
    imgAlt = ChildPart<engine::Image>(root, "ImageAlt");
    imgHovered = ChildPart<engine::Image>(root, "Hovered");
    imgDisabled = ChildPart<engine::Image>(root, "Disabled");
    imgHighlight = ChildPart<engine::Image>(root, "Highlight");
    return true;
}

void UIButton::SetLabel(const std::string& text) const {
    if (engine::Label* label = lbMain.Get()) label->SetText(text);
}

void UIButton::SetHighlight(bool on) const {
    if (engine::Image* image = imgHighlight.Get()) image->gameObject().SetActive(on);
}

bool UIButton::IsInteractable() const {
    engine::Button* b = button.Get();
    // An element without a Button counts as pressable, and SetInteractable(false) cannot change
    // that.
    return !b || b->IsInteractable();
}

void UIButton::SetInteractable(bool on) const {
    if (engine::Button* b = button.Get()) b->SetInteractable(on);
}

}  // namespace game
