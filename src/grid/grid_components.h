#pragma once
// Makes the build platform and the search settings loadable from data files.
namespace engine {
class ComponentRegistry;
}

namespace game {

// BuildPlatform, AStar.
void RegisterGridComponents(engine::ComponentRegistry& registry);

}  // namespace game
