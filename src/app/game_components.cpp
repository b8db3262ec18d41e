/*
 * Fills the component registry of one World by passing it to a registration function per layer,
 * then adds the app's own types. The registry is reached through the World, so a new World needs
 * the call again. GameSession::Boot makes it before loading the boot scene, whose data can name
 * these types.
 */
#include "app/game_components.h"

#include "app/game_manager.h"
#include "app/load_resources_controller.h"
#include "app/scene_load_data.h"
#include "battle/battle_components.h"
#include "building/building_components.h"
#include "grid/grid_components.h"
#include "paths/path_components.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "powers/powers_components.h"
#include "profile/profile_components.h"
#include "runtime/runtime_components.h"
#include "services/service_components.h"
#include "ui/ui_components.h"
#include "units/creep_components.h"
#include "units/tower_components.h"
#include "units/unit_components.h"
#include "waves/wave_components.h"

namespace game {

// Each layer registers its own types, from the bottom up.
void RegisterGameComponents(engine::World& world) {
    engine::ComponentRegistry& r = world.registry();
    RegisterRuntimeComponents(r);
    RegisterProfileComponents(r);
    RegisterBattleCoreComponents(r);
    RegisterServiceComponents(r);
    RegisterGridComponents(r);
    RegisterPathComponents(r);
    RegisterUnitComponents(r);
    RegisterCreepComponents(r);
    RegisterTowerComponents(r);
    RegisterWaveComponents(r);
    RegisterBuildingComponents(r);
    RegisterPowersComponents(r);
    RegisterUiComponents(r);
    // The app's own components have no registration function like the layers above, so a new one
    // needs its line here before data can name it.
    r.Register<GameManager>();
    r.Register<SceneLoadData>();
    r.Register<LoadResourcesController>();
    r.Register<LoadDataHelper>();
}

}  // namespace game
