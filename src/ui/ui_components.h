#pragma once
// Makes the game's screens, the camera control and the HUD known to data files by their type
// names.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterUiComponents(engine::ComponentRegistry& registry);

}  // namespace game
