#pragma once
// Calls from the towers, the tower manager and the turret page into parts of the game that are
// connected when they exist: the app's profile owner, the tower manager, the perk manager, the
// selection display, the spawner, the bench and the camera. Each hook is set by the side that owns
// it; an unset hook falls back to the behaviour noted beside it.
#include <functional>
#include <optional>
#include <vector>

namespace engine {
class World;
}

namespace game {

class BuildPlatform;
class DataCreatePlayer;
class Unit;
class UnitTower;

struct TowerLinks {
    // ---- GameManager: the one profile of the app ----
    static inline std::function<DataCreatePlayer*()> profile;  // unset: nothing is recorded
    // Stores the profile now (one transaction); false when that failed. Unset: nothing.
    static inline std::function<bool()> saveProfile;

    // ---- TowerManager: what a tower tells the manager that keeps it ----
    static inline std::function<std::vector<UnitTower*>()> activeTowers,
        supportTowers;                                            // unset: none
    static inline std::function<void(UnitTower&)> preBuildTower,  // TowerManager::PreBuildTower
        removeTower,                                              // TowerManager::RemoveTower
        towerUpgraded;  // TowerManager::OnTowerUpgraded; all unset: nothing
    static inline std::function<bool()> freeFormMode;  // unset: false
    // TowerManager::BuildTower of a replacement upgrade; unset: nothing is built.
    static inline std::function<void(UnitTower* tmpl, BuildPlatform* platform, int nodeID,
                                     int typeID)>
        buildUpgrade;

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

    // ---- the screens: bench, main panel, camera ----
    // Puts a tower sent back from a drag into the first empty bench slot; unset: false.
    static inline std::function<bool(engine::World&, const UnitTower& tower)> returnToBench;
    // Whether the screens let a pedestal's tower be dragged now; unset: false.
    static inline std::function<bool(engine::World&)> pedestalDragAllowed;
    // The field stands as saved (main panel) or opens for merging (merge panel); unset: nothing.
    static inline std::function<void(engine::World&)> showMainPanel, showMergePanel;
    // The camera frames the battle layout or closes in on the bench; unset: nothing.
    static inline std::function<void()> cameraOverview, cameraMergeBench;
    // A tower is picked up (true) or put down: the camera stops or resumes panning with the
    // cursor. Unset: nothing.
    static inline std::function<void(bool dragging)> towerDragChanged;

    static std::vector<UnitTower*> ActiveTowers() {
        return activeTowers ? activeTowers() : std::vector<UnitTower*>{};
    }
    static std::vector<UnitTower*> SupportTowers() {
        return supportTowers ? supportTowers() : std::vector<UnitTower*>{};
    }
    static bool FreeFormMode() { return freeFormMode && freeFormMode(); }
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
        activeTowers = supportTowers = nullptr;
        preBuildTower = removeTower = towerUpgraded = nullptr;
        freeFormMode = nullptr;
        buildUpgrade = nullptr;
        returnToBench = nullptr;
        pedestalDragAllowed = nullptr;
        showMainPanel = showMergePanel = nullptr;
        cameraOverview = cameraMergeBench = nullptr;
        towerDragChanged = nullptr;
    }
};

}  // namespace game
