#pragma once
// Registers the battle input's component types: the input coordinator, the selection display,
// the build bar, the tower panel and the button callbacks.
namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterBattleInputComponents(engine::ComponentRegistry& registry);
}  // namespace game
