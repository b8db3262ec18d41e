#pragma once
// StageScaling: battles grow harder as the player wins. The stage of a battle is the number of
// battles the player has won before it (0 for the first); each factor is a GenAttribute of that
// stage, drawn once when the battle starts. Off by default: every factor is then 1 and the
// scene's waves come as authored.
#include "platform/fields.h"
#include "waves/spawn_generator.h"

namespace engine {
class Random;
}

namespace game {

// The factors of one battle.
struct StageFactors {
    int stage = 0;      // battles won before this one
    float hp = 1;       // creeps' hit points and shields (template or sub-wave value) times this
    float count = 1;    // each sub-wave's creep count times this (rounded, at least 1)
    float rscGain = 1;  // coins a destroyed creep pays times this (rounded)
};

struct StageScaling {
    StageScaling();

    // The factors at `stage`; all 1 while disabled (then nothing is drawn).
    StageFactors Evaluate(engine::Random& random, int stage) const;
    // The factors at `stage` as Evaluate gives them when no deviation is drawn (nothing drawn).
    StageFactors Expected(int stage) const;
    // A sub-wave's creep count at a count factor: rounded, halves to even, never below 1 for a
    // sub-wave that had creeps.
    static int ScaledCount(int spawnCount, float factor);
    void Fields(engine::FieldVisitor& v);

    bool enabled = false;
    GenAttribute attHP;       // factor of hit points and shields
    GenAttribute attCount;    // factor of creep counts (spacing shrinks by it: same length)
    GenAttribute attRscGain;  // factor of the coins a destroyed creep pays
};

}  // namespace game
