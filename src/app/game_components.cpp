#include "app/game_components.h"

#include "app/game_manager.h"
#include "app/load_resources_controller.h"
#include "app/scene_load_data.h"
#include "battle/battle_components.h"
#include "building/grid_components.h"
#include "building/icon_target.h"
#include "building/pedestal_turret.h"
#include "building/range_indicator.h"
#include "building/tower_manager.h"
#include "paths/path_components.h"
#include "paths/spawn_manager.h"
#include "platform/registry.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_registry.h"
#include "platform/world.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "ui/screens.h"
#include "ui/tab_system.h"
#include "ui/turret_page.h"
#include "ui/ui_controller.h"
#include "ui/ui_star.h"
#include "ui/ui_turret_item.h"
#include "units/unit_components.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace game {

void RegisterGameComponents(engine::World& world) {
    engine::ComponentRegistry& r = world.registry();
    engine::RegisterRenderComponents(r);
    engine::RegisterUiComponents(r);
    RegisterBattleCoreComponents(r);
    RegisterPathComponents(r);
    RegisterGridComponents(r);
    RegisterUnitComponents(r);
    r.Register<SpawnManager>();
    r.Register<UnitCreep>();
    // towers, building and the battle screens
    r.Register<UnitTower>();
    r.Register<TowerManager>();
    r.Register<PedestalTurret>();
    r.Register<IconTarget>();
    r.Register<RangeIndicator>();
    r.Register<UIController>();
    r.Register<MainPanel>();
    r.Register<GamePlayPanel>();
    r.Register<UnitMergePanel>();
    r.Register<WinPopup>();
    r.Register<LosePopup>();
    r.Register<TurretPage>();
    r.Register<UITurretItem>();
    r.Register<UIStar>();
    r.Register<TabSystem>();
    r.Register<TabItem>();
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
