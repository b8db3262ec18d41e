#pragma once
// The procedural wave generator: builds the Wave of number n from a description instead of a
// hand-made list. How many creeps come, in how many sub-waves, which templates (weighted by odds
// that change with n), their spacing, stat and resource factors, the rewards and the count-down
// are each a GenAttribute: a small formula of the wave number with random deviation and limits.
#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "waves/wave.h"

namespace engine {
class Random;
}

namespace game {

class Path;
class UnitCreep;

// value = (startValue + incrementRate * n) * (1 + d), d uniform in [-deviation, deviation], then
// limited by whichever of limitMin / limitMax is not negative.
struct GenAttribute {
    GenAttribute() = default;
    // The disabled form yields 0 for every wave.
    explicit GenAttribute(bool disabled);

    float GetValue(engine::Random& random, int waveIdx, bool debug = false) const;
    // GetValue rounded to the nearest integer, halves to even.
    int GetValueInt(engine::Random& random, int waveIdx, bool debug = false) const;
    void Disable();
    void Fields(engine::FieldVisitor& v);

    float startValue = 1;
    float incrementRate = 1;
    float deviation = 0;
    float limitMin = -1;  // negative: no lower limit
    float limitMax = -1;  // negative: no upper limit
};

// One creep template the generator may use, with its odds and factors.
struct GenItem {
    GenItem() = default;
    explicit GenItem(UnitCreep& unit);

    // Enabled, with a template, inside [minWave, maxWave] and with positive odds (a fresh draw).
    bool IsAvailable(engine::Random& random, int waveIdx) const;
    // Gives attRscGain exactly `count` entries (new ones disabled).
    void VerifyRsc(int count);
    float GetOdds(engine::Random& random, int waveIdx) const;
    float GetInterval(engine::Random& random, int waveIdx) const;
    // Stat factors; -1 when the override is off.
    float GetHP(engine::Random& random, int waveIdx) const;
    float GetSH(engine::Random& random, int waveIdx) const;
    float GetSpeed(engine::Random& random, int waveIdx) const;
    // Per resource type, never below 0.
    std::vector<int> GetRscGain(engine::Random& random, int waveIdx) const;
    void SetAllOverride(bool flag);
    void Fields(engine::FieldVisitor& v);

    int unitPrefabID = -1;
    engine::Ref<UnitCreep> prefab;
    bool enabled = true;
    int minWave = 0;   // first wave number it may appear in
    int maxWave = -1;  // last wave number; below 1: no limit
    GenAttribute attOdds, attInterval;
    bool enableHPOverride = true, enableSHOverride = true, enableSpeedOverride = true,
         enableRscOverride = true;
    GenAttribute attHP, attSH, attSpeed;
    std::vector<GenAttribute> attRscGain;  // one per resource type
};

class SpawnGenerator {
public:
    // Matches the resource lists to the battle's resource count (once).
    void Init();
    Wave Generate(engine::Random& random, int waveIdx);
    // Weighted pick: the index, or -1 when the list is empty or sums to 0.
    static int ChooseOption(engine::Random& random, const std::vector<float>& odds);
    // Uniform integer in [0, count).
    static int ChooseOption(engine::Random& random, int count);

    // ---- tools ----
    // Keeps the items whose template still exists and adds one for every template not listed.
    void UpdateUnitList(const std::vector<UnitCreep*>& creepTemplates);
    static void DebugDisplayList(const std::vector<float>& list, std::string_view text);

    void Fields(engine::FieldVisitor& v);

    // ---- data ----
    GenAttribute attSubWaveCount;
    GenAttribute attTotalUnitCount;
    GenAttribute attLifeGainOnCleared;
    std::vector<GenAttribute> attRscGainOnCleared;  // one per resource type
    GenAttribute attPerkRscGainOnCleared;
    GenAttribute attAbilityRscGainOnCleared;
    float waveIntervalMin = 5, waveIntervalMax = 10;
    bool useAllPath = false;              // spread the sub-waves over all start paths in turn
    bool limitSubWaveCountToPath = true;  // no more sub-waves than start paths
    bool similarSubWave = false;          // every sub-wave copies the first
    std::vector<GenItem> genItemList;
    bool init = false;  // resource lists already matched

private:
    void FillWaveValues(engine::Random& random, int n, Wave& w) const;
    SubWave BuildSubWave(engine::Random& random, int n, int total, int count,
                         const std::vector<const GenItem*>& eligible,
                         const std::vector<float>& odds, float& weight) const;
};

}  // namespace game
