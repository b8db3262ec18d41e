#include "units/combat_seams.h"

namespace game {

CombatSeams& CombatSeams::Get() {
    static CombatSeams seams;
    return seams;
}

void CombatSeams::Reset() {
    Get() = CombatSeams{};
}

}  // namespace game
