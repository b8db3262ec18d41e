#include "units/tower_components.h"

#include "building/icon_target.h"
#include "building/pedestal_turret.h"
#include "building/range_indicator.h"
#include "building/tower_manager.h"
#include "platform/registry.h"
#include "ui/reward_components.h"
#include "ui/screens.h"
#include "ui/tab_system.h"
#include "ui/turret_page.h"
#include "ui/ui_controller.h"
#include "ui/ui_star.h"
#include "ui/ui_turret_item.h"
#include "units/unit_tower.h"

namespace game {

void RegisterTowerComponents(engine::ComponentRegistry& registry) {
    registry.Register<UnitTower>();
    registry.Register<TowerManager>();
    registry.Register<PedestalTurret>();
    registry.Register<IconTarget>();
    registry.Register<RangeIndicator>();
    registry.Register<UIStar>();
    registry.Register<UITurretItem>();
    registry.Register<TurretPage>();
    registry.Register<UIController>();
    registry.Register<MainPanel>();
    registry.Register<GamePlayPanel>();
    registry.Register<UnitMergePanel>();
    registry.Register<WinPopup>();
    registry.Register<LosePopup>();
    registry.Register<TabSystem>();
    registry.Register<TabItem>();
    RegisterRewardComponents(registry);
}

}  // namespace game
