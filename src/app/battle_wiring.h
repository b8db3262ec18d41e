#pragma once
// The connections between the battle's subsystems that no single manager owns: the combat
// hooks into the hub, the game control, the pool and the battle resources, and the path set-up
// of the game control. Made once for each World before its battle scene loads.
#include "platform/object.h"

namespace engine {
class World;
}

namespace game {

class GameControl;

void ConnectBattleSeams(engine::World& world);

// Every battle of a scene visit starts with the life the scene gives the battle controller
// (the controller itself keeps what the last battle left; after a loss that is 0, and the
// next battle would end at the first creep that arrives). Called when the battle goes back to
// Init (the result claimed) and again when Battle is pressed.
struct StartingLife {
    void Restore();
    engine::Ref<GameControl> control;  // the controller whose starting life is known
    int life = 0;
};
// What the battle HUD asks of the towers.
void ConnectHud();
// What the battle HUD asks of the abilities (the energy bar, the ability tooltip).
void ConnectAbilityHud();
// What the battle input asks of the abilities and of the ability bar.
void ConnectAbilityInput();
// What the battle HUD asks of the perks (the points).
void ConnectPerkHud();
// The hooks that reach the World through its game manager: the profile, saving it, and the perk
// screen the HUD's perk button opens. The manager that holds the service hooks connects them when
// it wakes and takes them down when it goes, so none outlives the World it names.
void ConnectManagerHooks(engine::World& world);
void DisconnectManagerHooks();
// Disconnects everything ConnectBattleSeams connected (a World going away).
void DisconnectBattleSeams();

}  // namespace game
