#include "units/combat_seams.h"

namespace game {

CombatSeams& CombatSeams::Get() {
    static CombatSeams seams;
    return seams;
}

void CombatSeams::Reset() {
    Get() = CombatSeams{};
    PerksChanged();
}

void PlaySound(const std::string& clip, engine::Vec3 pos) {
    if (clip.empty()) return;
    if (auto& hook = CombatSeams::Get().playSound) hook(clip, pos);
}

}  // namespace game
