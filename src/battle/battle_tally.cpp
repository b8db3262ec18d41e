/*
 * Keeps one static tally in which CreepLeft adds each creep to exactly one counter.
 */
#include "battle/battle_tally.h"

namespace game {

BattleTally& BattleTally::Current() {
    static BattleTally tally;
    return tally;
}

void BattleTally::CreepLeft(bool reachedDestination) {
    BattleTally& t = Current();
    (reachedDestination ? t.creepsArrived : t.creepsDestroyed)++;
}

}  // namespace game
