/*
 * Checks how CSV sheets become typed records through each type's Fields method, which names a
 * field and hands over the variable to fill. The record types come first, then tests for whole
 * records, single cells, ranges, key-value sheets and loading through Resources. Read and ErrorOf
 * carry most of them: one expects a sheet to parse, the other expects it to fail and returns the
 * message. Messages are compared word for word, so a change of wording in the reader shows up
 * here.
 */
#include "platform/csv_fields.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/serializable_dictionary.h"
#include "platform/world.h"

using namespace engine;

namespace {

enum class Kind { Ground, Air };

struct Level {
    int levelHp = 0;
    int levelCost = 0;
    // Sheets spell these columns level_hp and level_cost, while error messages use the field names
    // given here.
    void Fields(FieldVisitor& v) {
        v("levelHp", levelHp);
        v("levelCost", levelCost);
    }
};

struct Tower {
    int id = 0;
    std::string name;
    std::vector<Level> levels;
    void Fields(FieldVisitor& v) {
        v("id", id);
        v("name", name);
        v("levels", levels);
    }
};

// The defaults differ from what an empty or zero cell would suggest, so a field the reader left
// alone can be told from one it set.
struct Scalars {
    int count = -1;
    int64_t big = -1;
    float speed = -1;
    double ratio = -1;
    bool flying = false;
    Kind kind = Kind::Ground;
    std::string text = "unchanged";
    std::vector<int> steps;
    std::vector<std::string> tags;
    Vec2 size;
    void Fields(FieldVisitor& v) {
        v("count", count);
        v("big", big);
        v("speed", speed);
        v("ratio", ratio);
        v("flying", flying);
        v("kind", kind);
        v("text", text);
        v("steps", steps);
        v("tags", tags);
        v("size", size);
    }
};

// Rows in the tests are written against this order: the number of commas before a value decides
// which field it reaches.
constexpr const char* kScalarHeader = "count,big,speed,ratio,flying,kind,text,steps,tags,size\n";

}  // namespace

// The specialization belongs to engine's template, so it stands outside the unnamed namespace, and
// it must come before the first read of a Kind.
template <>
struct engine::EnumNames<Kind> {
    // Names follow the order of the enumerators, because a cell may also give the position: 1
    // means Air.
    static constexpr std::string_view names[] = {"Ground", "Air"};
};

namespace {

// A failed parse is recorded as a test failure and gives an empty list, so callers assert the size
// before they index into it.
template <class T>
std::vector<T> Read(const std::string& text) {
    std::string error;
    auto records = CsvReader::Deserialize<T>(text, error);
    EXPECT_TRUE(records) << error;
    return records ? *records : std::vector<T>{};
}

// Fails the test if the sheet parses after all, and prints the sheet so that the case can be
// found.
template <class T>
std::string ErrorOf(const std::string& text) {
    std::string error;
    auto records = CsvReader::Deserialize<T>(text, error);
    EXPECT_FALSE(records) << text;
    return error;
}

TEST(CsvRecords, ContinuationRowsFillListsOfRecords) {
    // A filled id starts a tower. The second data row leaves id and name empty, so its 150 and 20
    // become Archer's second level; id 2 then starts Mage with a list of its own.
    auto towers =
        Read<Tower>("id,name,level_hp,level_cost\n1,Archer,100,10\n,,150,20\n2,Mage,80,15\n");
    ASSERT_EQ(towers.size(), 2u);
    EXPECT_EQ(towers[0].name, "Archer");
    ASSERT_EQ(towers[0].levels.size(), 2u);
    EXPECT_EQ(towers[0].levels[1].levelHp, 150);
    EXPECT_EQ(towers[0].levels[1].levelCost, 20);
    EXPECT_EQ(towers[1].id, 2);
    ASSERT_EQ(towers[1].levels.size(), 1u);
    EXPECT_EQ(towers[1].levels[0].levelHp, 80);
}

struct Wave {
    int wave = 0;
    std::vector<Tower> groups;  // a record list whose elements have record lists themselves
    void Fields(FieldVisitor& v) {
        v("wave", wave);
        v("groups", groups);
    }
};

TEST(CsvRecords, NestedListsOfRecordsStopAtTheirParents) {
    // The leftmost filled column decides which record a row starts. With wave and id empty, the
    // 2,2 row adds a level to tower 10; id 11 opens a second group in wave 1; wave 2 closes both
    // lists and starts afresh.
    auto waves = Read<Wave>(
        "wave,id,name,level_hp,level_cost\n"
        "1,10,a,1,1\n"
        ",,,2,2\n"
        ",11,b,3,3\n"
        "2,12,c,4,4\n");
    ASSERT_EQ(waves.size(), 2u);
    ASSERT_EQ(waves[0].groups.size(), 2u);
    EXPECT_EQ(waves[0].groups[0].levels.size(), 2u);
    EXPECT_EQ(waves[0].groups[1].id, 11);
    EXPECT_EQ(waves[0].groups[1].levels.size(), 1u);
    ASSERT_EQ(waves[1].groups.size(), 1u);
    EXPECT_EQ(waves[1].groups[0].levels[0].levelHp, 4);
}

struct Holder {
    int id = 0;
    Level level;  // a nested record reads the same row
    void Fields(FieldVisitor& v) {
        v("id", id);
        v("level", level);
    }
};

TEST(CsvRecords, NestedRecordReadsTheSameRow) {
    auto holders = Read<Holder>("id,level_hp,level_cost\n3,7,8\n");
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].level.levelHp, 7);
    EXPECT_EQ(holders[0].level.levelCost, 8);
}

