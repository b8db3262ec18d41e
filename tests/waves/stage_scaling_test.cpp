// Stage scaling: the factors of a battle from the battles won before it, and the creeps the
// spawner makes with them.
#include "waves/stage_scaling.h"

#include <gtest/gtest.h>

#include "platform/random.h"
#include "profile/data_create_player.h"
#include "spawn_scene.h"
#include "units/tower_links.h"

namespace spawn_test {
namespace {

using game::StageFactors;
using game::StageScaling;

StageScaling Growing() {
    StageScaling s;
    s.enabled = true;
    s.attHP.incrementRate = 0.5f;
    s.attCount.incrementRate = 0.25f;
    s.attCount.limitMax = 1.5f;
    s.attRscGain.incrementRate = 0.25f;
    return s;
}

TEST(StageScaling, FactorsGrowWithTheStageWithinTheirLimits) {
    struct Case {
        bool enabled;
        int stage;
        float hp, count, rsc;
    };
    for (const Case& c : {Case{false, 4, 1, 1, 1},  // off: as authored at every stage
                          Case{true, 0, 1, 1, 1},   // the first battle is as authored
                          Case{true, 1, 1.5f, 1.25f, 1.25f},
                          Case{true, 3, 2.5f, 1.5f, 1.75f},  // the count factor stops at 1.5
                          Case{true, -2, 1, 1, 1}}) {        // no stage below the first
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", stage " << c.stage);
        StageScaling s = Growing();
        s.enabled = c.enabled;
        engine::Random random(5), untouched(5);
        StageFactors f = s.Evaluate(random, c.stage);
        EXPECT_EQ(f.stage, std::max(0, c.stage));
        EXPECT_FLOAT_EQ(f.hp, c.hp);
        EXPECT_FLOAT_EQ(f.count, c.count);
        EXPECT_FLOAT_EQ(f.rscGain, c.rsc);
        if (!c.enabled) {
            EXPECT_EQ(random.Range(0, 1000000), untouched.Range(0, 1000000))
                << "scaling that is off draws nothing from the shared generator";
        }
    }
}

TEST(StageScaling, AFactorNeverTurnsNegative) {
    StageScaling s;
    s.enabled = true;
    s.attHP.incrementRate = -1;
    engine::Random random(1);
    EXPECT_EQ(s.Evaluate(random, 3).hp, 0) << "0 hit points would read as \"the template's\"";
}

TEST(StageScaling, ScaledCountsRoundHalfToEvenAndKeepASubWave) {
    struct Case {
        int count;
        float factor;
        int expected;
    };
    for (const Case& c : {Case{4, 1, 4},
                          {4, 1.5f, 6},
                          {5, 1.1f, 6} /* 5.5 */,
                          {3, 1.5f, 4} /* 4.5 */,
                          {1, 0.2f, 1},
                          {0, 2, 0},
                          {10, 2, 20}})
        EXPECT_EQ(StageScaling::ScaledCount(c.count, c.factor), c.expected)
            << c.count << " x " << c.factor;
}

// The spawner reads the stage from the profile's battles won when a battle starts.
struct SpawnCase {
    bool enabled;
    int battlesWon;
    float subWaveHP;  // a Multiplier override of the sub-wave (-1: none)
    float hp, sh;     // what every creep comes with
    int count;
    int bounty;
};

class StageSpawnTest : public BattleScene, public testing::WithParamInterface<SpawnCase> {
protected:
    StageSpawnTest() {
        game::TowerLinks::profile = [this] { return &profile; };
    }
    ~StageSpawnTest() override { game::TowerLinks::Reset(); }
    game::DataCreatePlayer profile;
};

TEST_P(StageSpawnTest, CreepsComeStrongerAndMoreOftenAtHigherStages) {
    const SpawnCase& c = GetParam();
    profile.battlesWon = c.battlesWon;
    MakePath("P", {{0, 0, 0}, {0, 0, 200}});
    UnitCreep* tmpl = CreepTemplate("C", 50, 0.5f, [](UnitCreep& u) {
        u.EditStats()[0].sh = 10;
        u.rscGainOnDestroyed = {3};
    });
    SubWave sub = Sub(tmpl, 4, 1.5f);
    sub.HP = c.subWaveHP;
    SpawnManager* sm = AddSpawner([&](SpawnManager& s) {
        s.spawnCDType = SpawnManager::_SpawnCDType::Cleared;
        s.waveList = {MakeWave({sub})};
        s.stageScaling = Growing();
        s.stageScaling.enabled = c.enabled;
    });
    AddResources();
    AddControl();
    SpawnManager::Spawn();
    EXPECT_EQ(SpawnManager::GetStageFactors().stage, c.battlesWon);
    // Authored: 4 creeps 1.5 s apart, the last at 4.5 s. More creeps come closer together, so
    // the sub-wave still takes about as long (6 creeps 1 s apart: the last at 5 s).
    Run(5.1);
    EXPECT_TRUE(sm->waveList[0].spawned);
    std::vector<UnitCreep*> creeps = ActiveCreeps();
    ASSERT_EQ(int(creeps.size()), c.count);
    for (UnitCreep* creep : creeps) {
        EXPECT_FLOAT_EQ(creep->GetFullHP(), c.hp);
        EXPECT_FLOAT_EQ(creep->hp, c.hp) << "a creep starts with its full hit points";
        EXPECT_FLOAT_EQ(creep->GetFullSH(), c.sh);
        ASSERT_FALSE(creep->rscGainOnDestroyed.empty());
        EXPECT_EQ(creep->rscGainOnDestroyed[0], c.bounty);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageSpawnTest,
    testing::Values(SpawnCase{false, 2, -1, 50, 10, 4, 3},  // off: the profile does not matter
                    SpawnCase{true, 0, -1, 50, 10, 4, 3},   // the first battle as authored
                    // stage 2: hit points and shields x2, 4 x 1.5 = 6 creeps, 3 x 1.5 = 4.5 -> 4
                    SpawnCase{true, 2, -1, 100, 20, 6, 4},
                    // on top of the sub-wave's own factor
                    SpawnCase{true, 2, 2, 200, 20, 6, 4},
                    // stage 1: x1.5, 4 x 1.25 = 5 creeps, 3 x 1.25 = 3.75 -> 4
                    SpawnCase{true, 1, -1, 75, 15, 5, 4}));

}  // namespace
}  // namespace spawn_test
