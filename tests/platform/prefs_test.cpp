// The preference store: values across instances, one transaction per Save, and files it must
// not use or overwrite.
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "platform/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Changes a preference store on a file in a temporary folder, then judges the outcome through a
// second store or the file's raw bytes, so a value held only in memory can't pass for a saved one.
// The inner braces matter: they destroy one store before the next opens the same file. Sql goes
// round the store to plant triggers or a foreign table, which is how a failing Save or an unusable
// file is produced. The log capture lives as long as the fixture, so its counts add up over the
// stores a test opens.
class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time apart. The folder is
        // removed first because a process id can come round again and an earlier run may have left
        // files.
        dir = fs::temp_directory_path() /
              ("ringhold_prefs_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        // The two inner folders are not created here, so a test that opens a store straight away
        // also checks that the store makes the missing parents.
        file = (dir / "nested" / "folder" / "prefs.db").string();
    }
    ~PrefsTest() override { fs::remove_all(dir); }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Runs SQL on the file directly, as another program would.
    static void Sql(const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        // ASSERT_EQ returns from this helper alone, not from the calling test, which is why the
        // helper has to return void.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    fs::path dir;
    std::string file;
    LogCapture log;
};
}  // namespace

TEST_F(PrefsTest, ValuesSurviveAcrossInstancesExactly) {
    // The values are ones that rounding or printing would damage: 0.1 and 1/3 have no exact binary
    // form, the smallest denormal may be flushed to zero, and negative zero can lose its sign.
    const float floats[] = {0.1f,
                            1.f / 3.f,
                            -0.f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -123456.789f};
    {
        Preferences prefs(file);
        EXPECT_TRUE(prefs.persistent());
        prefs.SetInt("Kestrom_HighestLvlID", 7);
        prefs.SetInt("min", std::numeric_limits<int>::min());
        for (size_t i = 0; i < std::size(floats); ++i)
            prefs.SetFloat("f" + std::to_string(i), floats[i]);
        prefs.SetString("profile", R"({"name": "Zoë", "quote": "'; DROP TABLE prefs; --"})");
        // The length of 10 counts 3 letters, the nul and 6 more letters. Without it the string
        // would be built from "nul" alone and the embedded zero byte would go untested.
        prefs.SetString("it's a \"key\"", std::string("nul\0inside", 10));
        prefs.SetString("unsaved?", "no");
        prefs.DeleteKey("unsaved?");
        EXPECT_TRUE(prefs.Save());
        // This change comes after the Save, so finding it in the next store would mean that the
        // destructor writes by itself.
        prefs.SetInt("never saved", 1);
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("Kestrom_HighestLvlID"), 7);
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
    // Bits are compared because -0.f == 0.f is true, so a plain comparison would miss a lost sign.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(prefs.GetFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << i;
    EXPECT_EQ(prefs.GetString("profile"), R"({"name": "Zoë", "quote": "'; DROP TABLE prefs; --"})");
    EXPECT_EQ(prefs.GetString("it's a \"key\""), std::string("nul\0inside", 10));
    EXPECT_FALSE(prefs.HasKey("unsaved?"));
    EXPECT_FALSE(prefs.HasKey("never saved"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, KindsFallbacksAndDeletionPersist) {
    {
        Preferences prefs(file);
        prefs.SetFloat("volume", 0.5f);
        prefs.SetInt("count", 3);
        prefs.SetString("name", "x");
        EXPECT_EQ(prefs.GetInt("volume", -1), -1);  // another kind reads as the fallback
        EXPECT_EQ(prefs.GetString("count", "none"), "none");
        EXPECT_EQ(prefs.GetFloat("absent", 2.5f), 2.5f);
        ASSERT_TRUE(prefs.Save());
        // The key is already in the file from the first Save, so the second one has to remove a
        // stored row and not just drop a pending change.
        prefs.DeleteKey("count");
        ASSERT_TRUE(prefs.Save());
    }
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("count"));
        EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
        // The order counts: the clear must not take "fresh" with it, and the two old keys must
        // still be gone after the Save.
        prefs.DeleteAll();
        prefs.SetInt("fresh", 1);
        ASSERT_TRUE(prefs.Save());
    }
    Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("volume"));
    EXPECT_FALSE(prefs.HasKey("name"));
    EXPECT_EQ(prefs.GetInt("fresh"), 1);
}

TEST_F(PrefsTest, SaveIsOneTransaction) {
    {
        Preferences prefs(file);
        for (int i = 0; i < 2000; ++i) prefs.SetInt("k" + std::to_string(i), i);
        ASSERT_TRUE(prefs.Save());
    }
    // Another program makes one row fail half-way through the next Save.
    Sql(file,
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'k1500' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
        Preferences prefs(file);
        EXPECT_EQ(prefs.GetInt("k1999"), 1999);
        // Negated values make a partial write visible: if k1499 had been written before the
        // refusal at k1500, it would read -1499 below instead of 1499.
        for (int i = 0; i < 2000; ++i) prefs.SetInt("k" + std::to_string(i), -i);
        prefs.SetString("extra", "x");
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(log.Count(LogLevel::Error, "saving to"), 1);
    }
    Preferences prefs(file);
    // The keys lie on both sides of k1500, so the check does not depend on the order in which Save
    // writes its rows.
    for (int i : {0, 1, 999, 1499, 1501, 1999})
        EXPECT_EQ(prefs.GetInt("k" + std::to_string(i)), i) << i;
    EXPECT_FALSE(prefs.HasKey("extra"));
}

TEST_F(PrefsTest, AFailedSaveKeepsItsChangesForTheNextSave) {
    {
        Preferences prefs(file);
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        ASSERT_TRUE(prefs.Save());
    }
    Sql(file,
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'b' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
        Preferences prefs(file);
        // The trigger refuses "b" alone. The change to "a" is acceptable by itself, but it shares
        // the transaction and must be kept for the retry as well.
        prefs.SetInt("a", 10);
        prefs.SetInt("b", 20);
        prefs.DeleteKey("gone");  // never stored: nothing to remove
        EXPECT_FALSE(prefs.Save());
        // The store is still open here. Dropping the trigger from a second connection works only
        // if the failed Save has ended its transaction, since a held lock would make SQLite report
        // the file as busy.
        Sql(file, "DROP TRIGGER refuse;");
        // Nothing changed since the failure; what failed is written now.
        EXPECT_TRUE(prefs.Save());
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("a"), 10);
    EXPECT_EQ(prefs.GetInt("b"), 20);
}

// Each case starts from a file holding a=1 and b="x", runs its steps on a new store and saves;
// the file, read anew, holds exactly what the store held.
TEST_F(PrefsTest, ChangesBetweenSavesReachTheFileAsTheyEnded) {
    using Step = std::function<void(Preferences&)>;
    // The captures are by value because each Step runs long after this call has returned; the key
    // pointers refer to string literals, which live for the whole program.
    auto set = [](const char* k, int v) { return Step([=](Preferences& p) { p.SetInt(k, v); }); };
    auto del = [](const char* k) { return Step([=](Preferences& p) { p.DeleteKey(k); }); };
    Step clear = [](Preferences& p) { p.DeleteAll(); };
    // A failed ASSERT_TRUE leaves this lambda only; the remaining steps of the case still run.
    Step save = [](Preferences& p) { ASSERT_TRUE(p.Save()); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The cases pair changes that cancel or replace each other between saves. In "set back after a
    // save", for example, the file holds 9 when "a" returns to 1, so comparing with the value
    // first loaded would wrongly find nothing to write.
    const Case cases[] = {
        {"set then delete a stored key", {set("a", 5), del("a")}},
        {"delete then set again", {del("a"), set("a", 7)}},
        {"set back to the stored value", {set("a", 9), set("a", 1)}},
        {"set back after a save", {set("a", 9), save, set("a", 1)}},
        {"clear then set", {clear, set("c", 3)}},
        {"clear, set, delete", {clear, set("a", 4), del("a")}},
        {"set, clear", {set("c", 3), clear}},
        {"a string becomes an int", {set("b", 2)}},
        {"same value, nothing else", {set("a", 1)}},
    };
    for (const Case& c : cases) {
        // Starting from an empty folder keeps one case's rows out of the next. The stores of the
        // previous round have been destroyed by now, so none has the file open.
        fs::remove_all(dir);
        {
            Preferences prefs(file);
            prefs.SetInt("a", 1);
            prefs.SetString("b", "x");
            ASSERT_TRUE(prefs.Save());
        }
        std::map<std::string, std::string> expected;
        {
            Preferences prefs(file);
            for (const Step& step : c.steps) step(prefs);
            // Joining both readings records the kind along with the value: a=1 gives "1", b="x"
            // gives "-1x", and b turned into the int 2 gives "2".
            for (const char* key : {"a", "b", "c"})
                if (prefs.HasKey(key))
                    expected[key] = std::to_string(prefs.GetInt(key, -1)) + prefs.GetString(key);
            ASSERT_TRUE(prefs.Save());
        }
        // The expectation was taken from the live store before its Save, so this comparison ties
        // the file to memory without a result listed by hand for each case.
        Preferences reread(file);
        std::map<std::string, std::string> stored;
        for (const char* key : {"a", "b", "c"})
            if (reread.HasKey(key))
                stored[key] = std::to_string(reread.GetInt(key, -1)) + reread.GetString(key);
        EXPECT_EQ(stored, expected) << c.name;
    }
}

TEST_F(PrefsTest, AFileThatIsNoDatabaseIsReportedOnceAndNeverOverwritten) {
    // An output stream does not create folders, so the parents must exist before the file is
    // written.
    fs::create_directories(fs::path(file).parent_path());
    const std::string garbage =
        "this is a profile someone cares about, not a database\n" + std::string(5000, 'x');
    std::ofstream(file, std::ios::binary) << garbage;
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.persistent());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("is not a usable preference database"));
        prefs.SetInt("a", 1);
        EXPECT_EQ(prefs.GetInt("a"), 1);  // memory still works
        EXPECT_FALSE(prefs.Save());
        // The count is still the one from opening: the refused Save returns false without logging
        // a second error.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(ReadBytes(file), garbage);
    // SQLite keeps its rollback journal under this name, so a leftover one would show that a write
    // to the foreign file had been started.
    EXPECT_FALSE(fs::exists(file + "-journal"));
}

