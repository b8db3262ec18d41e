#pragma once
// Registers the spawner, the creeps and their sprite animation under their type names, so
// that scene and template files can name them.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterCreepComponents(engine::ComponentRegistry& registry);

}  // namespace game
