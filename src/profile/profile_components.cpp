/*
 * Adds the clock component TimeManager and the countdown component TimeValid to the engine's
 * registry.
 */
#include "profile/profile_components.h"

#include "platform/registry.h"
#include "profile/time_manager.h"

namespace game {

void RegisterProfileComponents(engine::ComponentRegistry& registry) {
    registry.Register<TimeManager>();
    registry.Register<TimeValid>();
}

}  // namespace game
