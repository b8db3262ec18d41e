// What a user can break, one fault at a time, on a copy of the shipped data and a fresh profile:
// broken core data stops the game with exit code 1 and one line naming the file and the place;
// a broken profile, a missing screen, no sound device or a profile folder that cannot be
// written are reported and the game plays on. Nothing crashes and no stored value is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"
#include "platform/prefs.h"
#include "profile/data_create_player.h"
#include "profile/utility_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Binary mode hands back the bytes as stored, which the untouched-file comparisons need. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The unnamed stream is closed at the end of the statement, so the
// bytes are handed over before the caller starts the game. The parent folder has to exist already,
// since opening a stream creates no folders.
void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

using game::e2e::ProgramResult;

// Gives each test a private place for the game's data and profile, and ways to start the real
// program on them. The tests look at a run from outside only: exit code, output lines and what is
// left in the files.
class Robustness : public ::testing::Test {
protected:
    // A copy of the shipped data to break.
    fs::path CopyData() {
        fs::path data = root_ / "data";
        // Without an overwrite option this copy fails on files that are already there, so a test
        // that copies again within one run has to remove the old folder first.
        fs::copy(RINGHOLD_DATA_DIR, data, fs::copy_options::recursive);
        return data;
    }
    // Only names the path; nothing is created here. A test that needs the folder beforehand makes
    // it itself or lets the stored preferences do so.
    fs::path Profile() const { return root_ / "profile"; }
    fs::path PrefsFile() const { return Profile() / "preferences.db"; }

    // One battle of the bot, with `extra` options and `env` (as for env(1)) before the game,
    // killed as hung after `limit` seconds.
    ProgramResult Play(const std::string& extra, const std::string& env = {}, int limit = 60) {
        // `extra` comes after the fixed options, so a test that passes "--battles 2" counts on the
        // later value replacing the 1 given here.
        return game::e2e::RunProgram(
            game::e2e::ProgramCall("--headless --autoplay --seed 1 --battles 1 " + extra)
                .WithEnv(env)
                .WithLimit(limit));
    }
    ProgramResult PlayOn(const fs::path& data, const std::string& env = {}) {
        // The single quotes keep a path with spaces together as one argument.
        return Play("--data-dir '" + data.string() + "' --profile-dir '" + Profile().string() + "'",
                    env);
    }

    // GoogleTest builds a new fixture object for each test, so each test has its own folder
    // object. Cases that loop inside one test share it and have to clear "data" and "profile"
    // between rounds.
    game::e2e::ScratchFolder root_{"robust"};
};

// Opens the preference file anew in the test's own process, so the answer comes from what was
// saved to the file and not from anything the game held in memory.
std::string StoredProfile(const fs::path& prefsFile) {
    engine::Preferences prefs(prefsFile.string());
    return prefs.GetString(game::UtilityGame::kProfileKey);
}

// A profile with two towers on pedestals and one on the bench, stored the way the game stores it.
std::string StoreKnownProfile(const fs::path& prefsFile) {
    game::DataCreatePlayer p;
    p.createdTimestamp = 1700000000;
    // Each entry reads {{unitId, unitLevel}, indexInList}: tower 1 at level value 1 stands on
    // pedestal 0, and tower 2 at level value 0 on pedestal 3. The bench entry below puts tower 1
    // at level value 0 in slot 2.
    p.unitTowerOnGamePlay = {{{1, 1}, 0}, {{2, 0}, 3}};
    p.unitTowerOnUI = {{{1, 0}, 2}};
    engine::Preferences prefs(prefsFile.string());
    game::UtilityGame::SaveUserData(prefs, p);
    // EXPECT and not ASSERT, because the fatal macros return without a value and so cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(prefs.Save());
    // The exact text goes back to the caller, which can then ask for equality after the run
    // instead of comparing field by field.
    return prefs.GetString(game::UtilityGame::kProfileKey);
}

