#pragma once
// Registers the component types of the player profile's game clock.
namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterProfileComponents(engine::ComponentRegistry& registry);
}
