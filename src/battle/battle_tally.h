#pragma once
// BattleTally: what the battle under way has done so far, as the result window shows it: the
// creeps destroyed and the creeps that reached the gate. The spawner reports every creep that
// leaves the field in play (not those swept away when a battle ends) and starts the tally
// afresh with each battle.
namespace game {

struct BattleTally {
    int creepsDestroyed = 0;
    int creepsArrived = 0;

    static BattleTally& Current();
    static void Reset() { Current() = {}; }
    static void CreepLeft(bool reachedDestination);
};

}  // namespace game
