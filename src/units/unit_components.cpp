#include "units/unit_components.h"

#include "platform/registry.h"
#include "units/shoot_object.h"
#include "units/shot_renderers.h"

namespace game {

void RegisterUnitComponents(engine::ComponentRegistry& registry) {
    registry.Register<ShootObject>();
    registry.Register<ShotLine>();
    registry.Register<ShotTrail>();
}

}  // namespace game
