/*
 * Keeps a State per world in one static map; an entry exists only while something holds that
 * world's pause. Hold creates it, Release of the last holder or Forget removes it. Keys are
 * addresses, so a dying world must be forgotten, or a new one at the same address could seem
 * paused.
 */
#include "ui/hud/game_pause.h"

#include "platform/world.h"

namespace game {

std::map<const engine::World*, GamePause::State>& GamePause::States() {
    static std::map<const engine::World*, State> states;
    return states;
}

void GamePause::Hold(engine::World& world, const void* holder) {
    State& s = States()[&world];
    // Only the first hold may read the clock; a second would store 0 as the scale to return to.
    if (s.holders.empty()) {
        s.resumeScale = world.time().timeScale;
        world.SetTimeScale(0);
    }
    s.holders.insert(holder);
}

void GamePause::Release(engine::World& world, const void* holder) {
    auto it = States().find(&world);
    if (it == States().end() || it->second.holders.erase(holder) == 0) return;
    if (!it->second.holders.empty()) return;
    // Copied out before the erase destroys the entry.
    float scale = it->second.resumeScale;
    States().erase(it);
    world.SetTimeScale(scale);
}

bool GamePause::IsPaused(const engine::World& world) {
    auto it = States().find(&world);
    return it != States().end() && !it->second.holders.empty();
}

bool GamePause::IsHeldBy(const engine::World& world, const void* holder) {
    auto it = States().find(&world);
    return it != States().end() && it->second.holders.count(holder) > 0;
}

float GamePause::RunningScale(const engine::World& world) {
    auto it = States().find(&world);
    if (it != States().end() && !it->second.holders.empty()) return it->second.resumeScale;
    return world.time().timeScale;
}

void GamePause::SetRunningScale(engine::World& world, float scale) {
    auto it = States().find(&world);
    if (it != States().end() && !it->second.holders.empty()) {
        // Set to 2 during a pause, the clock stays at 0 and Release then restores 2.
        it->second.resumeScale = scale;
        return;
    }
    world.SetTimeScale(scale);
}

void GamePause::Forget(const engine::World& world) {
    States().erase(&world);
}

}  // namespace game
