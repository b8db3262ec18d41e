#pragma once
// The screen ids of the battle scene's screens (panels are shown and hidden, windows opened).
#include <string>

namespace game {

struct ScreenIds {
    static inline const std::string MainPanel = "Screens/MainPanel";            // panel
    static inline const std::string GamePlayPanel = "Screens/GamePlayPanel";    // panel
    static inline const std::string UnitMergePanel = "Screens/UnitMergePanel";  // panel
    static inline const std::string WinPopup = "Screens/WinPopup";              // window
    static inline const std::string LosePopup = "Screens/LosePopup";            // window
};

}  // namespace game
