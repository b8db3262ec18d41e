// The procedural wave generator: attribute formulas and limits, item availability, the weighted
// spawn-count split, start paths and the wave values.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/log.h"
#include "platform/math.h"
#include "spawn_scene.h"
#include "waves/spawn_generator.h"

namespace spawn_test {
namespace {

using game::GenAttribute;
using game::GenItem;
using game::SpawnGenerator;

// Gives the same value at every wave: WaveValuesAndFactorsComeFromTheAttributes generates wave 3
// and still expects a life gain of 2 from Fixed(2), where a default attribute would have grown to
// n + 1.
GenAttribute Fixed(float value) {
    GenAttribute a(true);
    a.startValue = value;
    return a;
}

class GeneratorTest : public BattleScene {
protected:
    // Runs before each test body, so the resource types exist by the time a wave is generated; the
    // gain lists expected later have one entry for each of the two.
    GeneratorTest() { AddResources(); }
    // n start paths side by side.
    std::vector<Path*> StartPaths(int n) {
        std::vector<Path*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(
                MakePath(fmt::format("S{}", i), {{float(i) * 10, 0, 0}, {float(i) * 10, 0, 10}}));
        // Has to follow the loop: a path made after this call would not be there for it to find.
        Path::Init(world);
        return out;
    }
    // Only the odds and the interval are pinned. The other attributes keep their defaults, which
    // the wave values test relies on when it expects an HP factor of 4 at wave 3. The template is
    // dereferenced, so c must not be null.
    GenItem Item(UnitCreep* c, float odds) {
        GenItem item(*c);
        item.attOdds = Fixed(odds);
        item.attInterval = Fixed(0.5f);
        return item;
    }
    // Both counts are constant, so the wave index passed to Generate changes neither the total nor
    // the number of sub-waves asked for. Switches such as useAllPath keep their defaults until a
    // test sets them on the result.
    SpawnGenerator Generator(int total, int subWaves, std::vector<GenItem> items) {
        SpawnGenerator g;
        g.attTotalUnitCount = Fixed(float(total));
        g.attSubWaveCount = Fixed(float(subWaves));
        g.genItemList = std::move(items);
        return g;
    }
    // Generate draws from the engine that is reseeded here, so the same generator settings, seed
    // and wave index give the same wave again, and a seed named in a failure message can be
    // replayed alone.
    Wave GenerateWithSeed(SpawnGenerator& g, uint64_t seed, int wave = 0) {
        world.random().Seed(seed);
        return g.Generate(world.random(), wave);
    }
    // Spawn counts of a wave by the template each sub-wave uses.
    static std::vector<std::pair<UnitCreep*, int>> Counts(const Wave& w) {
        // A list of pairs, not a map: two sub-waves using the same template stay two entries, in
        // sub-wave order, which the weights in the split test depend on.
        std::vector<std::pair<UnitCreep*, int>> out;
        for (const SubWave& s : w.subWaveList) out.emplace_back(s.prefab.Get(), s.spawnCount);
        return out;
    }
};

TEST_F(GeneratorTest, AttributeFormulaAndLimits) {
    struct Case {
        float start, inc, minV, maxV;
        int wave;
        float want;
    };
    // A limit of -1 means not set, so it must not act as a bound. In {0, 0, 2, -1, 3, 2} the
    // formula gives 0 + 0 * 3 = 0, the lower limit lifts it to 2, and an upper bound of -1 taken
    // literally would spoil that. In the second case 1 + 1 * 4 = 5 passes through untouched.
    const Case cases[] = {
        {1, 1, -1, -1, 0, 1},   {1, 1, -1, -1, 4, 5},  // default: wave n gives n + 1
        {0, 0, 2, -1, 3, 2},    {9, 0, 2, -1, 3, 9},   // lower limit only: unbounded above
        {-3, 0, -1, -1, 0, -3},                        // no limits at all
        {10, 0, -1, 4, 0, 4},   {1, 0, -1, 4, 0, 1},   // upper limit only
        {10, 0, 2, 4, 0, 4},    {0, 0, 2, 4, 0, 2},    // both
    };
    for (const Case& c : cases) {
        GenAttribute a;
        a.startValue = c.start;
        a.incrementRate = c.inc;
        a.limitMin = c.minV;
        a.limitMax = c.maxV;
        EXPECT_FLOAT_EQ(a.GetValue(world.random(), c.wave), c.want)
            << c.start << " + " << c.inc << " n in [" << c.minV << ", " << c.maxV << "]";
    }
    // The two halves together pin the rule: rounding halves up would give 3 and 4, cutting off the
    // fraction 2 and 3, and only rounding to even gives 2 and 4.
    EXPECT_EQ(Fixed(2.5f).GetValueInt(world.random(), 0), 2) << "halves to even";
    EXPECT_EQ(Fixed(3.5f).GetValueInt(world.random(), 0), 4);
    GenAttribute off;
    // A disabled attribute yields 0 whatever the wave; the default formula would give 8 at wave 7.
    off.Disable();
    EXPECT_FLOAT_EQ(off.GetValue(world.random(), 7), 0);

    // The deviation is a share of the value: 10 with 0.5 spreads over 5 to 15, and the lower limit
    // then narrows the results to 6 to 15.
    GenAttribute spread = Fixed(10);
    spread.deviation = 0.5f;
    spread.limitMin = 6;
    std::set<float> seen;
    for (int i = 0; i < 300; ++i) {
        float v = spread.GetValue(world.random(), 0);
        ASSERT_GE(v, 6);
        ASSERT_LE(v, 15);
        seen.insert(v);
    }
    // More than 100 distinct values out of 300 shows that each call draws anew. The draws below
    // the limit all fall together into the single entry 6.
    EXPECT_GT(seen.size(), 100u);
    // The set is sorted, so its first entry is the smallest value seen. Exactly 6 means that at
    // least one draw was lifted and none slipped under the limit.
    EXPECT_EQ(*seen.begin(), 6) << "draws below 6 are lifted to the limit";
}

// Both wave limits are inclusive: with 5 and 7 the item is offered at waves 5 and 7 but not at 4
// or 8. After the limits, the test breaks one condition at a time, so each refusal has a single
// cause.
TEST_F(GeneratorTest, ItemAvailabilityFollowsWaveLimits) {
    UnitCreep* c = CreepTemplate("C");
    GenItem item = Item(c, 1);
    item.minWave = 5;
    item.maxWave = 0;  // below 1: no upper limit
    for (int n = 0; n < 5; ++n) EXPECT_FALSE(item.IsAvailable(world.random(), n)) << n;
    EXPECT_TRUE(item.IsAvailable(world.random(), 5));
    EXPECT_TRUE(item.IsAvailable(world.random(), 500));
    item.maxWave = 7;
    EXPECT_TRUE(item.IsAvailable(world.random(), 7));
    EXPECT_FALSE(item.IsAvailable(world.random(), 8));
    // Lifts the upper limit again, so that only the enabled flag can refuse wave 6.
    item.maxWave = -1;
    item.enabled = false;
    EXPECT_FALSE(item.IsAvailable(world.random(), 6));
    // Switched back on before the odds drop to 0, otherwise the next check would pass because of
    // the flag.
    item.enabled = true;
    item.attOdds = Fixed(0);
    EXPECT_FALSE(item.IsAvailable(world.random(), 6)) << "no odds";
    GenItem none;
    EXPECT_FALSE(none.IsAvailable(world.random(), 6)) << "no template";
}

TEST_F(GeneratorTest, MinWaveKeepsAnItemOutOfEarlyWaves) {
    StartPaths(1);
    UnitCreep* late = CreepTemplate("Late");
    UnitCreep* early = CreepTemplate("Early");
    // With odds of 100 against 1 the late item would win nearly every pick, so an early wave that
    // ignored minWave would show up almost at once.
    GenItem lateItem = Item(late, 100);
    lateItem.minWave = 5;
    SpawnGenerator g = Generator(4, 1, {lateItem, Item(early, 1)});
    bool lateSeen = false;
    for (uint64_t seed = 1; seed <= 30; ++seed)
        for (int n = 0; n < 8; ++n) {
            Wave w = GenerateWithSeed(g, seed, n);
            ASSERT_EQ(w.subWaveList.size(), 1u);
            UnitCreep* used = w.subWaveList[0].prefab.Get();
            if (n < 5) {
                ASSERT_EQ(used, early) << "wave " << n;
            }
            // Waves 5 to 7 may use either item, so this only collects whether the late one ever
            // came up over all seeds. Without it the test would also pass if the item were never
            // chosen.
            lateSeen |= used == late;
        }
    EXPECT_TRUE(lateSeen);
}

TEST_F(GeneratorTest, OneStartPathLimitsTheWaveToOneSubWave) {
    StartPaths(1);
    UnitCreep* c = CreepTemplate("C");
    // Three sub-waves are asked for, but the default limit ties their number to the start paths.
    // The one that is left has the whole weight and so takes all 10 creeps.
    SpawnGenerator g = Generator(10, 3, {Item(c, 1)});
    Wave w = GenerateWithSeed(g, 3, 2);
    ASSERT_EQ(w.subWaveList.size(), 1u);
    EXPECT_EQ(w.subWaveList[0].spawnCount, 10);
    EXPECT_EQ(w.waveIdx, 2);
}

// Spawn counts are each sub-wave's odds share of the total, at least 1 each.
TEST_F(GeneratorTest, SpawnCountsSplitTheTotalByTheSubWaveWeights) {
    struct Case {
        std::vector<float> odds;
        int total, subWaves;
        std::vector<float> wantWeights;  // a split that must come up for some seed
        std::vector<int> wantCounts;
    };
    // First case: weights 1 and 3 out of 4 share 8 creeps as 2 and 6. Second case: weights 1, 1
    // and 8 out of 10 share 3 creeps as 0.3, 0.3 and 2.4, which round to 0, 0 and 2; the minimum
    // lifts the zeros to 1, making 4 creeps in all.
    const Case cases[] = {
        {{1, 3}, 8, 2, {1, 3}, {2, 6}},
        {{1, 8}, 3, 3, {1, 1, 8}, {1, 1, 2}},  // may hold more creeps than the total
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // One start path per sub-wave, so the path limit does not cut the count the case asks for.
        StartPaths(c.subWaves);
        std::vector<UnitCreep*> creeps;
        std::vector<GenItem> items;
        for (float o : c.odds) {
            creeps.push_back(CreepTemplate(fmt::format("C{}", creeps.size())));
            items.push_back(Item(creeps.back(), o));
        }
        SpawnGenerator g = Generator(c.total, c.subWaves, items);
        // Finds the odds by the template's position, since creeps and c.odds are filled in the
        // same order. It must only be given templates from creeps.
        auto oddsOf = [&](UnitCreep* u) {
            return c.odds[size_t(std::find(creeps.begin(), creeps.end(), u) - creeps.begin())];
        };
        bool found = false;
        // Which item each sub-wave takes is random, so every seed is checked against the formula,
        // and the listed split only has to turn up in one of them.
        for (uint64_t seed = 1; seed <= 400; ++seed) {
            Wave w = GenerateWithSeed(g, seed);
            ASSERT_EQ(int(w.subWaveList.size()), c.subWaves);
            std::vector<float> weights;
            float sum = 0;
            for (auto [u, n] : Counts(w)) {
                weights.push_back(oddsOf(u));
                sum += oddsOf(u);
            }
            for (size_t k = 0; k < weights.size(); ++k)
                ASSERT_EQ(w.subWaveList[k].spawnCount,
                          std::max(1, engine::RoundHalfEven(weights[k] / sum * c.total)))
                    << "seed " << seed;
            // The order counts too: {3, 1} holds the same weights as {1, 3} but does not match.
            if (weights == c.wantWeights) {
                found = true;
                std::vector<int> counts;
                for (auto& s : w.subWaveList) counts.push_back(s.spawnCount);
                EXPECT_EQ(counts, c.wantCounts);
            }
        }
        EXPECT_TRUE(found);
        // Removes this case's paths before the next one makes its own; otherwise the second case
        // would run with five start paths instead of three. Entries can be empty, hence the check.
        for (auto& p : Path::individualPathList)
            if (p) world.DestroyImmediate(&p->gameObject());
    }
}

TEST_F(GeneratorTest, UseAllPathSpreadsTheSubWavesOverEveryStartPath) {
    std::vector<Path*> paths = StartPaths(3);
    UnitCreep* c = CreepTemplate("C");
    SpawnGenerator g = Generator(9, 3, {Item(c, 1)});
    g.useAllPath = true;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Wave w = GenerateWithSeed(g, seed);
        ASSERT_EQ(w.subWaveList.size(), 3u);
        // A multiset ignores the order in which the paths are handed out but keeps repeats, so a
        // path used twice in place of another makes the comparison fail.
        std::multiset<Path*> used;
        for (const SubWave& s : w.subWaveList) used.insert(s.path.Get());
        EXPECT_EQ(used, std::multiset<Path*>(paths.begin(), paths.end())) << "seed " << seed;
        for (const SubWave& s : w.subWaveList) EXPECT_EQ(s.spawnCount, 3);
    }
}

// A scene without start paths: every sub-wave is built, with no path, instead of indexing an
// empty path list.
TEST_F(GeneratorTest, UseAllPathWithoutStartPathsGivesSubWavesWithoutAPath) {
    Path::Init(world);
    ASSERT_TRUE(Path::GetAllStartingPath().empty());
    UnitCreep* c = CreepTemplate("C");
    SpawnGenerator g = Generator(6, 2, {Item(c, 1)});
    g.useAllPath = true;
    // With the limit on, having no start paths could reduce the number of sub-waves; off, both
    // must be built and the missing path is all that is tested.
    g.limitSubWaveCountToPath = false;
    Wave w = GenerateWithSeed(g, 3);
    ASSERT_EQ(w.subWaveList.size(), 2u);
    for (const SubWave& s : w.subWaveList) {
        EXPECT_FALSE(s.path);
        EXPECT_EQ(s.prefab.Get(), c);
    }
}

TEST_F(GeneratorTest, WaveValuesAndFactorsComeFromTheAttributes) {
    StartPaths(2);
    UnitCreep* c = CreepTemplate("C");
    GenItem item = Item(c, 1);  // HP, SH and speed factors: default n + 1
    // Leaves the SH factor at -1 in the result, while HP and speed still follow n + 1 and reach 4
    // at wave 3.
    item.enableSHOverride = false;
    item.attRscGain[0] = Fixed(3);
    item.attRscGain[1] = Fixed(-2);  // never below 0
    SpawnGenerator g = Generator(6, 2, {item});
    g.similarSubWave = true;
    g.waveIntervalMin = 7;
    g.waveIntervalMax = 9;
    g.attLifeGainOnCleared = Fixed(2);
    g.attPerkRscGainOnCleared = Fixed(4);
    g.attAbilityRscGainOnCleared = Fixed(5);
    g.attRscGainOnCleared = {Fixed(10)};  // matched to the two resource types
    Wave w = GenerateWithSeed(g, 5, 3);

    EXPECT_GE(w.timeToNextWave, 7);
    EXPECT_LE(w.timeToNextWave, 9);
    EXPECT_EQ(w.lifeGainOnCleared, 2);
    EXPECT_EQ(w.perkRscGainOnCleared, 4);
    EXPECT_EQ(w.abilityRscGainOnCleared, 5);
    // The single configured gain is filled up with 0 for the second resource type.
    EXPECT_EQ(w.rscGainOnCleared, (std::vector<float>{10, 0}));
    ASSERT_EQ(w.subWaveList.size(), 2u);
    for (const SubWave& s : w.subWaveList) {
        EXPECT_TRUE(s.IsOverrideMultiplier());
        EXPECT_EQ(s.prefab.Get(), c);
        EXPECT_EQ(s.spawnCount, 3) << "similar sub-waves share the total";
        EXPECT_FLOAT_EQ(s.HP, 4);
        EXPECT_FLOAT_EQ(s.SH, -1);
        EXPECT_FLOAT_EQ(s.speed, 4);
        EXPECT_FLOAT_EQ(s.spacing, 0.5f);
        EXPECT_TRUE(s.overrideRscGain);
        EXPECT_EQ(s.rscGain, (std::vector<int>{3, 0}));
    }
    EXPECT_EQ(w.subWaveList[0].delay, 0);
    EXPECT_TRUE(w.subWaveList[0].path && w.subWaveList[1].path);
}

TEST_F(GeneratorTest, NothingToChooseFromLeavesTheDefaultWave) {
    StartPaths(1);
    // Must exist before the first Generate call to catch its message. It stays in place for the
    // second half, where the different wording keeps the two errors apart.
    engine::LogCapture log;
    SpawnGenerator empty;
    Wave w = GenerateWithSeed(empty, 1, 4);
    EXPECT_TRUE(log.Contains("Error generating wave-4, there's no unit information"));
    // The caller still gets a default wave, with one sub-wave and 5 seconds to the next wave, and
    // not an empty list.
    EXPECT_EQ(w.subWaveList.size(), 1u);
    EXPECT_FLOAT_EQ(w.timeToNextWave, 5);

    UnitCreep* c = CreepTemplate("C");
    GenItem late = Item(c, 1);
    late.minWave = 10;
    SpawnGenerator g = Generator(3, 1, {late});
    w = GenerateWithSeed(g, 1, 4);
    EXPECT_TRUE(log.Contains("Error generating wave-4, no unit is eligible"));
    EXPECT_EQ(w.subWaveList.size(), 1u);
    EXPECT_FALSE(w.subWaveList[0].prefab);
}

TEST_F(GeneratorTest, WeightedPick) {
    // With nothing to pick, or no weight above 0, the result is -1, so a caller has to check it
    // before using it as an index.
    EXPECT_EQ(SpawnGenerator::ChooseOption(world.random(), std::vector<float>{}), -1);
    EXPECT_EQ(SpawnGenerator::ChooseOption(world.random(), std::vector<float>{0, 0}), -1);
    int hits[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i)
        ++hits[SpawnGenerator::ChooseOption(world.random(), std::vector<float>{1, 0, 3})];
    EXPECT_EQ(hits[1], 0);
    // The last option holds 3 of the 4 weight units, so 0.75 is expected. Over 4000 draws the
    // standard deviation is about 0.007, which leaves the tolerance of 0.03 more than four times
    // as wide.
    EXPECT_NEAR(hits[2] / 4000.0, 0.75, 0.03);
    for (int i = 0; i < 50; ++i) {
        // The overload with a plain count picks an index from 0 to count - 1.
        int k = SpawnGenerator::ChooseOption(world.random(), 4);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 4);
    }
}

}  // namespace
}  // namespace spawn_test
