#pragma once
// The engine's drawing components, and their registration for data files.
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/terrain_renderer.h"
#include "platform/render/world_labels.h"

namespace engine {

class ComponentRegistry;

// ShapeRenderer, SpriteRenderer, TerrainRenderer, LineRenderer, TrailRenderer, ParticleSystem,
// WorldBar, WorldText.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
