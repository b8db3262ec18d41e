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
    // False when the text is not a JSON object; the profile is then left as it was.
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

private:
    static void AddEntry(std::vector<UnitTowerIndexData>& list, UnitTowerData data, int index);
    static void RemoveEntry(std::vector<UnitTowerIndexData>& list, UnitTowerData data, int index);
};

}  // namespace game
