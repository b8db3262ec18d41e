/*
 * Writes the results of a run as one line of JSON or as a readable sentence per battle. ToJson
 * appends the text piece by piece, so the order of the appends is the order of the keys. Strings
 * go in between quotes without escaping, so the bot name, languages and guide steps must hold no
 * quotes or backslashes.
 */
#include "app/run_summary.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {
// Numbers are written by hand so that a tenth stays a tenth ("412.3", never "412.30000000000001").
std::string Fixed(double value, int decimals) {
    // For 412.34 and one decimal: times 10 is 4123.4, rounded 4123, divided 412.3. A value of
    // -0.04 rounds to minus zero, which the comparison below turns into plain 0. The value must be
    // finite, as JSON has no inf or nan.
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0.0"
    return fmt::format("{:.{}f}", rounded, decimals);
}
const char* Bool(bool b) {
    return b ? "true" : "false";
}
}  // namespace

std::string RunSummary::ToJson() const {
    // Doubled braces are fmt's way to write a single one. The array opened here is closed after
    // the loop, and a run without battles gives "battles":[].
    std::string out = fmt::format("{{\"seed\":{},\"bot\":\"{}\",\"battles\":[", seed, bot);
    for (size_t i = 0; i < battles.size(); ++i) {
        const BattleRecord& b = battles[i];
        if (i) out += ',';
        // Values fill the placeholders by position, so a new key needs its value at the same place
        // in the list; two swapped ints would still compile.
        out += fmt::format(
            "{{\"won\":{},\"waves_cleared\":{},\"waves_total\":{},\"life\":{},\"creeps_destroyed\":"
            "{},"
            "\"creeps_arrived\":{},\"towers\":{},\"highest_tower_level\":{},\"game_seconds\":{},"
            "\"gold\":{},\"buys\":{},\"tower_kinds\":{}",
            Bool(b.won), b.wavesCleared, b.wavesTotal, b.life, b.creepsDestroyed, b.creepsArrived,
            b.towers, b.highestTowerLevel, Fixed(b.gameSeconds, 1), b.gold, b.buys, b.towerKinds);
        out += fmt::format(",\"abilities_used\":{},\"creeps_destroyed_by_abilities\":{}",
                           b.abilitiesUsed, b.creepsDestroyedByAbilities);
        out += fmt::format(",\"language\":\"{}\",\"missing_texts\":{}", b.language, b.missingTexts);
        out +=
            fmt::format(",\"ad_watched\":{},\"ad_gold\":{},\"rv_watched\":{},\"inter_watched\":{}",
                        Bool(b.adWatched), b.adGold, b.rvWatched, b.interWatched);
        out += fmt::format(",\"coins_spent\":{},\"upgrades\":{},\"sells\":{}", b.coinsSpent,
                           b.upgrades, b.sells);
        out += fmt::format(",\"perk_points\":{},\"perks_owned\":{}", b.perkPoints, b.perksOwned);
        out += fmt::format(",\"saved\":{}", Bool(b.saved));
        out += fmt::format(",\"reward\":{},\"retried\":{}", b.reward, Bool(b.retried));
        out += fmt::format(",\"guide_done\":{},\"guide_skipped\":{},\"guide_steps\":[",
                           Bool(b.guideDone), Bool(b.guideSkipped));
        // With no steps this leaves an empty array, so the key is present in every record.
        for (size_t k = 0; k < b.guideSteps.size(); ++k)
            out += fmt::format("{}\"{}\"", k ? "," : "", b.guideSteps[k]);
        out += ']';
        out += fmt::format(",\"towers_targeting_strongest\":{}", b.strongestTargeting);
        // The scales keep two decimals: with one, a factor of 1.25 would read 1.3.
        out += fmt::format(",\"stage\":{},\"hp_scale\":{},\"count_scale\":{},\"first_wave_hp\":{}",
                           b.stage, Fixed(b.hpScale, 2), Fixed(b.countScale, 2),
                           Fixed(b.firstWaveHP, 1));
        out += fmt::format(",\"hud_stage\":{}", b.hudStage);
        out += fmt::format(",\"view_px_per_unit\":{}", Fixed(b.viewPixelsPerUnit, 1));
        out += '}';
    }
    // In the last three braces the first closes the placeholder and the other two write the
    // object's closing brace.
    out += fmt::format("],\"retries\":{},\"game_seconds\":{},\"wall_seconds\":{}}}", Retries(),
                       Fixed(gameSeconds, 1), Fixed(wallSeconds, 2));
    return out;
}

// Counted from the records on each call, so the total always agrees with the "retried" values.
int RunSummary::Retries() const {
    int n = 0;
    for (const BattleRecord& b : battles) n += b.retried ? 1 : 0;
    return n;
}

std::string RunSummary::DescribeBattle(int number, const BattleRecord& b) {
    // The number is printed as given, so the caller chooses where counting starts.
    return fmt::format(
        "Battle {}: {}, {}/{} waves cleared, life {}, {} creeps destroyed, {} arrived, {} towers "
        "(highest level {}, {} kinds), {:.1f} game seconds, {} bought before, {} Gold after, "
        "{} abilities used ({} creeps destroyed by them), stage {}",
        number, b.won ? "won" : "lost", b.wavesCleared, b.wavesTotal, b.life, b.creepsDestroyed,
        b.creepsArrived, b.towers, b.highestTowerLevel, b.towerKinds, b.gameSeconds, b.buys, b.gold,
        b.abilitiesUsed, b.creepsDestroyedByAbilities, b.stage);
}

}  // namespace game
