#pragma once
// Makes the analytics, advertising and remote-configuration components known to data files by their type names.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterServiceComponents(engine::ComponentRegistry& registry);

}  // namespace game
