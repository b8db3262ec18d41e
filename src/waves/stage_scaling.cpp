#include "waves/stage_scaling.h"

#include <algorithm>

#include "platform/math.h"
#include "platform/random.h"

namespace game {

namespace {
// A factor of 1 at every stage until the data says otherwise.
GenAttribute Flat() {
    GenAttribute a;
    a.incrementRate = 0;
    return a;
}
}  // namespace

StageScaling::StageScaling() : attHP(Flat()), attCount(Flat()), attRscGain(Flat()) {}

StageFactors StageScaling::Evaluate(engine::Random& random, int stage) const {
    StageFactors f;
    f.stage = std::max(0, stage);
    if (!enabled) return f;
    // A factor below 0 would make no sense for any of them.
    f.hp = std::max(0.f, attHP.GetValue(random, f.stage));
    f.count = std::max(0.f, attCount.GetValue(random, f.stage));
    f.rscGain = std::max(0.f, attRscGain.GetValue(random, f.stage));
    return f;
}

StageFactors StageScaling::Expected(int stage) const {
    StageScaling exact = *this;
    for (GenAttribute* a : {&exact.attHP, &exact.attCount, &exact.attRscGain}) a->deviation = 0;
    // With no deviation a draw changes nothing: a generator of its own keeps the shared one's
    // sequence as it is.
    engine::Random unused;
    return exact.Evaluate(unused, stage);
}

int StageScaling::ScaledCount(int spawnCount, float factor) {
    if (spawnCount <= 0 || factor == 1) return spawnCount;
    return std::max(1, engine::RoundHalfEven(float(spawnCount) * factor));
}

void StageScaling::Fields(engine::FieldVisitor& v) {
    v("enabled", enabled);
    v("attHP", attHP);
    v("attCount", attCount);
    v("attRscGain", attRscGain);
}

}  // namespace game
