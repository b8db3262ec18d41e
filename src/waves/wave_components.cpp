/*
 * Registers SpawnManager, the one component of the waves, with the given registry.
 */
#include "waves/wave_components.h"

#include "platform/registry.h"
#include "waves/spawn_manager.h"

namespace game {

void RegisterWaveComponents(engine::ComponentRegistry& registry) {
    registry.Register<SpawnManager>();
}

}  // namespace game
