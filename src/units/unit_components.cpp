/*
 * Adds ShootObject to the registry it is given, and nothing else.
 */
#include "units/unit_components.h"

#include "platform/registry.h"
#include "units/shoot_object.h"

namespace game {

void RegisterUnitComponents(engine::ComponentRegistry& registry) {
    registry.Register<ShootObject>();
}

}  // namespace game
