/*
 * Keeps the single set of combat hooks and wraps the range queries and sounds, so that callers
 * need not test for an unconnected hook.
 */
#include "units/combat_seams.h"

namespace game {

CombatSeams& CombatSeams::Get() {
    static CombatSeams seams;
    return seams;
}

void CombatSeams::Reset() {
    Get() = CombatSeams{};
    // perkVersion is static, so replacing the set leaves it unchanged; raising it makes units drop
    // folds taken from the old hooks.
    PerksChanged();
}

void CreepsWithinRange(Unit& centre, float range, int targetGroup, std::vector<Unit*>& out) {
    // Without a hook, a reused list would otherwise keep units from the previous query.
    out.clear();
    if (auto& hook = CombatSeams::Get().creepsWithinRange) hook(centre, range, targetGroup, out);
}

void TowersWithinRange(Unit& centre, float range, std::vector<Unit*>& out) {
    out.clear();
    if (auto& hook = CombatSeams::Get().towersWithinRange) hook(centre, range, out);
}

void PlaySound(const std::string& clip, engine::Vec3 pos) {
    if (clip.empty()) return;
    if (auto& hook = CombatSeams::Get().playSound) hook(clip, pos);
}

}  // namespace game
