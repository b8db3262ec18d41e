/*
 * Checks how a player profile turns into JSON text and back, how that text is kept in the
 * preferences when it cannot be read in full, and the helpers that format amounts and parse times
 * and items. Most profile tests fill a DataCreatePlayer in memory, pass it through ToJson and then
 * FromJson or ReadJson, and compare fields. The storage tests go one level up: they put text under
 * kProfileKey, call LoadDataCreatePlayer, and look at the returned profile, the keys the old text
 * was copied to and the captured log. StoredText supplies well-formed text for the cases that
 * damage one part of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "profile/data_create_player.h"
#include "profile/utility_game.h"

using namespace game;

// The whole text is compared, so key order and the absence of unused counters are fixed too. A new
// field that ToJson writes unconditionally fails here.
TEST(Profile, NewProfileSerialisesExactly) {
    DataCreatePlayer p;
    EXPECT_EQ(
        p.ToJson(),
        R"({"createdTimestamp":0,"lastTimeLogin":{"Day":0,"Month":0,"Year":0,"Minutes":0,"Hours":0,)"
        R"("Second":0},"interstitialAds":0,"numberAds":0,"unitTowerOnGamePlay":[],"unitTowerOnUI":[],)"
        R"("inventoryNew":{"resources":[],"artifacts":[],"fragments":[]}})");
}

// The guided first battle shows once. A profile stored before the game kept that counts as
// guided only when it shows a played battle; a stored mark wins over the rule either way.
TEST(Profile, GuideDoneIsKeptAndAnOldProfileIsJudgedByItsBattles) {
    // Stops right before the value of interstitialAds, so each row begins with that number; the
    // first row gives {"createdTimestamp":5,"interstitialAds":0,"numberAds":0}.
    const std::string start = R"({"createdTimestamp":5,"interstitialAds":)";
    struct Case {
        const char* name;
        std::string rest;  // after "interstitialAds":
        int guideDone;
    };
    // Without a mark, any one of battlesPlayed, numberAds or interstitialAds above 0 is enough for
    // 1. A mark given as text does not block that rule: the last row still gets 1 from its one
    // interstitial.
    const std::vector<Case> cases = {
        {"a new profile", R"(0,"numberAds":0})", 0},
        {"battles counted", R"(0,"numberAds":0,"battlesPlayed":2})", 1},
        {"a rewarded video watched", R"(0,"numberAds":1})", 1},
        {"an interstitial shown", R"(2,"numberAds":0})", 1},
        {"marked done", R"(0,"numberAds":0,"guideDone":1})", 1},
        {"marked not done after battles", R"(0,"numberAds":0,"battlesPlayed":1,"guideDone":0})", 0},
        {"a mark that is no 0 or 1", R"(0,"numberAds":0,"guideDone":7})", 0},
        {"a mark of the wrong kind", R"(1,"numberAds":0,"guideDone":"yes"})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataCreatePlayer p;
        ASSERT_TRUE(p.FromJson(start + c.rest));
        EXPECT_EQ(p.guideDone, c.guideDone);
        // The second trip shows that the decision survives a save. In the row marked 0 after one
        // battle, the 0 has to be written out: if it were dropped, the stored battle would turn it
        // into 1 on the next read.
        DataCreatePlayer again;
        ASSERT_TRUE(again.FromJson(p.ToJson()));
        EXPECT_EQ(again.guideDone, c.guideDone) << p.ToJson();
        EXPECT_EQ(again.battlesPlayed, p.battlesPlayed);
    }
    DataCreatePlayer fresh;
    EXPECT_EQ(fresh.ToJson().find("guide"), std::string::npos) << "a new profile keeps its text";
    fresh.guideDone = 1;
    EXPECT_NE(fresh.ToJson().find(R"("guideDone":1)"), std::string::npos);
}

TEST(Profile, RoundTripKeepsEveryValueIncluding64Bit) {
    DataCreatePlayer p;
    p.createdTimestamp = 9007199254740993LL;  // not representable as a double
    p.numberAds = 3;
    p.AddTowerOnGamePLay({1, 0}, 0);
    // Slot 7 is the second entry in the list: the slot number travels with the entry and is not
    // its position.
    p.AddTowerOnGamePLay({2, 4}, 7);
    p.AddTowerOnUI({3, 1}, 5);
    // The amount is above 4294967295, so it survives only if it is written and read in 64 bits.
    p.inventoryNew.resources.push_back({TypeResources::Resources, 0, 5000000000LL});
    p.inventoryNew.artifacts.push_back({TypeResources::Artifact, 5, 1, 2, 3});
    DataCreatePlayer q;
    ASSERT_TRUE(q.FromJson(p.ToJson()));
    // A detour through a double would bring back 9007199254740992, one less than what was stored.
    EXPECT_EQ(q.createdTimestamp, p.createdTimestamp);
    EXPECT_EQ(q.unitTowerOnGamePlay, p.unitTowerOnGamePlay);
    EXPECT_EQ(q.unitTowerOnUI, p.unitTowerOnUI);
    EXPECT_EQ(q.inventoryNew, p.inventoryNew);
    // Equal text also covers fields not compared one by one above, such as lastTimeLogin.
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
    // The third text is valid JSON but its top level is a list, and the fourth is cut off right
    // after a key. Both must fail just as text that is no JSON does.
    for (const char* bad : {"", "not json", "[1,2]", "{\"numberAds\":"}) {
        DataCreatePlayer untouched;
        // A value other than the default, so that a failed read which resets or half fills the
        // profile shows up.
        untouched.numberAds = 7;
        EXPECT_FALSE(untouched.FromJson(bad)) << bad;
        EXPECT_EQ(untouched.numberAds, 7);
    }
}

TEST(Profile, SlotEntriesReplaceInPlaceAndRemoveOnlyExactMatches) {
    DataCreatePlayer p;
    p.AddTowerOnUI({1, 0}, 0);
    p.AddTowerOnUI({3, 1}, 2);
    // Same slot as the line before but level 2 instead of 1: a slot holds one tower, so this
    // replaces the entry and the size stays 2.
    p.AddTowerOnUI({3, 2}, 2);
    ASSERT_EQ(p.unitTowerOnUI.size(), 2u);
    EXPECT_EQ(p.unitTowerOnUI[1], (UnitTowerIndexData{{3, 2}, 2}))
        << "replaced at the first one's position";
    // Removal compares unit, level and slot. Slot 2 now holds {3, 2}, so asking for {3, 1} changes
    // nothing.
    p.RemoveTowerUI({3, 1}, 2);
    EXPECT_EQ(p.unitTowerOnUI.size(), 2u) << "another level in the slot stays";
    p.RemoveTowerUI({3, 2}, 2);
    EXPECT_EQ(p.unitTowerOnUI.size(), 1u);
}

TEST(Profile, StorageKeepsUnreadableTextAndStartsANewProfile) {
    engine::Preferences prefs;
    // With nothing stored, loading gives the default profile.
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(prefs).ToJson(), DataCreatePlayer{}.ToJson());
    DataCreatePlayer p;
    p.AddTowerOnGamePLay({1, 2}, 0);
    UtilityGame::SaveUserData(prefs, p);
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer(prefs).unitTowerOnGamePlay, p.unitTowerOnGamePlay);

    prefs.SetString(UtilityGame::kProfileKey, "{broken secret");
    engine::LogCapture log;
    DataCreatePlayer loaded = UtilityGame::LoadDataCreatePlayer(prefs);
    EXPECT_TRUE(loaded.unitTowerOnGamePlay.empty());
    // The unreadable text is copied to the backup key, so a later save of the new profile does not
    // destroy the only copy.
    EXPECT_EQ(prefs.GetString(UtilityGame::kProfileBackupKey), "{broken secret");
    // The stored text is 14 characters long; the log gives its length in place of its content.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "14 characters"), 1);
    EXPECT_FALSE(log.Contains("secret")) << "the content is not logged";
}

// The text a profile of two pedestal towers and one bench tower is stored as, with `edit`
// applied to it.
std::string StoredText(const std::function<void(nlohmann::ordered_json&)>& edit) {
    DataCreatePlayer p;
    p.createdTimestamp = 1700000000;
    p.AddTowerOnGamePLay({1, 1}, 0);
    p.AddTowerOnGamePLay({2, 0}, 3);
    p.AddTowerOnUI({1, 0}, 2);
    p.inventoryNew.resources.push_back({TypeResources::Resources, 0, 250});
    // The ordered variant keeps the keys as ToJson wrote them, where plain json would sort them,
    // so the edit is the only change to the text.
    auto j = nlohmann::ordered_json::parse(p.ToJson());
    edit(j);
    return j.dump();
}

// Reading in part is not a failure: the profile stays readable, each fault is listed with its
// path, and only the damaged entry is lost.
TEST(Profile, ReadingNotesWhatIsMissingOrOfTheWrongKindAndLeavesOutEntriesItCannotHold) {
    using J = nlohmann::ordered_json;
    // The problems are listed in the order they are reported, and the two sizes are the entries
    // left after reading, out of 2 pedestal towers and 1 bench tower.
    struct Case {
        const char* name;
        std::function<void(J&)> edit;
        std::vector<std::string> problems;
        size_t pedestals, bench;
    };
    // A number out of range inside an entry gives two problems, the value and the entry left out,
    // because a guessed value could pass for a real one: 4294967297 is 2^32 + 1 and would wrap to
    // unit id 1. An entry that only lacks its slot is kept with one problem, so both pedestal
    // towers remain. A renamed key is reported once, as missing; the unknown name beside it is not
    // mentioned.
    const Case cases[] = {
        {"as stored", [](J&) {}, {}, 2, 1},
        {"one flipped bit in a key",
         [](J& j) {
             // Copied first, because the erase destroys the list it came from.
             J list = j["unitTowerOnGamePlay"];
             j.erase("unitTowerOnGamePlay");
             j["unitTowerOnGamePlaz"] = list;
         },
         {"unitTowerOnGamePlay is missing"},
         0,
         1},
        {"a list of the wrong kind",
         [](J& j) { j["unitTowerOnUI"] = J::object(); },
         {"unitTowerOnUI is not a list but {}"},
         2,
         0},
        {"a level no 32-bit field holds",
         [](J& j) { j["unitTowerOnGamePlay"][1]["data"]["unitLevel"] = 1e308; },
         {"unitTowerOnGamePlay[1].data.unitLevel is 1e+308, not a whole number from -2147483648 "
          "to 2147483647",
          "unitTowerOnGamePlay[1] is left out"},
         1,
         1},
        {"a unit id that would wrap",
         [](J& j) { j["unitTowerOnUI"][0]["data"]["unitId"] = 4294967297; },
         {"unitTowerOnUI[0].data.unitId is 4294967297, not a whole number",
          "unitTowerOnUI[0] is left out"},
         2,
         0},
        {"an entry that is no object",
         [](J& j) { j["unitTowerOnGamePlay"][0] = 7; },
         {"unitTowerOnGamePlay[0] is left out: not an object but 7"},
         1,
         1},
        {"an entry without its slot",
         [](J& j) { j["unitTowerOnGamePlay"][0].erase("indexInList"); },
         {"unitTowerOnGamePlay[0].indexInList is missing"},
         2,
         1},
        {"a timestamp out of range",
         [](J& j) { j["createdTimestamp"] = 1e308; },
         {"createdTimestamp is 1e+308, not a whole number"},
         2,
         1},
        {"a currency amount out of range",
         [](J& j) { j["inventoryNew"]["resources"][0]["value"] = 18446744073709551615u; },
         {"inventoryNew.resources[0].value is 18446744073709551615, not a whole number",
          "inventoryNew.resources[0] is left out"},
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataCreatePlayer p;
        ProfileRead read = p.ReadJson(StoredText(c.edit));
        ASSERT_TRUE(read.readable) << read.error;
        // An exact count rules out extra reports, and stopping here on a mismatch keeps the loop
        // below within the list.
        ASSERT_EQ(read.problems.size(), c.problems.size());
        for (size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_TRUE(read.problems[i].starts_with(c.problems[i])) << read.problems[i];
        EXPECT_EQ(p.unitTowerOnGamePlay.size(), c.pedestals);
        EXPECT_EQ(p.unitTowerOnUI.size(), c.bench);
    }
}

TEST(Profile, StorageKeepsTextReadInPartAsideAndSaysWhy) {
    engine::Preferences prefs;
    // Two faults of different weight: the unit id costs the entry in slot 0, while the missing
    // numberAds costs only a warning. The tower in slot 3 and the timestamp must come through.
    std::string text = StoredText([](nlohmann::ordered_json& j) {
        j["unitTowerOnGamePlay"][0]["data"]["unitId"] = 4294967297;
        j.erase("numberAds");
    });
    prefs.SetString(UtilityGame::kProfileKey, text);
    engine::LogCapture log;
    DataCreatePlayer loaded = UtilityGame::LoadDataCreatePlayer(prefs);
    EXPECT_EQ(loaded.unitTowerOnGamePlay, (std::vector<UnitTowerIndexData>{{{2, 0}, 3}}));
    EXPECT_EQ(loaded.createdTimestamp, 1700000000);
    // The full text is kept aside because the loaded profile lacks a tower, and the next save
    // would otherwise lose it for good.
    EXPECT_EQ(prefs.GetString(UtilityGame::kProfilePartlyReadKey), text);
    EXPECT_EQ(prefs.GetString(UtilityGame::kProfileKey), text) << "replaced only by a save";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "The stored profile: numberAds is missing"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "unitTowerOnGamePlay[0] is left out"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "dataCreatePlayerObscured_partlyRead"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);

    // Thousands of broken entries make a few lines, not thousands.
    std::string many = StoredText([](nlohmann::ordered_json& j) {
        // Each string is no object and so makes one problem, 5000 in all.
        for (int i = 0; i < 5000; ++i) j["unitTowerOnUI"].push_back("x");
    });
    prefs.SetString(UtilityGame::kProfileKey, many);
    engine::LogCapture manyLog;
    UtilityGame::LoadDataCreatePlayer(prefs);
    // Of the 5000 problems, 10 are spelled out and 4990 only counted, which holds the log to 12
    // lines however many entries are broken.
    EXPECT_EQ(manyLog.Lines().size(), 12u);
    EXPECT_EQ(manyLog.Count(engine::LogLevel::Warning, "and 4990 more problems"), 1);
}

TEST(Profile, ADeeplyNestedProfileIsSetAsideAndANewOneStarts) {
    engine::Preferences prefs;
    // The brackets balance, so the text is well-formed and must be refused for its depth alone.
    // Code that recursed once per level could run out of stack on 100000 of them.
    std::string deep =
        R"({"unitTowerOnGamePlay":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    prefs.SetString(UtilityGame::kProfileKey, deep);
    engine::LogCapture log;
    DataCreatePlayer loaded = UtilityGame::LoadDataCreatePlayer(prefs);
    EXPECT_EQ(loaded.ToJson(), DataCreatePlayer{}.ToJson());
    EXPECT_EQ(prefs.GetString(UtilityGame::kProfileBackupKey), deep);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "nested deeper than 100 levels"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Utility, ConvertKMT) {
    struct Case {
        float in;
        const char* out;
    };
    // Shortening starts at 10000, not at 1000. The one decimal is cut off, not rounded: 999999 is
    // 999.999 thousand and gives 999.9K, and 1250000 gives 1.2M. A zero decimal is dropped, as in
    // 10K. As a float 3e12 is held slightly above its value, so cutting still gives 3T.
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
    // Fourteen digits without separators: four for the year, then two each for month, day, hour,
    // minute and second.
    TimeInGame t = UtilityGame::ConvertStringTime("20261223104501");
    EXPECT_EQ(t, (TimeInGame{2026, 12, 23, 10, 45, 1}));
    // Five parts give four items: the unknown kind Bogus is skipped, while an amount that is no
    // number keeps its item with 0. An id may be a name, Gold being 0 and Gem 1, or a plain number
    // such as 7.
    auto items = UtilityGame::GetItemsFromString(
        "Resources:Gold:100~Artifact:5:1~Bogus:1:1~Resources:Gem:abc~Resources:7:10");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], (Item{TypeResources::Resources, 0, 100}));
    EXPECT_EQ(items[1], (Item{TypeResources::Artifact, 5, 1}));
    EXPECT_EQ(items[2], (Item{TypeResources::Resources, 1, 0}));
    EXPECT_EQ(items[3], (Item{TypeResources::Resources, 7, 10}));
}
