/*
 * Adds the creep unit and its sprite animation to the component registry that the caller passes
 * in.
 */
#include "units/creep_components.h"

#include "platform/registry.h"
#include "units/creep_sprite_animation.h"
#include "units/unit_creep.h"

namespace game {

void RegisterCreepComponents(engine::ComponentRegistry& registry) {
    registry.Register<UnitCreep>();
    registry.Register<CreepSpriteAnimation>();
}

}  // namespace game
