#pragma once
// Makes the path components loadable from data files.
namespace engine {
class ComponentRegistry;
}

namespace game {

// Path, PatrolWaypoint, PathIndicator.
void RegisterPathComponents(engine::ComponentRegistry& registry);

}  // namespace game
