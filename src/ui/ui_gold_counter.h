#pragma once
// UIGoldCounter: the main panel's Gold display. It shows the player's Gold and follows every
// change posted on the event bus. While a reward's coins are still flying towards it, it
// keeps the old amount and shows the new one when they arrive.
#include <cstdint>

#include "battle/event_dispatcher.h"
#include "platform/component.h"
#include "platform/object.h"

namespace engine {
class Label;
}

namespace game {

class UIGoldCounter : public engine::ComponentOf<UIGoldCounter> {
public:
    UIGoldCounter() { SetTicks(engine::kTickUpdate); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    // Shows `meanwhile` for `seconds` of real time, then the current amount.
    void HoldFor(double seconds, int64_t meanwhile);
    // The amount on screen.
    int64_t shownGold() const { return shown_; }
    // Where the coins of a reward fly to (the icon, or the counter itself).
    engine::GameObject& CoinTarget();

    engine::Ref<engine::Label> label;
    engine::Ref<engine::GameObject> icon;

private:
    void Refresh();
    void Show(int64_t gold);
    int64_t shown_ = -1;
    double holdUntil_ = 0;
    EventCallback onChange_;
};

}  // namespace game
