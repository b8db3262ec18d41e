/*
 * Enters the interface's component types in the registry it is given, some directly and the rest
 * through four helper functions.
 */
#include "ui/ui_components.h"

#include "platform/registry.h"
#include "ui/camera_control.h"
#include "ui/coin_popups.h"
#include "ui/effect_tween.h"
#include "ui/guide/first_battle_guide.h"
#include "ui/hud/hud_components.h"
#include "ui/input/input_components.h"
#include "ui/input/ui_ability_button.h"
#include "ui/perk_screen.h"
#include "ui/screens.h"
#include "ui/tab_system.h"
#include "ui/turret_page.h"
#include "ui/ui_controller.h"
#include "ui/ui_gold_counter.h"
#include "ui/ui_star.h"
#include "ui/ui_turret_item.h"

namespace game {

void RegisterUiComponents(engine::ComponentRegistry& registry) {
    // The type is passed as a template argument, so each class needs its full definition here,
    // hence the long list of includes. A new component needs a line here or in one of the helpers
    // before data files can name it.
    registry.Register<UIStar>();
    registry.Register<UITurretItem>();
    registry.Register<TurretPage>();
    registry.Register<UIController>();
    registry.Register<MainPanel>();
    registry.Register<GamePlayPanel>();
    registry.Register<UnitMergePanel>();
    registry.Register<WinPopup>();
    registry.Register<LosePopup>();
    registry.Register<UIPerkScreen>();
    registry.Register<TabSystem>();
    registry.Register<TabItem>();
    registry.Register<EffectTween>();
    registry.Register<UIGoldCounter>();
    registry.Register<CoinPopups>();
    registry.Register<UIAbilityButton>();
    // These groups keep their own lists and add to the same registry.
    RegisterCameraComponents(registry);
    RegisterGuideComponents(registry);
    RegisterHudComponents(registry);
    RegisterBattleInputComponents(registry);
}

}  // namespace game
