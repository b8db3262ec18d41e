// The run summary: its JSON shape, key order and rounding.
#include "app/run_summary.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Compares the whole string, so key order, spacing and the number of decimals all count. A field
// added to the JSON has to be added to both battle objects below. Most values differ from their
// defaults, so a field that is not written through shows up.
TEST(RunSummaryTest, JsonKeepsKeyOrderAndRounds) {
    RunSummary s;
    s.seed = 7;
    BattleRecord b;
    b.won = true;
    b.wavesCleared = 12;
    b.wavesTotal = 15;
    b.life = 3;
    b.creepsDestroyed = 240;
    b.creepsArrived = 7;
    b.towers = 5;
    b.highestTowerLevel = 3;
    // Battle seconds keep one decimal: 412.2999 becomes 412.3.
    b.gameSeconds = 412.2999;
    // Larger than 32 bits can hold (at most 4294967295), so gold must stay 64 bits wide all the
    // way into the text.
    b.gold = 5000000000LL;
    b.buys = 4;
    b.towerKinds = 3;
    b.abilitiesUsed = 6;
    b.creepsDestroyedByAbilities = 11;
    b.language = "fr";
    b.missingTexts = 1;
    b.coinsSpent = 140;
    b.upgrades = 4;
    b.sells = 1;
    b.perkPoints = 4;
    b.perksOwned = 2;
    b.saved = true;
    b.stage = 3;
    // The two scales keep two decimals, so 1.4449 gives 1.44 and 1.2 gives 1.20 with its zero. The
    // first wave's HP and the pixels per unit keep one: 24.56 gives 24.6 and 44.27 gives 44.3.
    b.hpScale = 1.4449;
    b.countScale = 1.2;
    b.firstWaveHP = 24.56;
    b.hudStage = 3;
    b.viewPixelsPerUnit = 44.27;
    s.bot = "idle";
    b.reward = 30;
    // No retry count is set on the summary, so the "retries":1 near the end has to come from this
    // flag; the second battle leaves it false.
    b.retried = true;
    b.guideDone = true;
    b.guideSteps = {"edit", "buy"};
    b.strongestTargeting = 1;
    s.battles.push_back(b);
    // Apart from the language it keeps its defaults, which pins them: stage 1, both scales 1.00,
    // an empty step list, and zero or false for the others.
    BattleRecord claimed;  // a second battle, claimed
    claimed.language = "fr";
    s.battles.push_back(claimed);
    s.gameSeconds = 412.31;
    // Wall time keeps two decimals (0.21) while the game time above keeps one (412.3).
    s.wallSeconds = 0.2149;
    EXPECT_EQ(s.ToJson(),
              "{\"seed\":7,\"bot\":\"idle\",\"battles\":[{\"won\":true,\"waves_cleared\":12,"
              "\"waves_total\":15,"
              "\"life\":3,\"creeps_destroyed\":240,\"creeps_arrived\":7,\"towers\":5,"
              "\"highest_tower_level\":3,\"game_seconds\":412.3,\"gold\":5000000000,\"buys\":4,"
              "\"tower_kinds\":3,\"abilities_used\":6,\"creeps_destroyed_by_abilities\":11,"
              "\"language\":\"fr\",\"missing_texts\":1,\"ad_watched\":false,\"ad_gold\":0,"
              "\"rv_watched\":0,\"inter_watched\":0,\"coins_spent\":140,\"upgrades\":4,"
              "\"sells\":1,\"perk_points\":4,\"perks_owned\":2,\"saved\":true,\"reward\":30,"
              "\"retried\":true,\"guide_done\":true,\"guide_skipped\":false,"
              "\"guide_steps\":[\"edit\",\"buy\"],\"towers_targeting_strongest\":1,\"stage\":3,"
              "\"hp_scale\":1.44,\"count_scale\":1.20,\"first_wave_hp\":24.6,\"hud_stage\":3,"
              "\"view_px_per_unit\":44.3},{\"won\":false,"
              "\"waves_cleared\":0,\"waves_total\":0,\"life\":0,"
              "\"creeps_destroyed\":0,\"creeps_arrived\":0,\"towers\":0,\"highest_tower_level\":0,"
              "\"game_seconds\":0.0,\"gold\":0,\"buys\":0,\"tower_kinds\":0,\"abilities_used\":0,"
              "\"creeps_destroyed_by_abilities\":0,\"language\":\"fr\",\"missing_texts\":0,"
              "\"ad_watched\":false,\"ad_gold\":0,\"rv_watched\":0,\"inter_watched\":0,"
              "\"coins_spent\":0,\"upgrades\":0,\"sells\":0,\"perk_points\":0,\"perks_owned\":0,"
              "\"saved\":false,\"reward\":0,\"retried\":false,\"guide_done\":false,"
              "\"guide_skipped\":false,\"guide_steps\":[],\"towers_targeting_strongest\":0,"
              "\"stage\":1,\"hp_scale\":1.00,\"count_scale\":1.00,\"first_wave_hp\":0.0,\"hud_stage\":0,"
              "\"view_px_per_unit\":0.0}],"
              "\"retries\":1,"
              "\"game_seconds\":412.3,\"wall_seconds\":0.21}");
}

// An empty run still writes every top-level key, with [] for the battles. The bot is not set here,
// so "full" is its default.
TEST(RunSummaryTest, NoBattlesIsAnEmptyList) {
    RunSummary s;
    s.seed = 3;
    EXPECT_EQ(s.ToJson(),
              "{\"seed\":3,\"bot\":\"full\",\"battles\":[],\"retries\":0,\"game_seconds\":0.0,"
              "\"wall_seconds\":0.00}");
}

}  // namespace
}  // namespace game
