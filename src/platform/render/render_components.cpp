/*
 * Registers the engine's drawing components with a registry, which has to be done before data
 * naming them is loaded.
 */
#include "platform/render/render_components.h"

#include "platform/registry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<ShapeRenderer>();
    registry.Register<SpriteRenderer>();
    registry.Register<TerrainRenderer>();
    registry.Register<LineRenderer>();
    registry.Register<TrailRenderer>();
    registry.Register<ParticleSystem>();
    registry.Register<WorldBar>();
    registry.Register<WorldText>();
}

}  // namespace engine
