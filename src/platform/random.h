#pragma once
// The one shared uniform random generator. Integer ranges exclude the top, float ranges include it.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    // Uniform in [min, max); returns min when max <= min.
    int Range(int min, int max);
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [0, 1].
    float Value() { return Range(0.f, 1.f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
