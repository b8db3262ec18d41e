#pragma once
// Makes the battle interface's components known to data files ("UIHUD", "UIOverlayHP", ...).
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterHudComponents(engine::ComponentRegistry& registry);

}  // namespace game
