#pragma once
// Makes the component types of the abilities and perks known to the registry, so scenes and templates
// can name them.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterPowersComponents(engine::ComponentRegistry& registry);

}  // namespace game
