#pragma once
// Makes the spawner known to data files by its type name.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterWaveComponents(engine::ComponentRegistry& registry);

}  // namespace game
