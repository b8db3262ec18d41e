/*
 * Registers the pool manager, the pool marker and the audio manager with the registry the caller
 * passes in.
 */
#include "runtime/runtime_components.h"

#include "platform/registry.h"
#include "runtime/audio_manager.h"
#include "runtime/object_pool.h"

namespace game {

void RegisterRuntimeComponents(engine::ComponentRegistry& registry) {
    registry.Register<ObjectPoolManager>();
    registry.Register<PoolIdentify>();
    registry.Register<AudioManager>();
}

}  // namespace game
