/*
 * Turns a wave number into a Wave by evaluating GenAttribute formulas with draws from the given
 * random generator. Generate matches the resource lists through Init, collects the available
 * GenItems with their odds, fills in the rewards and the count-down, then builds the sub-waves one
 * after another, each with a template and, if there is one, a start path. Where the sub-waves
 * differ, the total unit count is split among them at the end by the odds of their templates. All
 * draws come from one generator, so the order of the calls decides what a wave looks like.
 */
#include "waves/spawn_generator.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "battle/rsc_manager.h"
#include "paths/path.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/random.h"
#include "units/unit_creep.h"

namespace game {

// ---- GenAttribute ----

GenAttribute::GenAttribute(bool disabled) {
    if (disabled) Disable();
}

// The limits apply after the deviation and so bound the final value: startValue 10, incrementRate
// 2 and deviation 0.1 give wave 5 a base of 20 and a draw between 18 and 22, and a limitMax of 21
// cuts the top of that. A limit of 0 counts as a limit.
float GenAttribute::GetValue(engine::Random& random, int waveIdx, bool /*debug*/) const {
    float base = startValue + incrementRate * float(waveIdx);
    float v = base * (1 + random.Range(-deviation, deviation));
    if (limitMin >= 0 && limitMax >= 0) return engine::Clamp(v, limitMin, limitMax);
    if (limitMin >= 0) return std::max(v, limitMin);
    if (limitMax >= 0) return std::min(v, limitMax);
    return v;
}

int GenAttribute::GetValueInt(engine::Random& random, int waveIdx, bool debug) const {
    return engine::RoundHalfEven(GetValue(random, waveIdx, debug));
}

// The limits stay as they are and still apply to the resulting 0.
void GenAttribute::Disable() {
    startValue = 0;
    incrementRate = 0;
    deviation = 0;
}

void GenAttribute::Fields(engine::FieldVisitor& v) {
    v("startValue", startValue);
    v("incrementRate", incrementRate);
    v("deviation", deviation);
    v("limitMin", limitMin);
    v("limitMax", limitMax);
}

// ---- GenItem ----

namespace {
// Entries that fit keep their settings: a long list loses its tail, a short one gains disabled
// entries, and a negative count is taken as 0.
void MatchAttributeCount(std::vector<GenAttribute>& list, int count) {
    count = std::max(count, 0);
    while (int(list.size()) < count) list.emplace_back(true);
    if (int(list.size()) > count) list.resize(size_t(count));
}
}  // namespace

GenItem::GenItem(UnitCreep& unit) : unitPrefabID(unit.prefabID), prefab(&unit) {
    MatchAttributeCount(attRscGain, RscManager::GetResourceCount());
}

// The odds come last, so an item refused by the earlier tests takes nothing from the random
// generator.
bool GenItem::IsAvailable(engine::Random& random, int waveIdx) const {
    if (!enabled || !prefab) return false;
    if (minWave > waveIdx) return false;
    if (maxWave >= 1 && maxWave < waveIdx) return false;
    return GetOdds(random, waveIdx) > 0;
}

void GenItem::VerifyRsc(int count) {
    MatchAttributeCount(attRscGain, count);
}

float GenItem::GetOdds(engine::Random& random, int waveIdx) const {
    return attOdds.GetValue(random, waveIdx);
}

float GenItem::GetInterval(engine::Random& random, int waveIdx) const {
    return attInterval.GetValue(random, waveIdx);
}

// SpawnManager::ApplyOverrides uses only values above 0, so the -1 leaves the template's own hit
// points in place.
float GenItem::GetHP(engine::Random& random, int waveIdx) const {
    return enableHPOverride ? attHP.GetValue(random, waveIdx) : -1;
}

float GenItem::GetSH(engine::Random& random, int waveIdx) const {
    return enableSHOverride ? attSH.GetValue(random, waveIdx) : -1;
}

float GenItem::GetSpeed(engine::Random& random, int waveIdx) const {
    return enableSpeedOverride ? attSpeed.GetValue(random, waveIdx) : -1;
}

// Each gain is rounded to a whole number, so as a factor 0.5 becomes 0 and 1.5 becomes 2.
std::vector<int> GenItem::GetRscGain(engine::Random& random, int waveIdx) const {
    std::vector<int> list;
    list.reserve(attRscGain.size());
    for (const GenAttribute& att : attRscGain)
        list.push_back(std::max(0, att.GetValueInt(random, waveIdx)));
    return list;
}

void GenItem::SetAllOverride(bool flag) {
    enableHPOverride = enableSHOverride = enableSpeedOverride = enableRscOverride = flag;
}

void GenItem::Fields(engine::FieldVisitor& v) {
    v("unitPrefabID", unitPrefabID);
    v("prefab", prefab);
    v("enabled", enabled);
    v("minWave", minWave);
    v("maxWave", maxWave);
    v("attOdds", attOdds);
    v("attInterval", attInterval);
    v("enableHPOverride", enableHPOverride);
    v("enableSHOverride", enableSHOverride);
    v("enableSpeedOverride", enableSpeedOverride);
    v("enableRscOverride", enableRscOverride);
    v("attHP", attHP);
    v("attSH", attSH);
    v("attSpeed", attSpeed);
    v("attRscGain", attRscGain);
}

// ---- SpawnGenerator ----

void SpawnGenerator::Init() {
    // Items added after this first run get a list of the right length from the GenItem
    // constructor.
    if (init) return;
    init = true;
    int count = RscManager::GetResourceCount();
    MatchAttributeCount(attRscGainOnCleared, count);
    for (GenItem& item : genItemList) item.VerifyRsc(count);
}

// Adds up the odds until the sum passes the draw: odds of 1 and 3 total 4, and r = 2.5 passes over
// index 0 (sum 1) and returns 1 (sum 4). The strict comparison keeps an entry with odds 0 from
// being chosen in the loop.
int SpawnGenerator::ChooseOption(engine::Random& random, const std::vector<float>& odds) {
    if (odds.empty()) return -1;
    float total = 0;
    for (float o : odds) total += o;
    if (total == 0) return -1;
    float r = random.Range(0.f, total);
    float sum = 0;
    for (size_t i = 0; i < odds.size(); ++i) {
        sum += odds[i];
        if (sum > r) return int(i);
    }
    // Reached only if no running sum exceeds r, for example when r equals the total.
    return 0;
}

int SpawnGenerator::ChooseOption(engine::Random& random, int count) {
    return random.Range(0, count);
}

// Empties the sub-wave list of w, so it has to run before Generate adds the first sub-wave.
void SpawnGenerator::FillWaveValues(engine::Random& random, int n, Wave& w) const {
    w.timeToNextWave = random.Range(waveIntervalMin, waveIntervalMax);
    w.lifeGainOnCleared = attLifeGainOnCleared.GetValueInt(random, n);
    w.rscGainOnCleared.clear();
    for (const GenAttribute& att : attRscGainOnCleared)
        w.rscGainOnCleared.push_back(float(att.GetValueInt(random, n)));
    w.perkRscGainOnCleared = attPerkRscGainOnCleared.GetValueInt(random, n);
    w.abilityRscGainOnCleared = attAbilityRscGainOnCleared.GetValueInt(random, n);
    w.subWaveList.clear();
}

// eligible and odds are parallel lists and must not be empty. The odds of the chosen template go
// back through weight, from which Generate later derives the spawnCount of sub-waves that differ.
SubWave SpawnGenerator::BuildSubWave(engine::Random& random, int n, int total, int count,
                                     const std::vector<const GenItem*>& eligible,
                                     const std::vector<float>& odds, float& weight) const {
    SubWave s;
    s.overrideType = SubWave::_OverrideType::Multiplier;
    // ChooseOption answers -1 when the odds sum to 0; the first eligible item is taken then.
    int pick = std::max(0, ChooseOption(random, odds));
    const GenItem& item = *eligible[size_t(pick)];
    s.prefab = item.prefab;
    weight = odds[size_t(pick)];
    s.spacing = item.GetInterval(random, n);
    // The division for similar sub-waves drops the remainder: 10 units in 3 sub-waves give 3 each,
    // 9 in all. Generate keeps count at or below total, so the quotient is at least 1.
    if (count == 1)
        s.spawnCount = total;
    else if (similarSubWave)
        s.spawnCount = total / count;
    s.HP = item.GetHP(random, n);
    s.SH = item.GetSH(random, n);
    s.speed = item.GetSpeed(random, n);
    s.overrideRscGain = item.enableRscOverride;
    if (s.overrideRscGain) s.rscGain = item.GetRscGain(random, n);
    return s;
}

Wave SpawnGenerator::Generate(engine::Random& random, int n) {
    Init();
    Wave w(n);
    if (genItemList.empty()) {
        engine::log::Warningf("Error generating wave-{}, there's no unit information", n);
        return w;
    }
    int total = std::max(1, attTotalUnitCount.GetValueInt(random, n));
    int count = std::min(total, attSubWaveCount.GetValueInt(random, n));

    std::vector<const GenItem*> eligible;
    std::vector<float> odds;
    for (const GenItem& item : genItemList) {
        if (!item.IsAvailable(random, n)) continue;
        // Points into genItemList, which must not change until the sub-waves are built.
        eligible.push_back(&item);
        odds.push_back(item.GetOdds(random, n));
    }
    if (eligible.empty()) {
        engine::log::Warningf("Error generating wave-{}, no unit is eligible", n);
        return w;
    }
    FillWaveValues(random, n, w);

    std::vector<engine::Ref<Path>> starts = Path::GetAllStartingPath();
    const int pathCount = int(starts.size());
    int pathIdx = random.Range(0, pathCount);
    std::vector<float> pathWeights(starts.size(), 1.f);
    if (limitSubWaveCountToPath) count = std::min(count, pathCount);
    // The wave then has its rewards but no sub-waves. This happens when the attribute rounds to 0
    // or less, or when limitSubWaveCountToPath is set and there is no start path.
    if (count <= 0) return w;

    std::vector<float> weights;
    float weightSum = 0;
    for (int k = 0; k < count; ++k) {
        SubWave s;
        float weight = 0;
        if (k > 0 && similarSubWave) {
            // A copy leaves weight at 0; the split by weight below does not run for similar
            // sub-waves.
            s = w.subWaveList[0].Clone();
        } else {
            s = BuildSubWave(random, n, total, count, eligible, odds, weight);
            s.delay = k == 0 ? 0.f : random.Range(0.f, 5.f);
        }
        weights.push_back(weight);
        weightSum += weight;

        s.path = nullptr;
        if (useAllPath && pathCount > 0 && count >= pathCount) {
            // Advances before use, from a random start: with 3 paths and pathIdx 2, the sub-waves
            // take paths 0, 1, 2, 0 and so on.
            pathIdx = pathIdx + 1 >= pathCount ? 0 : pathIdx + 1;
            s.path = starts[size_t(pathIdx)];
        } else if (int p = ChooseOption(random, pathWeights); p >= 0) {
            // Makes a repeat less likely without ruling it out: of two paths, the one just used
            // has weight 0.25 against 1, a chance of 1 in 5.
            pathWeights[size_t(p)] *= 0.25f;
            s.path = starts[size_t(p)];
        }
        w.subWaveList.push_back(std::move(s));
    }

    if (count >= 2 && !similarSubWave && weightSum > 0) {
        for (size_t k = 0; k < w.subWaveList.size(); ++k) {
            // With a total of 10, weights 1 and 3 give 2.5 and 7.5, rounded to 2 and 8. Rounding
            // and the minimum of 1 can shift the sum: three equal weights give 3 each, 9 in all.
            double share = double(weights[k]) / double(weightSum) * double(total);
            w.subWaveList[k].spawnCount = std::max(1, engine::RoundHalfEven(share));
        }
    }
    return w;
}

void SpawnGenerator::UpdateUnitList(const std::vector<UnitCreep*>& creepTemplates) {
    // Items that stay keep their settings. The search below also sees items just added, so a
    // template passed twice is listed once.
    std::erase_if(genItemList, [](const GenItem& item) { return !item.prefab; });
    for (UnitCreep* creep : creepTemplates) {
        if (!creep) continue;
        bool listed = std::any_of(genItemList.begin(), genItemList.end(),
                                  [&](const GenItem& item) { return item.prefab == creep; });
        if (!listed) genItemList.emplace_back(*creep);
    }
}

void SpawnGenerator::DebugDisplayList(const std::vector<float>& list, std::string_view text) {
    std::string line(text);
    for (float f : list) fmt::format_to(std::back_inserter(line), " {}", f);
    engine::log::Info(line);
}

// init is not visited, being run-time state and not a setting.
void SpawnGenerator::Fields(engine::FieldVisitor& v) {
    v("attSubWaveCount", attSubWaveCount);
    v("attTotalUnitCount", attTotalUnitCount);
    v("attLifeGainOnCleared", attLifeGainOnCleared);
    v("attRscGainOnCleared", attRscGainOnCleared);
    v("attPerkRscGainOnCleared", attPerkRscGainOnCleared);
    v("attAbilityRscGainOnCleared", attAbilityRscGainOnCleared);
    v("waveIntervalMin", waveIntervalMin);
    v("waveIntervalMax", waveIntervalMax);
    v("useAllPath", useAllPath);
    v("limitSubWaveCountToPath", limitSubWaveCountToPath);
    v("similarSubWave", similarSubWave);
    v("genItemList", genItemList);
}

}  // namespace game