// The game's report of a first battle on its output is the sign that it got past loading and
// really played. It says nothing about who won.
bool PlayedABattle(const ProgramResult& o) {
    return o.out.find("Battle 1: ") != std::string::npos;
}

// ---- broken core data: a clear stop ----

struct DataFault {
    const char* name;
    // Gets the root of a fresh copy of the data and changes it in place before the game starts.
    std::function<void(const fs::path& data)> breakIt;
    std::vector<std::string> line;  // what the one line about it holds: the file and the place
};

// The ordered JSON type keeps the keys in the order of the file, so apart from the layout only the
// edit itself differs from the shipped data. A file that does not parse throws here and fails the
// test.
void EditJson(const fs::path& file, const std::function<void(Json&)>& edit) {
    Json j = Json::parse(ReadAll(file));
    edit(j);
    WriteAll(file, j.dump(1));
}

// Nested(3) gives "[[[]]]". The text is put together directly, so no JSON value of that depth has
// to be built in the test's process.
std::string Nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// Puts a 100000-deep array in front of the first key of a JSON object file.
void NestDeep(const fs::path& file) {
    std::string text = ReadAll(file);
    // The array goes right behind the first brace: {"a": 1} becomes {"deep": [[...]], "a": 1}. The
    // comma needs a key after it, so the object must not be empty. The result is still well-formed
    // JSON, which leaves the depth as the only fault.
    size_t open = text.find('{');
    WriteAll(file, text.substr(0, open + 1) + "\"deep\": " + Nested(100000) + ", " +
                       text.substr(open + 1));
}

