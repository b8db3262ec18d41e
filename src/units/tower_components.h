#pragma once
// Makes the towers, the tower manager's scene parts and the battle screens known to data files
// by their type names.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterTowerComponents(engine::ComponentRegistry& registry);

}  // namespace game
