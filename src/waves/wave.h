#pragma once
// The waves of a level: a Wave is a list of SubWaves (groups of one creep template with their
// timing and stat overrides) plus the rewards for clearing it. Both are plain, deep-copyable
// records; the spawner keeps their progress (spawned, cleared, creeps alive) on them.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"

namespace game {

class Path;
class UnitCreep;

struct SubWave {
    enum class _OverrideType : int32_t { Override = 0, Multiplier = 1 };

    // ---- queries ----
    float GetSpawnDuration() const { return delay + spacing * float(spawnCount); }
    bool IsOverrideMultiplier() const { return overrideType == _OverrideType::Multiplier; }
    SubWave Clone() const { return *this; }
    void Fields(engine::FieldVisitor& v);

    // ---- data ----
    engine::Ref<UnitCreep> prefab;  // creep template to spawn
    float delay = 0;                // seconds from the start of the wave to the first creep
    int spawnCount = 1;
    float spacing = 1;       // seconds between two creeps
    engine::Ref<Path> path;  // start path; empty: a random one, chosen when spawning starts
    _OverrideType overrideType = _OverrideType::Multiplier;
    float HP = -1, SH = -1, speed = -1;  // overrides; <= 0 means none
    bool overrideRscGain = false;
    std::vector<int> rscGain;  // resource override, or per-type multiplier
};

// Rewards of a cleared wave that go to the perk and ability managers, which connect these hooks
// when they start. Unset hooks pass the value through unchanged and grant nothing.
struct WaveRewardHooks {
    std::function<int(int)> perkLifeGainOnWaveCleared;   // PerkManager.GetLifeGainOnWaveCleared
    std::function<int(int)> perkAbRscGainOnWaveCleared;  // PerkManager.GetAbRscGainOnWaveCleared
    std::function<void(int)> perkGainRsc;                // PerkManager.GainRsc
    std::function<void(int)> abilityGainRsc;             // AbilityManager.GainRsc
    std::function<void(int)> perkWaveCleared;            // PerkManager.WaveCleared(wave number)
};

struct Wave {
    Wave();
    explicit Wave(int idx);

    // ---- progress ----
    // Every creep spawned and none left on the field.
    bool CheckClear() const { return spawned && activeUnitCount < 1; }
    bool IsCleared() const { return cleared; }
    // Marks the wave cleared and grants its rewards.
    void Cleared();
    // Back to "not started": not spawned, not cleared, clean, no creep alive.
    void ResetProgress();

    // ---- queries ----
    float GetSpawnDuration() const;
    Wave Clone() const { return *this; }
    void Fields(engine::FieldVisitor& v);

    static inline WaveRewardHooks rewardHooks;

    // ---- data ----
    int waveIdx = -1;  // 0-based number of the wave
    std::vector<SubWave> subWaveList;
    float timeToNextWave = 5;             // count-down to the next wave after this one, seconds
    std::vector<float> rscGainOnCleared;  // one entry per resource type
    int perkRscGainOnCleared = 0;
    int abilityRscGainOnCleared = 0;
    int lifeGainOnCleared = 0;

    // ---- progress state ----
    int activeUnitCount = 0;  // creeps of this wave alive
    bool spawned = false;     // every sub-wave has finished spawning
    bool cleared = false;
    bool clean = true;  // no creep of the wave has reached the destination
};

}  // namespace game

template <>
struct engine::EnumNames<game::SubWave::_OverrideType> {
    static constexpr std::string_view names[] = {"Override", "Multiplier"};
};
