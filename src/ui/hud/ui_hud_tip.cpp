#include "ui/hud/ui_hud_tip.h"

#include "platform/gameobject.h"
#include "platform/ui/rect_transform.h"
#include "runtime/r.h"
#include "ui/hud/ui_tooltip.h"

namespace game {

std::string UIHudTip::Title() const {
    return R::Text(titleKey, category);
}

std::string UIHudTip::Text() const {
    return R::Text(tipKey, category);
}

void UIHudTip::OnPointerEnter(const engine::PointerEventData&) {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    TooltipInfo info{Title(), Text(), {}};
    info.showCost = false;
    const engine::Rect r = rect->ScreenRect();
    // Top-left corner of the tooltip just under the element's bottom-left corner.
    UITooltip::ShowInfo(info, {r.xMin(), r.yMin()}, 1, {0, -gap});
    shown_ = true;
}

void UIHudTip::OnPointerExit(const engine::PointerEventData&) {
    if (shown_) UITooltip::Hide();
    shown_ = false;
}

void UIHudTip::OnDisable() {
    // A bar that steps aside under the pointer takes its tooltip with it.
    if (shown_) UITooltip::Hide();
    shown_ = false;
}

void UIHudTip::Fields(engine::FieldVisitor& v) {
    v("titleKey", titleKey);
    v("tipKey", tipKey);
    v("category", category);
    v("gap", gap);
}

}  // namespace game
