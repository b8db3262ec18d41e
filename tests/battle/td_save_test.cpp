// The carried-over progress keys: what is written, and lists read back from stores that are
// empty, shortened, gapped or corrupted.
#include "battle/td_save.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/game_control.h"
#include "battle/rsc_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"

using namespace game;

namespace {

// Checks the saved keys and the lists read back from them. A save gathers its values from three
// statics, which `TearDown` puts back so that no test saves another's progress, while the store is
// new for each test.
class TDSaveTest : public ::testing::Test {
protected:
    void TearDown() override {
        RscManager::cachedList.clear();
        TDSave::perkProgress = nullptr;
        GameControl::highestLevelID = 0;
    }
    engine::Preferences prefs;
};

TEST_F(TDSaveTest, AnEmptyStoreLoadsEmpty) {
    EXPECT_TRUE(TDSave::LoadRsc(prefs).empty());
    EXPECT_TRUE(TDSave::LoadPerk(prefs).empty());
    EXPECT_EQ(TDSave::LoadPerkRsc(prefs), 0);
}

TEST_F(TDSaveTest, SavesEveryKeyAndLoadsItBack) {
    GameControl::highestLevelID = 4;
    RscManager::cachedList = {120, -1, 5};
    // The hook supplies the perk currency, 30, and the perk ids in order. Id 7 is second, so it is
    // stored under index 1.
    TDSave::perkProgress = [] { return TDSave::PerkProgress{30, {2, 7}}; };
    TDSave::SaveGeneralProgress(prefs);

    EXPECT_EQ(prefs.GetInt("Kestrom_HighestLvlID"), 4);
    EXPECT_EQ(prefs.GetInt("Kestrom_RscCount"), 3);
    EXPECT_EQ(prefs.GetInt("Kestrom_Rsc_0"), 120);
    // The -1 of a type that does not carry is stored like any amount, so loading returns it in
    // place.
    EXPECT_EQ(prefs.GetInt("Kestrom_Rsc_1"), -1);
    EXPECT_EQ(prefs.GetInt("Kestrom_Rsc_2"), 5);
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkRsc"), 30);
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkCount"), 2);
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkID_1"), 7);

    EXPECT_EQ(TDSave::LoadRsc(prefs), (std::vector<int>{120, -1, 5}));
    EXPECT_EQ(TDSave::LoadPerk(prefs), (std::vector<int>{2, 7}));
    EXPECT_EQ(TDSave::LoadPerkRsc(prefs), 30);
}

TEST_F(TDSaveTest, AShorterSaveLeavesOldEntriesThatAreNeverRead) {
    RscManager::cachedList = {1, 2, 3};
    TDSave::SaveGeneralProgress(prefs);
    RscManager::cachedList = {8, 9};
    TDSave::SaveGeneralProgress(prefs);
    EXPECT_EQ(prefs.GetInt("Kestrom_Rsc_2"), 3);
    // The stored count limits the read: it is now 2, so the 3 still under index 2 is ignored.
    EXPECT_EQ(TDSave::LoadRsc(prefs), (std::vector<int>{8, 9}));

    RscManager::cachedList = {};  // a table with no types
    TDSave::SaveGeneralProgress(prefs);
    EXPECT_TRUE(TDSave::LoadRsc(prefs).empty());
}

TEST_F(TDSaveTest, IndicesPastNineAreTwoDigits) {
    std::vector<int> ids;
    for (int i = 0; i < 13; ++i) ids.push_back(100 + i);
    TDSave::perkProgress = [&] { return TDSave::PerkProgress{0, ids}; };
    TDSave::SaveGeneralProgress(prefs);
    // The thirteen ids run from 100 to 112, so index 12 holds 112.
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkID_12"), 112);
    EXPECT_EQ(TDSave::LoadPerk(prefs), ids);
}

TEST_F(TDSaveTest, GapsAndBadCountsLoadWithoutFailing) {
    prefs.SetInt("Kestrom_RscCount", 3);
    prefs.SetInt("Kestrom_Rsc_0", 4);
    prefs.SetInt("Kestrom_Rsc_2", 6);
    // The missing entry 1 reads as 0 and keeps its place, so the 6 stays with type 2.
    EXPECT_EQ(TDSave::LoadRsc(prefs), (std::vector<int>{4, 0, 6}));

    prefs.SetInt("Kestrom_PerkCount", -5);
    EXPECT_TRUE(TDSave::LoadPerk(prefs).empty());

    engine::LogCapture log;
    // The count is capped at `kMaxListCount` with a warning that names the key. Without the cap, a
    // corrupted count would ask for a list of two billion entries.
    prefs.SetInt("Kestrom_RscCount", 2000000000);
    EXPECT_EQ(TDSave::LoadRsc(prefs).size(), size_t(TDSave::kMaxListCount));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Kestrom_RscCount"), 1);
}

}  // namespace
