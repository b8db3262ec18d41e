#pragma once
// UIHudTip: explains one element of the battle bar. While the pointer rests on the element the
// tooltip shows its name and what it is for, read from the text tables, just under it.
#include <string>

#include "platform/component.h"
#include "platform/ui/pointer_events.h"

namespace game {

class UIHudTip : public engine::ComponentOf<UIHudTip>,
                 public engine::UiPointerEnterHandler,
                 public engine::UiPointerExitHandler {
public:
    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;

    // The name and the explanation shown.
    std::string Title() const;
    std::string Text() const;

    std::string titleKey, tipKey;  // keys in the category's table
    std::string category = "localize";
    float gap = 6;  // interface units between the element and the tooltip

private:
    bool shown_ = false;  // this element put the tooltip up
};

}  // namespace game
