#include "app/game_components.h"

#include "app/game_manager.h"
#include "app/load_resources_controller.h"
#include "app/scene_load_data.h"
#include "battle/battle_components.h"
#include "building/grid_components.h"
#include "paths/path_components.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "powers/powers_components.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "ui/camera_control.h"
#include "ui/hud/hud_components.h"
#include "ui/input/input_components.h"
#include "units/creep_components.h"
#include "units/tower_components.h"
#include "units/unit_components.h"

namespace game {

void RegisterGameComponents(engine::World& world) {
    engine::ComponentRegistry& r = world.registry();
    RegisterBattleCoreComponents(r);
    RegisterPathComponents(r);
    RegisterGridComponents(r);
    RegisterUnitComponents(r);
    RegisterCreepComponents(r);
    RegisterTowerComponents(r);
    RegisterPowersComponents(r);
    RegisterCameraComponents(r);
    RegisterHudComponents(r);
    RegisterBattleInputComponents(r);
    // app and services
    r.Register<GameManager>();
    r.Register<SceneLoadData>();
    r.Register<LoadResourcesController>();
    r.Register<LoadDataHelper>();
    r.Register<BaseTracking>();
    r.Register<AdvertisementManager>();
    r.Register<AdsManager>();
}

}  // namespace game
