#include "app/run_summary.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace game {

namespace {
double RoundTo(double value, double step) {
    return std::round(value / step) * step;
}
}  // namespace

std::string RunSummary::ToJson() const {
    nlohmann::ordered_json out;
    out["seed"] = seed;
    out["battles"] = nlohmann::ordered_json::array();
    for (const BattleRecord& b : battles) {
        nlohmann::ordered_json j;
        j["won"] = b.won;
        j["waves_cleared"] = b.wavesCleared;
        j["waves_total"] = b.wavesTotal;
        j["life"] = b.life;
        j["creeps_destroyed"] = b.creepsDestroyed;
        j["creeps_arrived"] = b.creepsArrived;
        j["towers"] = b.towers;
        j["highest_tower_level"] = b.highestTowerLevel;
        j["game_seconds"] = RoundTo(b.gameSeconds, 0.1);
        out["battles"].push_back(std::move(j));
    }
    out["game_seconds"] = RoundTo(gameSeconds, 0.1);
    out["wall_seconds"] = RoundTo(wallSeconds, 0.01);
    return out.dump();
}

std::string RunSummary::DescribeBattle(int number, const BattleRecord& b) {
    return fmt::format(
        "Battle {}: {}, {}/{} waves cleared, life {}, {} creeps destroyed, {} arrived, {} towers "
        "(highest level {}), {:.1f} game seconds",
        number, b.won ? "won" : "lost", b.wavesCleared, b.wavesTotal, b.life, b.creepsDestroyed,
        b.creepsArrived, b.towers, b.highestTowerLevel, b.gameSeconds);
}

}  // namespace game
