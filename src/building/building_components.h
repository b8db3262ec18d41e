#pragma once
// Makes the tower manager and its scene parts (pedestals, target marker, range indicator) known
// to data files by their type names.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterBuildingComponents(engine::ComponentRegistry& registry);

}  // namespace game