TEST(CsvCells, EveryKindConverts) {
    // The first row fills each field and the second leaves most cells empty, to show that those
    // keep their defaults.
    auto rows = Read<Scalars>(std::string(kScalarHeader) +
                              "7.5,9007199254740993,2.25,-0.5,TRUE,Air,\" padded \",1~2~3,a,1~2\n"
                              "6.5,,,,false,1,,,,\n");
    ASSERT_EQ(rows.size(), 2u);
    // 7.5 lies halfway between 7 and 8 and goes to the even 8, just as 6.5 goes to 6 below.
    EXPECT_EQ(rows[0].count, 8);
    // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would
    // change it.
    EXPECT_EQ(rows[0].big, 9007199254740993);  // exact: never through a float
    EXPECT_FLOAT_EQ(rows[0].speed, 2.25f);
    EXPECT_DOUBLE_EQ(rows[0].ratio, -0.5);
    EXPECT_TRUE(rows[0].flying);
    EXPECT_EQ(rows[0].kind, Kind::Air);
    EXPECT_EQ(rows[0].text, " padded ");
    EXPECT_EQ(rows[0].steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rows[0].tags, (std::vector<std::string>{"a"}));
    EXPECT_FLOAT_EQ(rows[0].size.y, 2.f);
    EXPECT_EQ(rows[1].count, 6);  // halves go to even
    EXPECT_EQ(rows[1].big, -1);   // an empty cell changes nothing
    // The cell holds 1, taken as a position in the list of names.
    EXPECT_EQ(rows[1].kind, Kind::Air);
    EXPECT_EQ(rows[1].text, "unchanged");
}

