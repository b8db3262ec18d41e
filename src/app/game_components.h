#pragma once
// Makes every component type of the game known to the World's registry, so data files
// (scenes, templates, manager templates) can name them.
namespace engine {
class World;
}

namespace game {

void RegisterGameComponents(engine::World& world);

}  // namespace game
