#pragma once
// Profile storage in the preference store and a few general utilities.
#include <string>
#include <string_view>
#include <vector>

#include "profile/data_create_player.h"
#include "profile/time_in_game.h"

namespace engine {
class Preferences;
class World;
}  // namespace engine

namespace game {

class UtilityGame {
public:
    static constexpr std::string_view kProfileKey = "dataCreatePlayerObscured";
    // Where unreadable profile text is kept so that the next save does not destroy it.
    static constexpr std::string_view kProfileBackupKey = "dataCreatePlayerObscured_unreadable";
    // Where profile text that could be read only in part is kept as it was.
    static constexpr std::string_view kProfilePartlyReadKey = "dataCreatePlayerObscured_partlyRead";

    // ---- storage ----
    // The stored profile, or a new one. Text that cannot be read is kept under the backup key
    // and a new profile starts; text read in part is kept under the partly-read key, with one
    // warning line for each problem.
    static DataCreatePlayer LoadDataCreatePlayer(engine::Preferences& prefs);
    // Stores the profile text; writing to disk is the caller's flush.
    static void SaveUserData(engine::Preferences& prefs, const DataCreatePlayer& userData);

    // ---- utilities ----
    // Short display of a number: 9999, 10K, 12.3K, 1.2M, 999.9K (cut, never rounded up).
    static std::string ConvertKMT(float num);
    // A date-time from 14 digits: yyyyMMddHHmmss. Fields that are not digits read 0.
    static TimeInGame ConvertStringTime(std::string_view time);
    static void PauseGame(engine::World& world);
    static void UnPauseGame(engine::World& world);
    static bool IsGamePause() { return isGamePause_; }
    // True when the machine has no network route beyond the loopback.
    static bool IsNoneConnectInternet();
    // Items separated by "~"; pieces that do not parse are skipped.
    static std::vector<Item> GetItemsFromString(std::string_view data);

private:
    static void ReportPartlyRead(engine::Preferences& prefs, const std::string& text,
                                 const std::vector<std::string>& problems);
    static inline bool isGamePause_ = false;
};

}  // namespace game
