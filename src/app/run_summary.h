#pragma once
// What a run of the game reports: one record per battle and the totals, as the one JSON object
// of --json or as readable lines.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct BattleRecord {
    bool won = false;
    int wavesCleared = 0;
    int wavesTotal = 0;
    int life = 0;
    int creepsDestroyed = 0;
    int creepsArrived = 0;
    int towers = 0;                      // towers standing on pedestals at the end
    int highestTowerLevel = 0;           // highest level among them (and on the bench)
    double gameSeconds = 0;              // game time from Battle to the end
    int64_t gold = 0;                    // the player's Gold after the battle and its reward
    int buys = 0;                        // towers bought on the bench before the battle
    int towerKinds = 0;                  // different tower kinds owned after the battle
    int abilitiesUsed = 0;               // abilities fired
    int creepsDestroyedByAbilities = 0;  // creeps an ability's attack destroyed
    std::string language;                // the culture the battle was shown in
    int missingTexts = 0;                // texts looked up during the battle that no table has
    // Advertising, once the result window has closed (or the run ended with it open):
    bool adWatched = false;  // a rewarded video was watched to its reward on the window
    int64_t adGold = 0;      // the Gold that video added (the doubled part of the reward)
    int rvWatched = 0;       // the profile's rewarded videos watched to the reward, in all
    int interWatched = 0;    // the profile's interstitials shown to the end, in all
    int coinsSpent = 0;      // coins paid during the battle (builds, upgrades)
    int upgrades = 0;        // tower upgrades started during the battle
    int sells = 0;           // towers sold during the battle
    int perkPoints = 0;      // perk points held when the battle ended
    int perksOwned = 0;      // perks purchased (or granted) by then
    bool saved = false;      // the progress was stored when the battle ended
    // The result window: the Gold it showed as reward, and whether Retry was pressed on it.
    int64_t reward = 0;
    bool retried = false;
    // The guided first battle: the profile holds it as done; the steps the player went
    // through since the previous battle (none when it did not run); it was skipped.
    bool guideDone = false;
    std::vector<std::string> guideSteps;
    bool guideSkipped = false;
    int strongestTargeting = 0;  // towers standing at the end that aim at the strongest creep
    // How hard the battle was made: its stage (1 for the first, one more for each battle won
    // before), the stage's factors, and the hit points the first wave's creeps came with.
    int stage = 1;
    double hpScale = 1;      // creeps' hit points and shields times this
    double countScale = 1;   // creeps per sub-wave times this
    double firstWaveHP = 0;  // mean full hit points of the first wave's creeps
    // The stage the battle bar showed when the battle began (0: it showed none).
    int hudStage = 0;
    // Pixels one world unit at the middle of the field covered in the view the battle ended
    // with: how large towers and creeps were drawn.
    double viewPixelsPerUnit = 0;
};

struct RunSummary {
    uint64_t seed = 0;
    std::string bot = "full";  // how the bot played (full, idle)
    std::vector<BattleRecord> battles;
    double gameSeconds = 0;  // game time of the whole run
    double wallSeconds = 0;  // real time of the whole run

    // One line of JSON, keys in a fixed order; seconds rounded to a tenth (wall: a hundredth).
    std::string ToJson() const;
    int Retries() const;  // battles whose result window was answered with Retry
    // "Battle 2: won, 15/15 waves, life 7, ..."
    static std::string DescribeBattle(int number, const BattleRecord& record);
};

}  // namespace game
