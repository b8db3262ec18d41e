#pragma once
// Registers the combat components that data files may name (towers and creeps register their
// own concrete unit types; lines and trails are the engine's).
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterUnitComponents(engine::ComponentRegistry& registry);

}  // namespace game
