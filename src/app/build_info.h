#pragma once
// The game's name and version, as shown in the window title and the log.
#include <string_view>

namespace game {
std::string_view GameTitle();
std::string_view GameVersion();
}  // namespace game
