/*
 * Lets field visitors walk the wave records, and pays out and resets a wave's progress. The
 * rewards for a cleared wave go straight to the game control and the resource manager, or through
 * static hooks shared by all waves, and unset hooks are skipped. Progress flags are not visited as
 * fields.
 */
#include "waves/wave.h"

#include "battle/game_control.h"
#include "battle/rsc_manager.h"
#include "paths/path.h"
#include "units/unit_creep.h"

namespace game {

namespace {
// Waits of a wave: never negative, and not beyond a day, which no battle lasts.
constexpr engine::ValueRange kSeconds = engine::Between(0, 86400);
}  // namespace

void SubWave::Fields(engine::FieldVisitor& v) {
    v("prefab", prefab);
    v("delay", delay, kSeconds);
    v("spawnCount", spawnCount, engine::AtLeast(0));
    v("spacing", spacing, kSeconds);
    v("path", path);
    v("overrideType", overrideType);
    // HP, SH and speed get no range because a negative value is meaningful: -1, the default, means
    // no override.
    v("HP", HP);
    v("SH", SH);
    v("speed", speed);
    v("overrideRscGain", overrideRscGain);
    v("rscGain", rscGain);
}

// Starts with one default sub-wave, so the list is not empty.
Wave::Wave() : subWaveList(1) {}

Wave::Wave(int idx) : Wave() {
    waveIdx = idx;
}

// Sets the flag before paying, so code reached by a reward already sees the wave as cleared.
void Wave::Cleared() {
    cleared = true;
    const WaveRewardHooks& h = rewardHooks;
    GameControl::GainLife(h.perkLifeGainOnWaveCleared
                              ? h.perkLifeGainOnWaveCleared(lifeGainOnCleared)
                              : lifeGainOnCleared);
    RscManager::GainRsc(rscGainOnCleared, RscManager::_GainType::WaveCleared);
    if (h.perkGainRsc) h.perkGainRsc(perkRscGainOnCleared);
    int abilityRsc = h.perkAbRscGainOnWaveCleared
                         ? h.perkAbRscGainOnWaveCleared(abilityRscGainOnCleared)
                         : abilityRscGainOnCleared;
    if (h.abilityGainRsc) h.abilityGainRsc(abilityRsc);
    // The hook takes a number counted from 1: waveIdx 0 is reported as 1.
    if (h.perkWaveCleared) h.perkWaveCleared(waveIdx + 1);
}

void Wave::ResetProgress() {
    activeUnitCount = 0;
    spawned = false;
    cleared = false;
    clean = true;
}

// Adds the sub-waves up: two with delay 2, 3 creeps and spacing 1 give 5 + 5 = 10.
float Wave::GetSpawnDuration() const {
    float total = 0;
    for (const SubWave& s : subWaveList) total += s.GetSpawnDuration();
    return total;
}

void Wave::Fields(engine::FieldVisitor& v) {
    v("waveIdx", waveIdx);
    v("subWaveList", subWaveList);
    v("timeToNextWave", timeToNextWave, kSeconds);
    v("rscGainOnCleared", rscGainOnCleared);
    v("perkRscGainOnCleared", perkRscGainOnCleared);
    v("abilityRscGainOnCleared", abilityRscGainOnCleared);
    v("lifeGainOnCleared", lifeGainOnCleared);
}

}  // namespace game