TEST(CsvCells, ListPiecesKeepEmptyTexts) {
    auto rows = Read<Scalars>(std::string(kScalarHeader) + ",,,,,,,,\"a,,b~\",\n");
    ASSERT_EQ(rows.size(), 0u);  // column 0 is empty: no record starts
    // The quotes keep the commas inside one cell. Both "," and "~" cut a list, and the trailing
    // "~" leaves a last empty text.
    rows = Read<Scalars>(std::string(kScalarHeader) + "1,,,,,,,,\"a,,b~\",\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tags, (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(CsvCells, BadCellsFailTheRead) {
    struct Case {
        std::string row, error;
    };
    // The header is row 1, so these cells are in row 2. The first value is one above the largest
    // 32-bit int. Enumeration names are case sensitive, and position 5 is past the two names. An
    // empty piece is kept in a list of texts but is an error in a list of integers.
    for (const Case& c : std::vector<Case>{
             {"2147483648", "row 2: count: \"2147483648\" is out of range"},
             {"1e40", "row 2: count: \"1e40\" is not an integer"},
             {"3000000000.5", "row 2: count: \"3000000000.5\" is out of range"},
             {"1,99999999999999999999", "row 2: big: \"99999999999999999999\" is out of range"},
             {"1,,abc", "row 2: speed: \"abc\" is not a number"},
             {"1,,,,yes", "row 2: flying: \"yes\" is not true or false"},
             {"1,,,,,air", "row 2: kind: \"air\" names no value of the enumeration"},
             {"1,,,,,5", "row 2: kind: \"5\" names no value of the enumeration"},
             {"1,,,,,,,1~x", "row 2: list element: \"x\" is not an integer"},
             {"1,,,,,,,1~~2", "row 2: list element: \"\" is not an integer"},
             {"1,,,,,,,,,3", "row 2: size: \"3\" needs 2 numbers cut by \"~\""},
         }) {
        EXPECT_EQ(ErrorOf<Scalars>(std::string(kScalarHeader) + c.row + "\n"), c.error) << c.row;
    }
}

// Sheet fields carry the same ranges as in JSON files: the one range check of the loaders.
struct Ranged {
    int id = 0;
    float dodge = 0;
    Vec2 size;
    int level = 0;
    double delay = 0;
    float immunity = 0;
    void Fields(FieldVisitor& v) {
        v("id", id);
        v("dodge", dodge, Between(0, 1));
        // The bound holds for each of the two numbers, not for the vector's length.
        v("size", size, AtLeast(0));
        v("level", level, AtLeast(0));
        v("delay", delay, Between(0, 86400));
        // Infinity counts as a value here although it lies above 1; a finite 2 is still refused.
        v("immunity", immunity, Between(0, 1).OrInfinity());
    }
};

constexpr const char* kRangedHeader = "id,dodge,size,level,delay,immunity\n";

TEST(CsvCells, NumbersOutsideTheirFieldsRangeFailTheRead) {
    struct Case {
        std::string row, error;
    };
    // The values include some too large for a float and some that are not finite. Both must be
    // reported as range errors with the cell's own text, not as a converted number.
    for (const Case& c : std::vector<Case>{
             {"1,1e308", "row 2: dodge: \"1e308\" is not a number from 0 to 1"},
             {"1,-0.01", "row 2: dodge: \"-0.01\" is not a number from 0 to 1"},
             {"1,nan", "row 2: dodge: \"nan\" is not a number from 0 to 1"},
             {"1,,1~-1e308", "row 2: size: \"-1e308\" is not a number at least 0"},
             {"1,,,-1", "row 2: level: \"-1\" is not a number at least 0"},
             {"1,,,,4294967296", "row 2: delay: \"4294967296\" is not a number from 0 to 86400"},
             {"1,,,,inf", "row 2: delay: \"inf\" is not a number from 0 to 86400"},
             {"1,,,,,2", "row 2: immunity: \"2\" is not a number from 0 to 1"},
         }) {
        EXPECT_EQ(ErrorOf<Ranged>(kRangedHeader + c.row + "\n"), c.error) << c.row;
    }
    // Bounds are values of the range, and infinity only where the field makes it one.
    auto rows = Read<Ranged>(std::string(kRangedHeader) + "1,1,0~0,0,86400,1e39\n2,0,,,,inf\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].dodge, 1.f);
    EXPECT_EQ(rows[0].delay, 86400.0);
    EXPECT_EQ(rows[0].immunity, std::numeric_limits<float>::infinity());
    EXPECT_EQ(rows[1].immunity, std::numeric_limits<float>::infinity());
    // A key-value sheet checks the same ranges.
    std::string error;
    // The message has no row number here, since the key already names the field.
    EXPECT_FALSE(CsvReader::DeserializeIdValue<Ranged>("k,v\ndodge,1e308\n", error));
    EXPECT_EQ(error, "dodge: \"1e308\" is not a number from 0 to 1");
}

TEST(CsvRecords, SheetFaultsAreErrorsNotCrashes) {
    // A field without a column is an error even though the sheet's other cells are good.
    EXPECT_EQ(ErrorOf<Tower>("id,level_hp,level_cost\n1,2,3\n"), "row 2: Key is not exist: name");
    EXPECT_EQ(ErrorOf<Tower>(""), "the sheet has no rows");
    // A list of records needs at least one of its columns in the sheet; it is not taken as empty
    // when there are none.
    EXPECT_EQ(ErrorOf<Tower>("id,name\n1,a\n"),
              "row 2: levels: no column of the sheet belongs to its records");
    EXPECT_EQ(ErrorOf<Holder>("id\n1\n"),
              "row 2: level: no column of the sheet belongs to this record");
    // Header names are checked before any record is read, and one with a capital letter is
    // refused.
    EXPECT_EQ(ErrorOf<Tower>("Id,name\n"), "Key is not valid: Id");
}

// Parent and child would both start at a filled id, so one row would open a node, its child, that
// child's child and so on without end.
struct Node {
    int id = 0;
    std::vector<Node> children;  // a type whose records start where its parent's do
    void Fields(FieldVisitor& v) {
        v("id", id);
        v("children", children);
    }
};

TEST(CsvRecords, RecordStartingInItsParentsColumnIsAnError) {
    EXPECT_EQ(ErrorOf<Node>("id\n1\n2\n"),
              "row 2: children: its records start in the column of the record they belong to");
}

// The defaults are not zero, so the tests can see which fields a sheet left untouched.
struct Settings {
    int hp = 1;
    float speed = 1;
    std::string title = "t";
    std::vector<int> steps;
    void Fields(FieldVisitor& v) {
        v("hp", hp);
        v("speed", speed);
        v("title", title);
        v("steps", steps);
    }
};

TEST(CsvIdValue, FillsFieldsByNameAndLogsMisses) {
    LogCapture log;
    std::string error;
    // The key with trailing spaces must still find hp. The sheet has no title, so that field keeps
    // its default and one warning is logged.
    auto settings = CsvReader::DeserializeIdValue<Settings>(
        "key,value\nhp  ,100\nspeed,2.5\nsteps,4~5\n", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->hp, 100);
    EXPECT_FLOAT_EQ(settings->speed, 2.5f);
    EXPECT_EQ(settings->title, "t");
    EXPECT_EQ(settings->steps, (std::vector<int>{4, 5}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Miss title"), 1);
    // Matching the bare prefix shows that title was the only field missed.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Miss "), 1);
}

TEST(CsvIdValue, RowZeroIsAHeaderAndDuplicatesFail) {
    std::string error;
    // The first row is taken as the header whatever it holds, so hp keeps its default of 1 instead
    // of becoming 5.
    auto settings = CsvReader::DeserializeIdValue<Settings>("hp,5\nspeed,3\n", error);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->hp, 1);  // row 0 is never read
    EXPECT_FALSE(CsvReader::DeserializeIdValue<Settings>("k,v\nhp,1\nhp,2\n", error));
    EXPECT_EQ(error, "Key is duplicate: hp");
    EXPECT_FALSE(CsvReader::DeserializeIdValue<Settings>("k,v\nhp,1.5e99\n", error));
    EXPECT_EQ(error, "hp: \"1.5e99\" is out of range");
}

TEST(SerializableDictionary, StoresAsTwoListsAndReadsBack) {
    StringStringDictionary dict;
    // Keys go in as b, then a, so the lists below show that storing sorts them and keeps each
    // value beside its key.
    dict.dictionary()["b"] = "2";
    dict.dictionary()["a"] = "1";
    dict.OnBeforeSerialize();
    EXPECT_EQ(dict.keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dict.values, (std::vector<std::string>{"1", "2"}));

    StringIntDictionary read;
    // Four keys meet three values: x takes 1, y takes 2, the second x with its 3 is ignored, and z
    // has no value.
    read.keys = {"x", "y", "x", "z"};
    read.values = {1, 2, 3};
    read.OnAfterDeserialize();
    EXPECT_EQ(read.dictionary().size(), 2u);  // the unpaired z is dropped
    EXPECT_EQ(read.dictionary().at("x"), 1);  // a repeated key keeps its first value
}

// Sheets load through Resources like every other data file: cached, and a bad one is one
// error line naming the file, with nothing kept.
TEST(CsvSheets, LoadThroughResources) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("ringhold_sheets_" + std::to_string(getpid()));
    fs::create_directories(dir / "Sheets");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the world reads them.
    std::ofstream(dir / "Sheets/Towers.csv") << "id,name,level_hp,level_cost\n1,Archer,100,10\n";
    std::ofstream(dir / "Sheets/Bad.csv") << "id,name,level_hp,level_cost\n1,Archer,x,10\n";
    std::ofstream(dir / "Sheets/Dodge.csv") << kRangedHeader << "1,1e308\n";
    std::ofstream(dir / "Sheets/Size.csv") << kRangedHeader << "1,,-1~2\n";
    WorldOptions options;
    options.dataDir = dir.string();
    World world(options);
    auto towers = world.resources().LoadSheet<Tower>("Sheets/Towers");
    ASSERT_NE(towers, nullptr);
    ASSERT_EQ(towers->size(), 1u);
    EXPECT_EQ((*towers)[0].levels[0].levelHp, 100);
    // Comparing the pointers shows that the second load returned the same object and did not parse
    // again.
    EXPECT_EQ(world.resources().LoadSheet<Tower>("Sheets/Towers"), towers);  // cached

    // Capturing starts after the good sheet has loaded, so the count at the end covers the failed
    // loads alone.
    LogCapture log;
    EXPECT_EQ(world.resources().LoadSheet<Tower>("Sheets/Bad"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Sheets/Bad.csv: row 2: levelHp: \"x\" is not an integer"),
              1);
    EXPECT_EQ(world.resources().LoadSheet<Tower>("Sheets/None"), nullptr);
    EXPECT_EQ(world.resources().LoadSheet<Tower>("../outside"), nullptr);
    EXPECT_EQ(world.resources().LoadSheet<Ranged>("Sheets/Dodge"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Sheets/Dodge.csv: row 2: dodge: \"1e308\" is not a number from 0 to 1"),
              1);
    // Only the first of the two numbers is out of range, and the message quotes that piece instead
    // of the whole cell.
    EXPECT_EQ(world.resources().LoadSheet<Ranged>("Sheets/Size"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Sheets/Size.csv: row 2: size: \"-1\" is not a number at least 0"),
              1);
    // One error for each failed load: Bad, None, the path outside the data directory, Dodge and
    // Size.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    fs::remove_all(dir);
}

}  // namespace
