#pragma once
// TDSave: the carried-over battle progress in the preference store, under keys that begin with
// "Kestrom_": the highest level reached, the carried battle resources and the carried perk
// currency and purchased perks. A list is stored as a count key followed by one key per entry
// (prefix + index in decimal). Loading never fails: missing keys read as 0, and a missing,
// negative or absurd count gives an empty (or bounded) list.
#include <functional>
#include <vector>

#include "platform/component.h"

namespace engine {
class Preferences;
}

namespace game {

class TDSave : public engine::ComponentOf<TDSave> {
public:
    // The perk manager's carried progress (cachedRsc, cachedPurchasedIDList), connected by it.
    struct PerkProgress {
        int rsc = 0;
        std::vector<int> purchasedIDs;
    };
    static inline std::function<PerkProgress()> perkProgress;

    // Longest list read back; a larger stored count is reported and cut to this.
    static constexpr int kMaxListCount = 100000;

    static void SaveGeneralProgress(engine::Preferences& prefs);
    static std::vector<int> LoadRsc(const engine::Preferences& prefs);
    static int LoadPerkRsc(const engine::Preferences& prefs);
    static std::vector<int> LoadPerk(const engine::Preferences& prefs);

    static void SaveList(engine::Preferences& prefs, const char* countKey, const char* prefix,
                         const std::vector<int>& list);
    static std::vector<int> LoadList(const engine::Preferences& prefs, const char* countKey,
                                     const char* prefix);
};

}  // namespace game