// Table-driven: each fault is applied to new data with a known profile beside it. To add a case,
// give a change to the folder and the pieces of text that have to stand together in one reported
// line.
TEST_F(Robustness, BrokenCoreDataStopsWithOneLineNamingTheFileAndPlace) {
    const DataFault faults[] = {
        {"tower table not JSON",
         [](const fs::path& d) {
             // Half of the text leaves the outer brackets open, so the parser has to fail however
             // the table's entries look.
             std::string text = ReadAll(d / "DB/TowerDB.json");
             WriteAll(d / "DB/TowerDB.json", text.substr(0, text.size() / 2));
         },
         {"DB/TowerDB.json", "not valid JSON", "line 2"}},
        {"unknown component type in a tower",
         [](const fs::path& d) {
             // The part is appended behind the shipped ones, so its index depends on how many the
             // tower has. That is why the expected text stops at "components[" without a number.
             EditJson(d / "Prefabs/Towers/Mortar.json", [](Json& j) {
                 j["components"].push_back({{"type", "NoSuchPart"}});
             });
         },
         {"Prefabs/Towers/Mortar.json", "components[", "unknown component type \"NoSuchPart\""}},
        {"a field of the wrong type",
         [](const fs::path& d) {
             EditJson(d / "Prefabs/Towers/Cannon.json", [](Json& j) {
                 // The component is found by its type, so its place in the list does not matter.
                 // Only the first stats entry is changed, which fixes the expected place as
                 // statsList[0].
                 for (Json& c : j["components"])
                     if (c["type"] == "UnitTower") c["statsList"][0]["hp"] = "forty";
             });
         },
         {"Prefabs/Towers/Cannon.json", "statsList[0].hp", "expected a number", "\"forty\""}},
        {"a wave names a missing creep",
         [](const fs::path& d) { fs::remove(d / "Prefabs/Creeps/Wisp.json"); },
         {"Scenes/Map1.json", "subWaveList[0].prefab", "Prefabs/Creeps/Wisp.json"}},
        {"tower table nested 100000 deep",
         [](const fs::path& d) { NestDeep(d / "DB/TowerDB.json"); },
         {"DB/TowerDB.json", "nested deeper than 100 levels"}},
        {"battle scene nested 100000 deep",
         [](const fs::path& d) { NestDeep(d / "Scenes/Map1.json"); },
         {"Scenes/Map1.json", "nested deeper than 100 levels"}},
        {"creep template nested 100000 deep",
         [](const fs::path& d) { NestDeep(d / "Prefabs/Creeps/Wisp.json"); },
         {"Prefabs/Creeps/Wisp.json", "nested deeper than 100 levels"}},
        {"a creep that dodges every attack",
         [](const fs::path& d) {
             // 1e308 still fits a double, so the file parses and the value has the right type.
             // Only the check of the range from 0 to 1 can turn it down.
             EditJson(d / "Prefabs/Creeps/Wisp.json", [](Json& j) {
                 for (Json& c : j["components"])
                     if (c["type"] == "UnitCreep") c["statsList"][0]["dodge"] = 1e308;
             });
         },
         {"Prefabs/Creeps/Wisp.json", "statsList[0].dodge", "expected a number from 0 to 1"}},
        {"a collider of negative size",
         [](const fs::path& d) {
             // Finite and of the right type again, so the sign is what gets refused. The expected
             // place, components[0], holds only while the collider is the tower's first component.
             EditJson(d / "Prefabs/Towers/Cannon.json", [](Json& j) {
                 for (Json& c : j["components"])
                     if (c["type"] == "SphereCollider") c["radius"] = -1e308;
             });
         },
         {"Prefabs/Towers/Cannon.json", "components[0].radius", "expected a number at least 0"}},
        {"a tower far outside the world",
         [](const fs::path& d) {
             // Only x leaves the range: 2147483648 is 2 to the power 31, far beyond the limit of
             // 1000000, while y and z stay at 0.
             EditJson(d / "Prefabs/Towers/Cannon.json", [](Json& j) {
                 j["position"] = Json::array({2147483648.0, 0, 0});
             });
         },
         {"Prefabs/Towers/Cannon.json", "position", "from -1000000 to 1000000"}},
        {"a wave that waits 136 years",
         [](const fs::path& d) {
             // 4294967296 seconds divided by 86400 is about 49710 days, or 136 years, against an
             // upper limit of one day.
             EditJson(d / "Scenes/Map1.json", [](Json& j) {
                 for (Json& o : j["objects"]) {
                     // Indexing a changeable JSON object with a key it lacks would add that key
                     // with a null value. Skipping such objects keeps the delay the only change to
                     // the scene.
                     if (!o.contains("components")) continue;
                     for (Json& c : o["components"])
                         if (c.contains("waveList"))
                             c["waveList"][0]["subWaveList"][0]["delay"] = 4294967296.0;
                 }
             });
         },
         {"Scenes/Map1.json", "waveList[0].subWaveList[0].delay", "from 0 to 86400"}},
        {"the battle scene is missing",
         [](const fs::path& d) { fs::remove(d / "Scenes/Map1.json"); },
         {"Map1", "Scenes/Map1.json"}},
    };
    for (const DataFault& f : faults) {
        SCOPED_TRACE(f.name);
        // Undoes the fault of the round before and clears the way for the copy, which does not
        // overwrite files.
        fs::remove_all(root_ / "data");
        fs::remove_all(Profile());
        fs::path data = CopyData();
        f.breakIt(data);
        // Stored before the start, so that the run has a profile to lose and the last check of the
        // round has a text to compare with.
        std::string stored = StoreKnownProfile(PrefsFile());
        ProgramResult o = PlayOn(data);
        EXPECT_FALSE(o.crashed) << o.Dump();
        EXPECT_EQ(o.code, 1) << o.Dump();
        // All pieces of the case are looked for in a single line. The file named in one line and
        // the place in another would not do.
        EXPECT_NE(o.LineWith(f.line), "") << o.Dump();
        EXPECT_FALSE(PlayedABattle(o)) << o.Dump();
        // The game says once that it stops, and why in the lines before.
        EXPECT_EQ(o.CountLinesWith("The game"), 1) << o.Dump();
        EXPECT_EQ(StoredProfile(PrefsFile()), stored) << "the profile changed";
    }
}

