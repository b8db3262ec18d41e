#include "platform/random.h"

namespace engine {

// The distributions are written out rather than taken from <random> so that a seed gives the
// same sequence with every standard library.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(engine_() % span));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    double unit = double(engine_() >> 11) * (1.0 / double((uint64_t(1) << 53) - 1));  // [0, 1]
    return float(min + (max - min) * unit);
}

}  // namespace engine
