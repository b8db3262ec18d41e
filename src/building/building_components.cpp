/*
 * Registers the four building component types in the given registry, which must happen before data
 * that names any of them is read.
 */
#include "building/building_components.h"

#include "building/icon_target.h"
#include "building/pedestal_turret.h"
#include "building/range_indicator.h"
#include "building/tower_manager.h"
#include "platform/registry.h"

namespace game {

void RegisterBuildingComponents(engine::ComponentRegistry& registry) {
    registry.Register<TowerManager>();
    registry.Register<PedestalTurret>();
    registry.Register<IconTarget>();
    registry.Register<RangeIndicator>();
}

}  // namespace game
