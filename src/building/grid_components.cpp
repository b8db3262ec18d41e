/*
 * Registers the build platform and AStar component types in the registry it is given.
 */
#include "building/grid_components.h"

#include "building/astar.h"
#include "building/build_platform.h"
#include "platform/registry.h"

namespace game {

void RegisterGridComponents(engine::ComponentRegistry& registry) {
    registry.Register<BuildPlatform>();
    registry.Register<AStar>();
}

}  // namespace game
