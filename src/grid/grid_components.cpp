/*
 * Adds the build platform and the search settings to the registry it is given.
 */
#include "grid/grid_components.h"

#include "grid/astar.h"
#include "grid/build_platform.h"
#include "platform/registry.h"

namespace game {

void RegisterGridComponents(engine::ComponentRegistry& registry) {
    registry.Register<BuildPlatform>();
    registry.Register<AStar>();
}

}  // namespace game
