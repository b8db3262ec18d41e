#pragma once
// The clock of one World. Inside a fixed step, deltaTime reads the fixed step length.
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;               // scaled game time since start, seconds
    float deltaTime = 0;           // scaled seconds of this frame (fixedDeltaTime inside a fixed step)
    float fixedDeltaTime = 0.02f;  // length of one fixed step in game seconds
    double unscaledTime = 0;       // real seconds since start
    float unscaledDeltaTime = 0;   // real seconds of this frame
    float timeScale = 1;           // 0 pauses game time; routines on real time go on
    float maximumDeltaTime = 0.3333f;  // longest real frame taken into account
    int64_t frameCount = 0;        // frames completed
    double fixedTime = 0;          // game time of the current/last fixed step
    bool inFixedStep = false;
};

}  // namespace engine