// ---- broken optional pieces: the game goes on ----

TEST_F(Robustness, AMissingScreenShowsAStandInThatLeadsBackToTheMainPanel) {
    // The result windows go together: whichever the battles need is missing.
    const std::vector<std::vector<std::string>> cases = {{"WinPopup", "LosePopup"},
                                                         {"UnitMergePanel"}};
    // Each round deletes its screens from a new copy of the data and starts without a profile, so
    // towers or progress from the first case do not reach the second.
    for (const auto& screens : cases) {
        SCOPED_TRACE(screens[0]);
        fs::remove_all(root_ / "data");
        fs::remove_all(Profile());
        fs::path data = CopyData();
        for (const std::string& screen : screens) fs::remove(data / "Screens" / (screen + ".json"));
        // Two battles: after the stand-in the game is back on its main panel.
        ProgramResult o = Play("--battles 2 --data-dir '" + data.string() + "' --profile-dir '" +
                               Profile().string() + "'");
        EXPECT_FALSE(o.crashed) << o.Dump();
        EXPECT_EQ(o.code, 0) << o.Dump();
        int reported = 0;  // each missing screen is told once, when it is first needed
        for (const std::string& screen : screens)
            reported += o.CountLinesWith("\"Screens/" + screen + "\" has no template");
        // For the result windows the count depends on how the battles end: two defeats need only
        // LosePopup and give one report, while a victory and a defeat give two. Hence a range and
        // not a fixed number.
        EXPECT_GE(reported, 1) << o.Dump();
        EXPECT_LE(reported, int(screens.size())) << o.Dump();
        // The leading newline ties the match to the start of a line.
        EXPECT_NE(o.out.find("\nBattle 2: "), std::string::npos) << o.Dump();
    }
}

TEST_F(Robustness, APreferenceFileThatIsNoDatabaseIsReportedAndLeftUntouched) {
    // Here the folder is needed before the game runs, and writing a file does not create it.
    fs::create_directories(Profile());
    std::string bytes;
    // A fixed pattern of values from 0 to 250, the same in every run: i = 0 gives 13, i = 1 gives
    // 7932 % 251 = 151. The first byte already differs from the "S" that opens an SQLite file.
    for (int i = 0; i < 4096; ++i) bytes += char((i * 7919 + 13) % 251);
    WriteAll(PrefsFile(), bytes);
    ProgramResult o = Play("--profile-dir '" + Profile().string() + "'");
    EXPECT_FALSE(o.crashed) << o.Dump();
    EXPECT_EQ(o.code, 3) << "nothing could be saved: " << o.Dump();
    EXPECT_EQ(o.CountLinesWith("The progress could not be saved"), 1) << o.Dump();
    EXPECT_NE(
        o.LineWith({PrefsFile().string(), "not a usable preference database", "left untouched"}),
        "")
        << o.Dump();
    EXPECT_TRUE(PlayedABattle(o)) << o.Dump();
    // Compared inside EXPECT_TRUE so that a failure prints the message and not two blocks of 4096
    // raw bytes.
    EXPECT_TRUE(ReadAll(PrefsFile()) == bytes) << "the broken file was changed";
}

