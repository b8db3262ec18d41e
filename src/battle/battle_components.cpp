/*
 * Registers the five battle component types with the given registry, one call per type; a new
 * battle component needs its own line here to be included.
 */
#include "battle/battle_components.h"

#include "battle/event_dispatcher.h"
#include "battle/game_control.h"
#include "battle/game_states.h"
#include "battle/rsc_manager.h"
#include "battle/td_save.h"
#include "platform/registry.h"

namespace game {

void RegisterBattleCoreComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameControl>();
    registry.Register<GameStates>();
    registry.Register<EventDispatcher>();
    registry.Register<RscManager>();
    registry.Register<TDSave>();
}

}  // namespace game
