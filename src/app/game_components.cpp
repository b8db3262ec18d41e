#include "app/game_components.h"

#include "app/game_manager.h"
#include "app/load_resources_controller.h"
#include "app/scene_load_data.h"
#include "battle/event_dispatcher.h"
#include "battle/game_control.h"
#include "battle/game_states.h"
#include "battle/rsc_manager.h"
#include "battle/td_save.h"
#include "building/astar.h"
#include "building/build_platform.h"
#include "paths/path.h"
#include "paths/path_indicator.h"
#include "paths/patrol_waypoint.h"
#include "platform/registry.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_registry.h"
#include "platform/world.h"
#include "runtime/audio_manager.h"
#include "runtime/object_pool.h"
#include "services/advertising.h"
#include "services/analytics.h"
#include "units/shoot_object.h"
#include "units/shot_renderers.h"

namespace game {

void RegisterGameComponents(engine::World& world) {
    engine::ComponentRegistry& r = world.registry();
    engine::RegisterRenderComponents(r);
    engine::RegisterUiComponents(r);
    // app and services
    r.Register<GameManager>();
    r.Register<SceneLoadData>();
    r.Register<LoadResourcesController>();
    r.Register<LoadDataHelper>();
    r.Register<BaseTracking>();
    r.Register<AdvertisementManager>();
    r.Register<AdsManager>();
    // battle
    r.Register<GameControl>();
    r.Register<RscManager>();
    r.Register<EventDispatcher>();
    r.Register<GameStates>();
    r.Register<TDSave>();
    r.Register<ObjectPoolManager>();
    r.Register<PoolIdentify>();
    r.Register<AudioManager>();
    // paths and building
    r.Register<Path>();
    r.Register<PathIndicator>();
    r.Register<PatrolWaypoint>();
    r.Register<BuildPlatform>();
    r.Register<AStar>();
    // units
    r.Register<ShootObject>();
    r.Register<ShotLine>();
    r.Register<ShotTrail>();
}

}  // namespace game
