#pragma once
// The component types of a scene made of the game's own tower parts: the engine's drawing, the
// battle core, the services (the main panel shows the banner), the grid, units and towers, the
// pedestals with drag-and-drop, and the screens. None of the app's managers, so nothing boots:
// a failure on such a scene points at the towers rather than at the rest of the game.
#include "battle/battle_components.h"
#include "building/building_components.h"
#include "grid/grid_components.h"
#include "platform/registry.h"
#include "platform/render/render_components.h"
#include "runtime/runtime_components.h"
#include "services/service_components.h"
#include "ui/ui_components.h"
#include "units/tower_components.h"
#include "units/unit_components.h"

namespace game::test {

inline void RegisterTowerParts(engine::ComponentRegistry& r) {
    engine::RegisterRenderComponents(r);
    RegisterRuntimeComponents(r);
    RegisterBattleCoreComponents(r);
    RegisterServiceComponents(r);
    RegisterGridComponents(r);
    RegisterUnitComponents(r);
    RegisterTowerComponents(r);
    RegisterBuildingComponents(r);
    RegisterUiComponents(r);
}

}  // namespace game::test
