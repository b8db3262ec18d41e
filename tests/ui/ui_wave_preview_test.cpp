// The next-wave preview counts the creeps the coming battle will send: a battle at a higher
// stage sends more of each kind, and before a battle that is the coming battle's stage, not the
// last one's.
#include "ui/hud/ui_wave_preview.h"

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "profile/data_create_player.h"
#include "units/tower_links.h"

namespace game::hud_test {
namespace {

class WavePreviewTest : public HudWorld {
protected:
    WavePreviewTest() {
        TowerLinks::profile = [this] { return &profile; };
    }
    ~WavePreviewTest() override { TowerLinks::Reset(); }

    // A spawner of two waves whose creep counts grow by half of the authored count per stage.
    SpawnManager* StagedSpawner() {
        UnitCreep* grunt = Creep("Grunt");
        UnitCreep* brute = Creep("Brute");
        SpawnManager* sm = AddSpawner(2);
        sm->waveList[0].subWaveList = {Sub(grunt, 4), Sub(brute, 1)};
        sm->waveList[1].subWaveList = {Sub(brute, 3)};
        for (size_t i = 0; i < 2; ++i) sm->waveList[i].waveIdx = int(i);
        sm->stageScaling.enabled = true;
        sm->stageScaling.attCount.startValue = 1;
        sm->stageScaling.attCount.incrementRate = 0.5f;
        return sm;
    }
    std::vector<std::string> Rows() {
        return world.FindObjectOfType<UINextWavePreview>()->RowTexts();
    }
    DataCreatePlayer profile;
};

TEST_F(WavePreviewTest, CountsAreThoseOfTheComingBattlesStage) {
    using Rows_ = std::vector<std::string>;
    struct Case {
        int battlesWon;
        Rows_ firstWave;
    } cases[] = {
        {0, {"4 × Grunt", "1 × Brute"}},   // stage 0: as authored
        {2, {"8 × Grunt", "2 × Brute"}},   // factor 2
        {3, {"10 × Grunt", "2 × Brute"}},  // factor 2.5: 10, and 2.5 rounds to 2 (halves to even)
    };
    StagedSpawner();
    profile.battlesWon = cases[0].battlesWon;
    LoadHud();
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battlesWon);
        // The last battle was won: the main panel shows the next one's first wave.
        profile.battlesWon = c.battlesWon;
        Kestrom::OnBattleReset();
        EXPECT_EQ(Rows(), c.firstWave);
    }
}

TEST_F(WavePreviewTest, ADeviationOfTheFactorIsNotGuessedBeforeTheBattle) {
    SpawnManager* sm = StagedSpawner();
    sm->stageScaling.attCount.deviation = 0.4f;
    profile.battlesWon = 2;
    engine::Random before = world.random();
    LoadHud();
    Frame();
    Kestrom::OnBattleReset();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"8 × Grunt", "2 × Brute"}));
    EXPECT_EQ(world.random().Value(), before.Value()) << "the preview draws nothing";
}

}  // namespace
}  // namespace game::hud_test
