#include "ui/ui_star.h"

namespace game {

void UIStar::SetStarLevel(int value) {
    starLevel = value;
    // A negative level (never stored by the game) still shows one star rather than none.
    const int shown = ((value % 5) + 5) % 5;
    for (size_t i = 0; i < stars.size(); ++i)
        if (engine::GameObject* star = stars[i].Get()) star->SetActive(int(i) <= shown);
    engine::GameObject* target = grow.Get();
    if (!target || growPerLevel == 0) return;
    if (!hasGrowBase_) {
        growBase_ = target->transform().localScale();
        hasGrowBase_ = true;
    }
    target->transform().SetLocalScale(growBase_ * (1.f + growPerLevel * float(shown)));
}

int UIStar::VisibleStars() const {
    int n = 0;
    for (const auto& star : stars)
        if (star && star->activeSelf()) ++n;
    return n;
}

}  // namespace game
