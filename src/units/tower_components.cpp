/*
 * Registers UnitTower with the component registry it is given, nothing else.
 */
#include "units/tower_components.h"

#include "platform/registry.h"
#include "units/unit_tower.h"

namespace game {

void RegisterTowerComponents(engine::ComponentRegistry& registry) {
    registry.Register<UnitTower>();
}

}  // namespace game
