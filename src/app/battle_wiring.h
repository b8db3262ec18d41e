#pragma once
// The connections between the battle's subsystems that no single manager owns: the combat
// hooks into the hub, the game control, the pool and the battle resources, and the path set-up
// of the game control. Made once for each World before its battle scene loads.
namespace engine {
class World;
}

namespace game {

void ConnectBattleSeams(engine::World& world);
// Disconnects everything ConnectBattleSeams connected (a World going away).
void DisconnectBattleSeams();

}  // namespace game
