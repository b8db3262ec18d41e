#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/prefs.h"
#include "profile/data_create_player.h"
#include "profile/utility_game.h"

using namespace game;

TEST(Profile, NewProfileSerialisesExactly) {
    DataCreatePlayer p;
    EXPECT_EQ(
        p.ToJson(),
        R"({"createdTimestamp":0,"lastTimeLogin":{"Day":0,"Month":0,"Year":0,"Minutes":0,"Hours":0,)"
        R"("Second":0},"interstitialAds":0,"numberAds":0,"unitTowerOnGamePlay":[],"unitTowerOnUI":[],)"
        R"("inventoryNew":{"resources":[],"artifacts":[],"fragments":[]}})");
}

TEST(Profile, RoundTripKeepsEveryValueIncluding64Bit) {
    DataCreatePlayer p;
    p.createdTimestamp = 9007199254740993LL;  // not representable as a double
    p.numberAds = 3;
    p.AddTowerOnGamePLay({1, 0}, 0);
    p.AddTowerOnGamePLay({2, 4}, 7);
    p.AddTowerOnUI({3, 1}, 5);
    p.inventoryNew.resources.push_back({TypeResources::Resources, 0, 5000000000LL});
    p.inventoryNew.artifacts.push_back({TypeResources::Artifact, 5, 1, 2, 3});
    DataCreatePlayer q;
    ASSERT_TRUE(q.FromJson(p.ToJson()));
    EXPECT_EQ(q.createdTimestamp, p.createdTimestamp);
    EXPECT_EQ(q.unitTowerOnGamePlay, p.unitTowerOnGamePlay);
    EXPECT_EQ(q.unitTowerOnUI, p.unitTowerOnUI);
    EXPECT_EQ(q.inventoryNew, p.inventoryNew);
    EXPECT_EQ(q.ToJson(), p.ToJson());
}

TEST(Profile, MissingKeysKeepDefaultsUnknownKeysIgnored) {
    DataCreatePlayer p;
    ASSERT_TRUE(
        p.FromJson(R"({"numberAds":4,"future":{"x":1},"unitTowerOnGamePlay":[{"data":{"unitId":2,)"
                   R"("unitLevel":3},"indexInList":9}]})"));
    EXPECT_EQ(p.numberAds, 4);
    EXPECT_TRUE(p.unitTowerOnUI.empty());
    ASSERT_EQ(p.unitTowerOnGamePlay.size(), 1u);
    EXPECT_EQ(p.unitTowerOnGamePlay[0], (UnitTowerIndexData{{2, 3}, 9}));
    for (const char* bad : {"", "not json", "[1,2]", "{\"numberAds\":"}) {
        DataCreatePlayer untouched;
        untouched.numberAds = 7;
        EXPECT_FALSE(untouched.FromJson(bad)) << bad;
        EXPECT_EQ(untouched.numberAds, 7);
    }
}

TEST(Profile, SlotEntriesReplaceInPlaceAndRemoveOnlyExactMatches) {
    DataCreatePlayer p;
    p.AddTowerOnUI({1, 0}, 0);
    p.AddTowerOnUI({3, 1}, 2);
    p.AddTowerOnUI({3, 2}, 2);
    ASSERT_EQ(p.unitTowerOnUI.size(), 2u);
    EXPECT_EQ(p.unitTowerOnUI[1], (UnitTowerIndexData{{3, 2}, 2}))
        << "replaced at the first one's position";
    p.RemoveTowerUI({3, 1}, 2);
    EXPECT_EQ(p.unitTowerOnUI.size(), 2u) << "another level in the slot stays";
    p.RemoveTowerUI({3, 2}, 2);
    EXPECT_EQ(p.unitTowerOnUI.size(), 1u);
}

TEST(Profile, StorageKeepsUnreadableTextAndStartsANewProfile) {
    engine::Preferences prefs;
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(prefs).ToJson(), DataCreatePlayer{}.ToJson());
    DataCreatePlayer p;
    p.AddTowerOnGamePLay({1, 2}, 0);
    UtilityGame::SaveUserData(prefs, p);
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(prefs).unitTowerOnGamePlay, p.unitTowerOnGamePlay);

    prefs.SetString(UtilityGame::kProfileKey, "{broken secret");
    engine::LogCapture log;
    DataCreatePlayer loaded = UtilityGame::LoadDataCreatePlayer(prefs);
    EXPECT_TRUE(loaded.unitTowerOnGamePlay.empty());
    EXPECT_EQ(prefs.GetString(UtilityGame::kProfileBackupKey), "{broken secret");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "14 characters"), 1);
    EXPECT_FALSE(log.Contains("secret")) << "the content is not logged";
}

TEST(Utility, ConvertKMT) {
    struct Case {
        float in;
        const char* out;
    };
    for (Case c : {Case{9999, "9999"},
                   {10000, "10K"},
                   {12345, "12.3K"},
                   {999999, "999.9K"},
                   {1000000, "1M"},
                   {1250000, "1.2M"},
                   {2.5e9f, "2.5B"},
                   {3e12f, "3T"},
                   {0, "0"}})
        EXPECT_EQ(UtilityGame::ConvertKMT(c.in), c.out) << c.in;
}

TEST(Utility, ConvertStringTimeAndItems) {
    TimeInGame t = UtilityGame::ConvertStringTime("20261223104501");
    EXPECT_EQ(t, (TimeInGame{2026, 12, 23, 10, 45, 1}));
    auto items = UtilityGame::GetItemsFromString(
        "Resources:Gold:100~Artifact:5:1~Bogus:1:1~Resources:Gem:abc~Resources:7:10");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], (Item{TypeResources::Resources, 0, 100}));
    EXPECT_EQ(items[1], (Item{TypeResources::Artifact, 5, 1}));
    EXPECT_EQ(items[2], (Item{TypeResources::Resources, 1, 0}));
    EXPECT_EQ(items[3], (Item{TypeResources::Resources, 7, 10}));
}
