#pragma once
// The game scenes reachable by type, and where configuration assets live.
#include <string_view>

namespace game {

enum class TypeScene : int { Home = 0, ModePlay = 1 };

// Paths of asset folders under the data folder (relative, ending with "/").
struct ResourcesFolderPath {
    static constexpr std::string_view FOLDER_CONFIGURATION = "Configuration/";
    static constexpr std::string_view FOLDER_WORLD_MAP = "Configuration/WorldMap/";
};

}  // namespace game