TEST_F(PrefsTest, AnotherProgramsDatabaseIsLeftAlone) {
    fs::create_directories(fs::path(file).parent_path());
    // This is a valid database with a table of the expected name but other columns, so neither
    // opening it nor finding the table is enough to accept it.
    Sql(file, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('x', 'y');");
    const std::string before = ReadBytes(file);
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.persistent());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        prefs.SetInt("a", 1);
        EXPECT_FALSE(prefs.Save());
    }
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(PrefsTest, MemoryOnlyAndUnopenablePaths) {
    Preferences memory;
    memory.SetInt("a", 1);
    EXPECT_FALSE(memory.persistent());
    // With no file there is nothing that could fail to be written, so Save succeeds although
    // persistent() is false. A store whose file was refused returns false instead.
    EXPECT_TRUE(memory.Save());
    EXPECT_EQ(memory.GetInt("a"), 1);

    fs::create_directories(file);  // a folder where the file should be
    Preferences folder(file);
    EXPECT_FALSE(folder.persistent());
    // A count of one also shows that the memory-only store above logged no error.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(PrefsTest, DefaultDirectoryFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because the pointer from getenv may become invalid once setenv changes
    // the variable.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(Preferences::DefaultDirectory(), "/tmp/xdg-here/ringhold");
    // A relative path is treated as if the variable were unset, so this check and the one after
    // unsetenv expect the same folder below HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(Preferences::DefaultDirectory(), home + "/.local/share/ringhold");
        unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(Preferences::DefaultDirectory(), home + "/.local/share/ringhold");
    }
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
