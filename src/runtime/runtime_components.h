#pragma once
// Makes the object pool and the audio manager known to data files by their type names.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterRuntimeComponents(engine::ComponentRegistry& registry);

}  // namespace game
