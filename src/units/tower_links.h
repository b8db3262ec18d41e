#pragma once
// Calls from the towers, the tower manager and the turret page into parts of the game that are
// connected when they exist: the app's profile owner, the perk manager, the selection display
// and the spawner. Each hook is set by the side that owns it; an unset
// hook falls back to the behaviour noted beside it.
#include <functional>
#include <optional>
#include <vector>

namespace game {

class DataCreatePlayer;
class Unit;

struct TowerLinks {
    // ---- GameManager: the one profile of the app ----
    static inline std::function<DataCreatePlayer*()> profile;  // unset: nothing is recorded
    // Stores the profile now (one transaction); false when that failed. Unset: nothing.
    static inline std::function<bool()> saveProfile;

    // ---- PerkManager ----
    // GetModUnitBuildDur / GetMulUnitBuildDur folded from `start`.
    static inline std::function<float(int prefabID, float start)> perkModBuildDur,
        perkMulBuildDur;  // unset: start
    // GetModUnitCost / GetMulUnitCost: per resource type, or nothing.
    static inline std::function<std::optional<std::vector<float>>(int prefabID)> perkModCost,
        perkMulCost;  // unset: no change
    // GetTowerUpgradeUnlockedList: unlocked replacement indices of a template.
    static inline std::function<std::vector<int>(int prefabID, int optionCount)>
        upgradeUnlockedList;  // unset: none unlocked

    // ---- SelectControl ----
    static inline std::function<void(Unit*)> selectUnit;  // unset: nothing
    static inline std::function<void()> clearUnit;        // unset: nothing

    // ---- SpawnManager ----
    static inline std::function<void()> spawn;          // Spawn: start the waves; unset: nothing
    static inline std::function<void()> clearAllCreep;  // unset: nothing

    // The profile, or nullptr.
    static DataCreatePlayer* Profile() { return profile ? profile() : nullptr; }
    static bool SaveProfile() { return saveProfile && saveProfile(); }
    // Disconnects every hook (between tests, when the battle scene unloads).
    static void Reset() {
        profile = nullptr;
        saveProfile = nullptr;
        perkModBuildDur = perkMulBuildDur = nullptr;
        perkModCost = perkMulCost = nullptr;
        upgradeUnlockedList = nullptr;
        selectUnit = nullptr;
        clearUnit = nullptr;
        spawn = clearAllCreep = nullptr;
    }
};

}  // namespace game
