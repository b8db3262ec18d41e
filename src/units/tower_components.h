#pragma once
// Makes the tower type known to data files by its type name.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterTowerComponents(engine::ComponentRegistry& registry);

}  // namespace game
