#pragma once
// Makes the battle core's components known to the component registry, so that scene and
// template files can name them ("GameControl", "RscManager", "TDSave", ...).
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterBattleCoreComponents(engine::ComponentRegistry& registry);

}  // namespace game
