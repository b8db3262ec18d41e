#pragma once
// AutoplayAbilities: the part of the autoplay bot that uses abilities in battle, as a player
// would: when an ability is ready and worth it, it presses the ability's button and drags to
// the densest group of creeps (or the tower with most towers and creeps around it, for a
// rally), releasing there; an ability that needs no aim is simply pressed. An ability still
// aimed after a release (its creep walked away) is tried again a few times, then cancelled.
#include <functional>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class World;
}

namespace game {

class Ability;
class InputScript;
class UIAbilityButton;
class Unit;

class AutoplayAbilities {
public:
    static constexpr int kMinCreepsInReach = 3;   // an area ability waits for a group this big
    static constexpr int kMinCreepsForQuake = 8;  // a field-wide ability waits for a crowd
    static constexpr int kMinRalliedTowers = 3;
    static constexpr int kDragFrames = 10;    // longer than the guard after aiming begins
    static constexpr int kRetries = 3;        // releases tried again before Cancel
    static constexpr double kUseEvery = 1.5;  // seconds between looks at the abilities

    explicit AutoplayAbilities(engine::World& world) : world_(world) {}

    // Pushes one ability gesture into the script; false when nothing is worth doing.
    bool Decide(InputScript& script);

private:
    struct Aim {
        bool found = false;
        engine::Vec3 point;    // where the release goes
        int reached = 0;       // units the ability would reach there
        Unit* unit = nullptr;  // the unit aimed at, for an ability that needs one
    };
    bool Retry(InputScript& script, UIAbilityButton& bar);
    std::function<engine::Vec2()> Follow(engine::Ref<Unit> unit, engine::Vec2 last) const;
    Aim BestAim(const Ability& ability) const;
    Aim DensestCreeps(float range, bool unitTarget) const;
    Aim BestRally(float range) const;
    bool WorthIt(const Ability& ability, const Aim& aim) const;
    // The screen point of a world point where a release reaches the field, if there is one.
    bool FieldPoint(engine::Vec3 world, engine::Vec2& out) const;

    engine::World& world_;
    int missedReleases_ = 0;  // releases that left the ability aimed, in a row
    double nextUse_ = 0;      // unscaled time of the next look at the abilities
};

}  // namespace game
