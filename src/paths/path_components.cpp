/*
 * Adds the creep path, the patrol waypoint and the path indicator to the registry it is given.
 */
#include "paths/path_components.h"

#include "paths/path.h"
#include "paths/path_indicator.h"
#include "paths/patrol_waypoint.h"
#include "platform/registry.h"

namespace game {

void RegisterPathComponents(engine::ComponentRegistry& registry) {
    registry.Register<Path>();
    registry.Register<PatrolWaypoint>();
    registry.Register<PathIndicator>();
}

}  // namespace game