TEST_F(Robustness, AnUnreadableProfileTextIsKeptAsABackupAndANewProfileStarts) {
    // The text breaks off inside the tower list, so it is not valid JSON, yet its timestamp of 17
    // is still legible. The check at the end uses that number to tell old from new.
    const std::string broken = R"({"createdTimestamp": 17, "unitTowerOnGamePlay": [{"data": )";
    {
        // The inner block ends the life of this preferences object before the game opens the same
        // file.
        engine::Preferences prefs(PrefsFile().string());
        prefs.SetString(game::UtilityGame::kProfileKey, broken);
        ASSERT_TRUE(prefs.Save());
    }
    ProgramResult o = Play("--profile-dir '" + Profile().string() + "'");
    EXPECT_FALSE(o.crashed) << o.Dump();
    EXPECT_EQ(o.code, 0) << o.Dump();
    EXPECT_EQ(o.CountLinesWith("The stored profile cannot be read"), 1) << o.Dump();
    EXPECT_NE(o.LineWith({"dataCreatePlayerObscured_unreadable"}), "") << o.Dump();
    EXPECT_TRUE(PlayedABattle(o)) << o.Dump();
    engine::Preferences after(PrefsFile().string());
    EXPECT_EQ(after.GetString("dataCreatePlayerObscured_unreadable"), broken);
    game::DataCreatePlayer fresh;
    ASSERT_TRUE(fresh.FromJson(after.GetString(game::UtilityGame::kProfileKey)));
    // A timestamp of 17 would mean that a value was picked out of the broken text. A larger one
    // shows that the profile was started anew.
    EXPECT_GT(fresh.createdTimestamp, 17);
    EXPECT_FALSE(fresh.unitTowerOnGamePlay.empty());  // the new profile played a battle
}

TEST_F(Robustness, ProfileEntriesTheGameCannotPlaceAreSkippedOnceEachAndKept) {
    using game::UnitTowerIndexData;
    const std::vector<UnitTowerIndexData> badPedestals = {
        {{99, 0}, 18},  // no tower has id 99
        {{1, 40}, 17},  // beyond the tower's levels
        {{1, 0}, 25},   // there is no pedestal 25
    };
    const UnitTowerIndexData badSlot{{1, 0}, 9};  // the bench has slots 0-7
    {
        game::DataCreatePlayer p;
        p.createdTimestamp = 1700000000;
        p.unitTowerOnGamePlay = badPedestals;
        // One good tower follows the three bad entries, so the test also covers that reading goes
        // on after a skipped entry.
        p.unitTowerOnGamePlay.push_back({{1, 0}, 0});
        p.unitTowerOnUI = {badSlot};
        engine::Preferences prefs(PrefsFile().string());
        game::UtilityGame::SaveUserData(prefs, p);
        ASSERT_TRUE(prefs.Save());
    }
    ProgramResult o = Play("--profile-dir '" + Profile().string() + "'");
    EXPECT_FALSE(o.crashed) << o.Dump();
    EXPECT_EQ(o.code, 0) << o.Dump();
    EXPECT_TRUE(PlayedABattle(o)) << o.Dump();
    EXPECT_EQ(o.CountLinesWith("Saved pedestal tower skipped (unknown unitId): unitId 99"), 1)
        << o.Dump();
    // The expected line repeats all three numbers of the second bad entry, {{1, 40}, 17}, so the
    // report can be traced to one entry of the profile.
    EXPECT_EQ(o.CountLinesWith("skipped (unitLevel outside the tower's levels): unitId 1, "
                               "unitLevel 40, indexInList 17"),
              1)
        << o.Dump();
    EXPECT_EQ(o.CountLinesWith("skipped (pedestal index outside 0-18)"), 1) << o.Dump();
    EXPECT_EQ(o.CountLinesWith("Saved bench tower skipped (bench slot outside 0-7)"), 1)
        << o.Dump();

    game::DataCreatePlayer after;
    ASSERT_TRUE(after.FromJson(StoredProfile(PrefsFile())));
    // Skipping concerns the battle only: the entries are looked for in the profile as it stands
    // after the run, each compared as a whole, so one with a corrected level or index would not
    // count.
    for (const UnitTowerIndexData& e : badPedestals) {
        SCOPED_TRACE(e.indexInList);
        EXPECT_NE(std::find(after.unitTowerOnGamePlay.begin(), after.unitTowerOnGamePlay.end(), e),
                  after.unitTowerOnGamePlay.end());
    }
    EXPECT_NE(std::find(after.unitTowerOnUI.begin(), after.unitTowerOnUI.end(), badSlot),
              after.unitTowerOnUI.end());
}

