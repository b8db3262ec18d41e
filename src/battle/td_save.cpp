/*
 * Writes carried progress to the preference store and reads the lists and perk currency back.
 * SaveGeneralProgress gathers its values from the game control, the resource manager's carry cache
 * and the perk hook; the loaders return values and leave those sources untouched. SaveList and
 * LoadList share the count-and-prefix layout and must change together.
 */
#include "battle/td_save.h"

#include <string>

#include "battle/game_control.h"
#include "battle/rsc_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace game {

namespace {
const char* kHighestLvl = "Kestrom_HighestLvlID";
// These strings locate existing saves; after a rename, old values read as missing.
const char* kRscCount = "Kestrom_RscCount";
const char* kRscPrefix = "Kestrom_Rsc_";
const char* kPerkRsc = "Kestrom_PerkRsc";
const char* kPerkCount = "Kestrom_PerkCount";
const char* kPerkPrefix = "Kestrom_PerkID_";
}  // namespace

void TDSave::SaveGeneralProgress(engine::Preferences& prefs) {
    // With no hook connected, zero currency and an empty perk list are written over what was
    // stored.
    PerkProgress perks = perkProgress ? perkProgress() : PerkProgress{};
    prefs.SetInt(kHighestLvl, GameControl::highestLevelID);
    SaveList(prefs, kRscCount, kRscPrefix, RscManager::cachedList);
    prefs.SetInt(kPerkRsc, perks.rsc);
    SaveList(prefs, kPerkCount, kPerkPrefix, perks.purchasedIDs);
}

std::vector<int> TDSave::LoadRsc(const engine::Preferences& prefs) {
    return LoadList(prefs, kRscCount, kRscPrefix);
}

int TDSave::LoadPerkRsc(const engine::Preferences& prefs) {
    return prefs.GetInt(kPerkRsc, 0);
}

std::vector<int> TDSave::LoadPerk(const engine::Preferences& prefs) {
    return LoadList(prefs, kPerkCount, kPerkPrefix);
}

void TDSave::SaveList(engine::Preferences& prefs, const char* countKey, const char* prefix,
                      const std::vector<int>& list) {
    // A shorter list leaves old entry keys behind, but the count hides them: after five entries,
    // saving two leaves indices 2 to 4 unread.
    prefs.SetInt(countKey, int(list.size()));
    for (size_t i = 0; i < list.size(); ++i) prefs.SetInt(prefix + std::to_string(i), list[i]);
}

std::vector<int> TDSave::LoadList(const engine::Preferences& prefs, const char* countKey,
                                  const char* prefix) {
    int count = prefs.GetInt(countKey, 0);
    std::vector<int> list;
    if (count <= 0) return list;
    // Bounds both the reservation and the loop below against a damaged count.
    if (count > kMaxListCount) {
        engine::log::Warningf("TDSave: {} holds {}, more than {}; reading the first {}", countKey,
                              count, kMaxListCount, kMaxListCount);
        count = kMaxListCount;
    }
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i) list.push_back(prefs.GetInt(prefix + std::to_string(i), 0));
    return list;
}

}  // namespace game
