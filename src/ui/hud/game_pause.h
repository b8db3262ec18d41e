#pragma once
// GamePause: the one owner of the paused time scale. Every screen that stops the game while it
// is shown (the pause screen, the perk screen) holds the pause; the first hold stores the time
// scale the game ran at and sets 0, and only the last release gives that scale back. Holding
// twice counts once and releasing what is not held does nothing, so the screens may be shown
// and hidden in any order without leaving the game frozen. While paused, a change of speed
// (the fast-forward button) changes the scale the game will return to.
#include <map>
#include <set>

namespace engine {
class World;
}

namespace game {

class GamePause {
public:
    static void Hold(engine::World& world, const void* holder);
    static void Release(engine::World& world, const void* holder);
    static bool IsPaused(const engine::World& world);
    static bool IsHeldBy(const engine::World& world, const void* holder);
    // The scale the game runs at, or returns to when the pause ends.
    static float RunningScale(const engine::World& world);
    static void SetRunningScale(engine::World& world, float scale);
    // Forgets the pause of a world without touching its clock (the world goes away).
    static void Forget(const engine::World& world);

private:
    struct State {
        std::set<const void*> holders;
        float resumeScale = 1;
    };
    static std::map<const engine::World*, State>& States();
};

}  // namespace game