TEST_F(Robustness, WithoutASoundDeviceTheGamePlaysSilently) {
    // SDL takes the driver's name from this variable, and an unknown name makes its audio start-up
    // fail. The test thus behaves the same on machines with and without a sound device.
    ProgramResult o = Play("--profile-dir '" + Profile().string() + "'",
                           "SDL_AUDIODRIVER=no_such_sound_driver RINGHOLD_LOG=info");
    EXPECT_FALSE(o.crashed) << o.Dump();
    EXPECT_EQ(o.code, 0) << o.Dump();
    EXPECT_EQ(o.CountLinesWith("Audio: no sound system"), 1) << o.Dump();
    EXPECT_NE(o.LineWith({"sounds are silent"}), "") << o.Dump();
    EXPECT_TRUE(PlayedABattle(o)) << o.Dump();
}

TEST_F(Robustness, ADeeplyNestedProfileIsSetAsideAndANewProfilePlays) {
    // The brackets all close, so this is valid JSON and the depth alone is what makes it
    // unreadable for the game.
    const std::string deep = R"({"unitTowerOnGamePlay": )" + Nested(100000) + "}";
    {
        engine::Preferences prefs(PrefsFile().string());
        prefs.SetString(game::UtilityGame::kProfileKey, deep);
        ASSERT_TRUE(prefs.Save());
    }
    for (int run = 1; run <= 2; ++run) {  // and the game starts again afterwards
        SCOPED_TRACE(run);
        ProgramResult o = Play("--profile-dir '" + Profile().string() + "'");
        EXPECT_FALSE(o.crashed) << o.Dump();
        EXPECT_EQ(o.code, 0) << o.Dump();
        // The first run reports the text and starts a new profile. The second finds that new
        // profile, so a repeated report would mean the bad text was still in its place.
        EXPECT_EQ(o.CountLinesWith("The stored profile cannot be read"), run == 1 ? 1 : 0)
            << o.Dump();
        EXPECT_TRUE(PlayedABattle(o)) << o.Dump();
    }
    engine::Preferences after(PrefsFile().string());
    // Read after both runs, so it also shows that the second start did not replace the backup with
    // something else.
    EXPECT_EQ(after.GetString(game::UtilityGame::kProfileBackupKey), deep);
    game::DataCreatePlayer fresh;
    ASSERT_TRUE(fresh.FromJson(after.GetString(game::UtilityGame::kProfileKey)));
    EXPECT_FALSE(fresh.unitTowerOnGamePlay.empty());
}

TEST_F(Robustness, AProfileKeyLostToAFlippedBitIsReportedAndTheOldTextKept) {
    std::string stored = StoreKnownProfile(PrefsFile());
    std::string flipped = stored;
    // Both names have 19 characters, so just the last letter of the first match changes. The text
    // stays valid JSON with an unknown key in place of the known one, and the other fields can
    // still be read.
    flipped.replace(flipped.find("unitTowerOnGamePlay"), 19, "unitTowerOnGamePlaz");
    {
        engine::Preferences prefs(PrefsFile().string());
        prefs.SetString(game::UtilityGame::kProfileKey, flipped);
        ASSERT_TRUE(prefs.Save());
    }
    ProgramResult o = Play("--profile-dir '" + Profile().string() + "'");
    EXPECT_FALSE(o.crashed) << o.Dump();
    EXPECT_EQ(o.code, 0) << o.Dump();
    EXPECT_EQ(o.CountLinesWith("The stored profile: unitTowerOnGamePlay is missing"), 1)
        << o.Dump();
    EXPECT_NE(o.LineWith({"read in part", "dataCreatePlayerObscured_partlyRead"}), "") << o.Dump();
    engine::Preferences after(PrefsFile().string());
    // The copy has to equal the altered text exactly, with the misspelt key and the towers under
    // it, since those towers are what the partial reading leaves out.
    EXPECT_EQ(after.GetString(game::UtilityGame::kProfilePartlyReadKey), flipped);
}

