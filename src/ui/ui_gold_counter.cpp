/*
 * Keeps a label in step with the player's Gold. Change events and the end of a hold both lead to
 * Refresh, which reads the current amount, and Show then writes it only if it differs from shown_.
 */
#include "ui/ui_gold_counter.h"

#include <string>

#include "platform/gameobject.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "services/resources_util.h"

namespace game {

void UIGoldCounter::OnEnable() {
    engine::Ref<UIGoldCounter> self(this);
    onChange_ = EventCallback(
        [self](engine::Component*, const std::any&) {
            // The reference is tested first because the event may arrive after the counter is
            // gone.
            if (self) self->Refresh();
        },
        this);
    if (EventDispatcher* bus = EventDispatcher::Instance(world()))
        bus->RegisterListener(EventID::ChangeGold, onChange_);
    Refresh();
}

void UIGoldCounter::OnDisable() {
    if (EventDispatcher* bus = EventDispatcher::Instance(world()))
        bus->RemoveListener(EventID::ChangeGold, onChange_);
}

void UIGoldCounter::Update() {
    if (holdUntil_ > 0 && world().time().unscaledTime >= holdUntil_) {
        // Cleared before the call, since Refresh does nothing while a hold is set.
        holdUntil_ = 0;
        Refresh();
    }
}

void UIGoldCounter::HoldFor(double seconds, int64_t meanwhile) {
    // At time 10, a hold of 2 seconds ends on the first update at or after 12.
    holdUntil_ = world().time().unscaledTime + seconds;
    Show(meanwhile);
}

void UIGoldCounter::Show(int64_t gold) {
    if (gold == shown_) return;
    shown_ = gold;
    if (engine::Label* text = label.Get()) text->SetText(std::to_string(gold));
}

void UIGoldCounter::Refresh() {
    if (holdUntil_ > 0) return;
    ResourcesUtil* resources = ResourcesUtil::Instance(world());
    Show(resources ? resources->GetResourceGold() : 0);
}

engine::GameObject& UIGoldCounter::CoinTarget() {
    return icon ? *icon : gameObject();
}

void UIGoldCounter::Fields(engine::FieldVisitor& v) {
    v("label", label);
    v("icon", icon);
}

}  // namespace game
