/*
 * Registers the ability manager, the ability visual and the perk manager with the component
 * registry it is handed.
 */
#include "powers/powers_components.h"

#include "platform/registry.h"
#include "powers/ability_manager.h"
#include "powers/ability_visual.h"
#include "powers/perk_manager.h"

namespace game {

void RegisterPowersComponents(engine::ComponentRegistry& registry) {
    registry.Register<AbilityManager>();
    registry.Register<AbilityVisual>();
    registry.Register<PerkManager>();
}

}  // namespace game