// Another program holds the write lock of the preference file for the whole run: every save
// fails. The run says so, ends with 3, and the file keeps the profile it had.
TEST_F(Robustness, SavesThatFailKeepThePreviousProfileAndFailTheRun) {
    // This has to come before the lock is taken, because it writes to the same file.
    std::string stored = StoreKnownProfile(PrefsFile());
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(PrefsFile().string().c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write. Others
    // can still read, so the game loads the profile and fails only when it saves.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Every save of the run waits out the lock before it fails, so this run is long.
    ProgramResult o = Play("--json --profile-dir '" + Profile().string() + "'", {}, 240);
    // Nothing was written under the lock, so rolling back changes no data. It frees the file
    // before the stored profile is read again below.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_FALSE(o.crashed) << o.Dump();
    EXPECT_EQ(o.code, 3) << o.Dump();
    EXPECT_NE(o.out.find("\"saved\":false"), std::string::npos) << o.Dump();
    EXPECT_NE(o.LineWith({"Preferences: cannot write", PrefsFile().string()}), "") << o.Dump();
    EXPECT_NE(o.LineWith({"The progress could not be saved",
                          "the stored profile is the one of "
                          "the last save that worked"}),
              "")
        << o.Dump();
    EXPECT_EQ(StoredProfile(PrefsFile()), stored);
}

TEST_F(Robustness, BadOptionsAreRefusedWithAReasonAndExit64) {
    // Each pair holds the options and the reason expected for them. "nan" and "inf" are there
    // because common number parsing accepts both, so checking that the text is a number is not
    // enough.
    const std::pair<std::string, std::string> cases[] = {
        {"--screenshot x.png --at nan", "--at needs a number of seconds from 0 to 86400"},
        {"--screenshot x.png --at inf", "--at needs a number of seconds from 0 to 86400"},
        {"--at 12", "--at needs --screenshot"},
        {"--profile-dir ''", "--profile-dir needs a folder, got an empty text"},
        {"--data-dir ''", "--data-dir needs a folder, got an empty text"},
        {"--data-dir /no/such/folder", "--data-dir: there is no folder \"/no/such/folder\""},
    };
    for (const auto& [options, reason] : cases) {
        SCOPED_TRACE(options);
        ProgramResult o = Play(options);
        EXPECT_FALSE(o.crashed) << o.Dump();
        // 64 is the customary exit code for wrong usage, EX_USAGE in sysexits.h, and differs from
        // the 1 for broken data and the 3 for failed saving.
        EXPECT_EQ(o.code, 64) << o.Dump();
        EXPECT_NE(o.LineWith({"ringhold: " + reason}), "") << o.Dump();
        EXPECT_NE(o.LineWith({"Usage: ringhold"}), "") << o.Dump();
    }
}

TEST_F(Robustness, AProfileFolderThatCannotBeMadeIsReportedAndTheGamePlays) {
    // No folder can be made below a regular file, whatever rights the user has. Taking away write
    // permission would not stop a test that runs as root.
    fs::path blocker = root_ / "a_file";
    WriteAll(blocker, "not a folder");
    fs::path folder = blocker / "profile";
    ProgramResult o = Play("--profile-dir '" + folder.string() + "'");
    EXPECT_FALSE(o.crashed) << o.Dump();
    EXPECT_EQ(o.code, 3) << "nothing could be saved: " << o.Dump();
    EXPECT_EQ(o.CountLinesWith("The progress could not be saved"), 1) << o.Dump();
    EXPECT_NE(o.LineWith({"cannot create the folder", folder.string(), "in memory only"}), "")
        << o.Dump();
    EXPECT_TRUE(PlayedABattle(o)) << o.Dump();
    // The file in the way has to survive: the game may not clear it to make room for its folder.
    EXPECT_EQ(ReadAll(blocker), "not a folder");
}

}  // namespace
