#pragma once
// The player profile: the one record that outlives a run of the app. It is stored as one JSON
// object (key order as declared here, no indentation, integers only).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/inventory.h"
#include "profile/time_in_game.h"

namespace game {

// A tower owned by the player: its template id and level (shown as stars).
struct UnitTowerData {
    int unitId = 0;
    int unitLevel = 0;
    bool operator==(const UnitTowerData&) const = default;
};

// Where a tower stands: a pedestal node id, or a bench slot 0-7.
struct UnitTowerIndexData {
    UnitTowerData data;
    int indexInList = 0;
    bool operator==(const UnitTowerIndexData&) const = default;
};

// What reading stored profile text found.
struct ProfileRead {
    bool readable = false;              // the text is a JSON object; the profile was replaced
    std::string error;                  // why it is not readable
    std::vector<std::string> problems;  // keys missing or of the wrong kind, entries left out
};

class DataCreatePlayer {
public:
    // Reports a changed user property (name, value) to analytics; empty until analytics lands.
    using UserPropertyHook = std::function<void(std::string_view, int64_t)>;
    static UserPropertyHook& OnUserPropertyChanged();

    // ---- properties ----
    Inventory& GetInventory() { return inventoryNew; }
    void SetInventory(Inventory inventory) { inventoryNew = std::move(inventory); }
    int64_t CreatedTimestamp() const { return createdTimestamp; }
    void SetCreatedTimestamp(int64_t seconds);
    int NumberAds() const { return numberAds; }
    void SetNumberAds(int count);
    int InterstititialAdsCount() const { return interstitialAds; }
    void SetInterstititialAdsCount(int count);

    // ---- tower lists: one entry per slot; re-recording a slot replaces it in place ----
    void AddTowerOnGamePLay(UnitTowerData data, int index) {
        AddEntry(unitTowerOnGamePlay, data, index);
    }
    void RemoveTowerOnGamePLay(UnitTowerData data, int index) {
        RemoveEntry(unitTowerOnGamePlay, data, index);
    }
    void AddTowerOnUI(UnitTowerData data, int index) { AddEntry(unitTowerOnUI, data, index); }
    void RemoveTowerUI(UnitTowerData data, int index) { RemoveEntry(unitTowerOnUI, data, index); }

    // ---- JSON ----
    std::string ToJson() const;
    // Reads the profile from stored text. Unknown keys are ignored and a missing key keeps its
    // default; both that and a value of the wrong kind are listed as problems. A list entry with
    // a number its field cannot hold is left out. Text that is no JSON object (or too large or
    // deep) is not readable and leaves the profile as it was.
    ProfileRead ReadJson(std::string_view text);
    // ReadJson's readable.
    bool FromJson(std::string_view text);

    // ---- stored fields, in stored order ----
    int64_t createdTimestamp = 0;                    // seconds since 1970 UTC; <= 0: not stamped
    TimeInGame lastTimeLogin = TimeInGame::Unset();  // stored, never read
    int interstitialAds = 0;                         // interstitials shown to completion
    int numberAds = 0;                               // rewarded ads watched to the reward
    std::vector<UnitTowerIndexData> unitTowerOnGamePlay;  // indexInList: pedestal node id
    std::vector<UnitTowerIndexData> unitTowerOnUI;        // indexInList: bench slot 0-7
    Inventory inventoryNew;
    // Towers bought onto the bench so far (the next one costs more); written only once the
    // player has bought one, so profiles without purchases keep their exact text.
    int towersBought = 0;
    // Battles that reached their end; written only once there was one.
    int battlesPlayed = 0;
    // 1 once the guided first battle was played to its end or skipped. A profile stored
    // without it counts as guided when it shows a played battle (a count above, or an
    // advertisement, which only follows a battle): such a player knows the game. Written only
    // where that rule would not give the same.
    int guideDone = 0;
    bool PlayedABattle() const { return battlesPlayed > 0 || numberAds > 0 || interstitialAds > 0; }

private:
    static void AddEntry(std::vector<UnitTowerIndexData>& list, UnitTowerData data, int index);
    static void RemoveEntry(std::vector<UnitTowerIndexData>& list, UnitTowerData data, int index);
};

}  // namespace game
