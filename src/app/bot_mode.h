#pragma once
// How the autoplay bot plays: the whole replay cycle, or only the Battle button (a player who
// keeps the starting tower and does nothing else, to measure what the game asks of a player).
#include <optional>
#include <string_view>

namespace game {

enum class BotMode {
    Full,  // edits, buys, merges, upgrades, fires abilities, buys perks
    Idle,  // presses Battle and closes the result window and advertisements, nothing else
};

constexpr std::string_view BotModeName(BotMode mode) {
    return mode == BotMode::Idle ? "idle" : "full";
}

constexpr std::optional<BotMode> ParseBotMode(std::string_view name) {
    if (name == "full") return BotMode::Full;
    if (name == "idle") return BotMode::Idle;
    return std::nullopt;
}

}  // namespace game
