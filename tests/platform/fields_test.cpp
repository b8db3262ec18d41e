// Records read from and written to JSON through their one list of fields.
#include <gtest/gtest.h>

#include <limits>

#include "platform/gameobject.h"
#include "platform/resources.h"
#include "platform/world.h"

using namespace engine;

namespace {
enum class Kind { Ground, Air, Hover };
enum class Plain { A, B };  // no value names: integers only
}  // namespace

// A specialization must stand in a namespace that encloses the template, so the unnamed namespace
// is closed around it. It also has to come before TowerEntry::Fields, which uses it for its kind
// field.
template <>
struct engine::EnumNames<Kind> {
    // The position in this list is the enumerator's number, so the order must follow Kind: "Air"
    // and 1 both read as Kind::Air. The length sets the accepted numbers, here 0 to 2.
    static constexpr std::string_view names[] = {"Ground", "Air", "Hover"};
};

namespace {
// The strings passed to the visitor are the JSON keys, and the member initializers are what a
// field keeps when its key is absent. Defaults other than zero, such as damage 1, show that a
// field was left alone and not cleared.
struct Stats {
    float damage = 1;
    int level = 0;
    std::vector<float> cooldowns;
    float chance = 0;
    Vec3 size{1, 1, 1};
    float immunity = 0;  // infinity: immune
    void Fields(FieldVisitor& v) {
        v("damage", damage);
        v("level", level, AtLeast(0));
        v("cooldowns", cooldowns);
        v("chance", chance, Between(0, 1));
        // A range on a vector applies to each component, so a size with only y given as -2 is
        // refused.
        v("size", size, AtLeast(0));
        // Takes 0 to 1 or infinity and nothing between: 2 is refused, while 1e39 overflows a float
        // to infinity and is accepted.
        v("immunity", immunity, Between(0, 1).OrInfinity());
    }
};

// Holds one field of each kind the reader handles: text, enums with and without names, nested
// records, lists, vector, colour, rotation, wide numbers and a reference.
struct TowerEntry {
    std::string name;
    Kind kind = Kind::Hover;
    Stats stats;
    std::vector<Stats> levels;
    // Nines make a partly set vector visible: with only y given as 3 the result is 9, 3, 9.
    Vec3 offset{9, 9, 9};
    Color tint;
    Quat facing;
    std::vector<std::string> tags;
    std::vector<bool> flags;
    int64_t big = 0;
    double precise = 0;
    Plain plain = Plain::A;
    Ref<GameObject> prefab;
    // The order of these calls is the order of keys in written JSON, which the round-trip test
    // checks.
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("kind", kind);
        v("stats", stats);
        v("levels", levels);
        v("offset", offset);
        v("tint", tint);
        v("facing", facing);
        v("tags", tags);
        v("flags", flags);
        v("big", big);
        v("precise", precise);
        v("plain", plain);
        v("prefab", prefab);
    }
};

struct TowerDB {
    int version = 0;
    std::vector<TowerEntry> towers;
    void Fields(FieldVisitor& v) {
        // Visited before towers, so when both are bad the version fault is the one reported.
        v("version", version);
        v("towers", towers);
    }
};

const std::string kData = std::string(RINGHOLD_TEST_FIXTURES) + "/data";

WorldOptions DataOptions(const std::string& dir) {
    WorldOptions options;
    options.dataDir = dir;
    return options;
}

// Members are built in the order declared: world must come before res, which refers into it. gtest
// makes a new fixture for each test, so every test starts with its own world and log.
class FieldsTest : public ::testing::Test {
protected:
    World world{DataOptions(kData)};
    Resources& res = world.resources();
    LogCapture log;
};

// Turning a vector by a quaternion leaves small rounding errors, so exact comparison would fail.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST_F(FieldsTest, LoadsNestedRecordsListsEnumsAndTemplateRefs) {
    // The path is relative to the data folder and leaves out the .json ending, which the messages
    // include.
    auto db = res.Load<TowerDB>("DB/TowerDB");
    ASSERT_TRUE(db);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(db->version, 3);
    ASSERT_EQ(db->towers.size(), 2u);

    const TowerEntry& cannon = db->towers[0];
    EXPECT_EQ(cannon.name, "Cannon");
    EXPECT_EQ(cannon.kind, Kind::Ground);
    EXPECT_FLOAT_EQ(cannon.stats.damage, 12.5f);
    EXPECT_EQ(cannon.stats.level, 2);
    EXPECT_EQ(cannon.stats.cooldowns, (std::vector<float>{1.5f, 1.25f}));
    ASSERT_EQ(cannon.levels.size(), 2u);
    EXPECT_FLOAT_EQ(cannon.levels[0].damage, 10);
    EXPECT_EQ(cannon.levels[0].level, 0);  // absent: keeps its default
    EXPECT_EQ(cannon.levels[1].level, 1);
    EXPECT_EQ(cannon.offset, (Vec3{0, 1.5f, -2}));
    EXPECT_EQ(cannon.tint.R8(), 255);
    EXPECT_EQ(cannon.tint.G8(), 128);
    EXPECT_EQ(cannon.tint.A8(), 128);
    // A turn of 90 degrees about y takes forward to right; the round-trip test expects the same
    // angle in the written form.
    ExpectNear(cannon.facing * Vec3::Forward(), Vec3::Right());
    EXPECT_EQ(cannon.tags, (std::vector<std::string>{"heavy", "slow"}));
    EXPECT_EQ(cannon.flags, (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(cannon.prefab);
    // The reference leads to the template object itself, the same pointer that LoadTemplate
    // returns, not to a copy.
    EXPECT_EQ(cannon.prefab.Get(), res.LoadTemplate("Prefabs/Shot"));

    const TowerEntry& wasp = db->towers[1];
    EXPECT_EQ(wasp.kind, Kind::Air);               // by number
    EXPECT_EQ(wasp.offset, (Vec3{9, 3, 9}));       // the object form sets only what it names
    EXPECT_EQ(wasp.tint, (Color{0, 0.5f, 1, 1}));  // three channels keep alpha
    EXPECT_EQ(wasp.big, 9007199254740993);         // beyond a double's precision
    EXPECT_DOUBLE_EQ(wasp.precise, 0.1);
    EXPECT_FLOAT_EQ(wasp.stats.damage, 1);
    EXPECT_FALSE(wasp.prefab);

    EXPECT_EQ(res.Load<TowerDB>("DB/TowerDB"), db);  // cached
    // The same file as another record type is read as that type, not taken from the cache.
    EXPECT_FALSE(res.Load<Stats>("DB/TowerDB"));
    // Stats has no field called version, so the read stops at that key with a single error.
    EXPECT_EQ(log.Count(LogLevel::Error, "DB/TowerDB.json: version: unknown field"), 1);
}

TEST_F(FieldsTest, EachBadValueGivesOneLineNamingFileAndPlace) {
    struct Case {
        const char* json;
        const char* line;
    };
    // Each line is only the start of the expected message, so the rest of the wording may change
    // freely. The place is spelled as a path with zero-based indices: towers[1].dammage is in the
    // second entry. The numeric limits are those of the field's type: 3000000000 is above
    // 2147483647, and both 1e39 and 4e38 are above the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"towers": [{"stats": {"damage": "abc"}}]})",
         R"(Bad.json: towers[0].stats.damage: expected a number, got "abc")"},
        {R"({"towers": [{}, {"dammage": 3}]})",
         "Bad.json: towers[1].dammage: unknown field (known: name, kind,"},
        {R"({"towers": [{"kind": "Sea"}]})",
         R"(Bad.json: towers[0].kind: expected one of Ground, Air, Hover (or 0 to 2), got "Sea")"},
        {R"({"towers": [{"kind": 3}]})",
         "Bad.json: towers[0].kind: expected one of Ground, Air, Hover (or 0 to 2), got 3"},
        {R"({"towers": [{"plain": "A"}]})",
         R"(Bad.json: towers[0].plain: expected a whole number, got "A")"},
        {R"({"version": 2.5})", "Bad.json: version: expected a whole number (32-bit), got 2.5"},
        {R"({"version": 3000000000})",
         "Bad.json: version: expected a whole number (32-bit), got 3000000000"},
        {R"({"towers": [{"flags": [true, 1]}]})",
         "Bad.json: towers[0].flags[1]: expected true or false, got 1"},
        {R"({"towers": [{"offset": [1, 2]}]})", "Bad.json: towers[0].offset: expected [x, y, z]"},
        {R"({"towers": [{"offset": {"x": 1, "w": 2}}]})",
         "Bad.json: towers[0].offset: expected [x, y, z]"},
        {R"({"towers": [{"tint": "#GG0000"}]})", "Bad.json: towers[0].tint: expected a colour"},
        {R"({"towers": [{"tint": [255, 128, 0]}]})",
         "Bad.json: towers[0].tint: expected colour channels from 0 to 1, got [255,128,0]"},
        {R"({"towers": [{"facing": [0, 90]}]})",
         "Bad.json: towers[0].facing: expected Euler angles in degrees"},
        {R"({"towers": {"name": "x"}})",
         "Bad.json: towers: expected a list [...], got {\"name\":\"x\"}"},
        {R"({"towers": [{"stats": 5}]})",
         "Bad.json: towers[0].stats: expected a record {...}, got 5"},
        {R"({"towers": [{"name": 7}]})",
         "Bad.json: towers[0].name: expected a text in quotes, got 7"},
        {R"({"towers": [{"prefab": "#root"}]})",
         R"(Bad.json: towers[0].prefab: no object with id "root" in this file)"},
        {R"({"towers": [{"prefab": "Prefabs/Shot"}]})",
         R"(Bad.json: towers[0].prefab: expected a reference "#id", "@Path" or null, got "Prefabs/Shot")"},
        {R"({"towers": [{"prefab": "@Prefabs/Missing"}]})",
         "Bad.json: towers[0].prefab: no template file Prefabs/Missing.json"},
        {R"([1, 2])", "Bad.json: expected an object {...}, got [1,2]"},
        // Values outside a field's range, and numbers no field type holds.
        {R"({"towers": [{"stats": {"chance": 1e308}}]})",
         "Bad.json: towers[0].stats.chance: expected a number from 0 to 1, got 1e+308"},
        {R"({"towers": [{"levels": [{}, {"chance": -0.5}]}]})",
         "Bad.json: towers[0].levels[1].chance: expected a number from 0 to 1, got -0.5"},
        {R"({"towers": [{"stats": {"level": -1}}]})",
         "Bad.json: towers[0].stats.level: expected a number at least 0, got -1"},
        {R"({"towers": [{"stats": {"size": [1, -1e308, 2]}}]})",
         "Bad.json: towers[0].stats.size: expected values at least 0, got [1,-1e+308,2]"},
        {R"({"towers": [{"stats": {"size": {"y": -2}}}]})",
         "Bad.json: towers[0].stats.size: expected values at least 0, got {\"y\":-2}"},
        {R"({"towers": [{"stats": {"damage": 1e39}}]})",
         "Bad.json: towers[0].stats.damage: expected a number a 32-bit float holds, got 1e+39"},
        {R"({"towers": [{"offset": [1, 4e38, 2]}]})",
         "Bad.json: towers[0].offset: expected [x, y, z]"},
        // Two faults: the first is reported, and only it.
        {R"({"version": "x", "towers": [{"name": 7}]})",
         R"(Bad.json: version: expected a whole number (32-bit), got "x")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Without this the lines of earlier cases would add up and the count of one would fail
        // from the second case on.
        log.Clear();
        TowerDB db;
        // The JSON is already parsed and no file is opened; "Bad.json" only labels the messages.
        EXPECT_FALSE(res.ReadRecord(Json::parse(c.json), db, "Bad.json"));
        // Must be an ASSERT, because the check on Lines()[0] below needs a line to be there. The
        // total of one then rules out extra lines at other levels.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Lines()[0].text.starts_with(c.line)) << log.Lines()[0].text;
    }
}

TEST_F(FieldsTest, RangesIncludeTheirBoundsAndInfinityOnlyWhereItIsAValue) {
    Stats stats;
    // Level 0, chance 1 and size 0 sit exactly on their bounds and must pass.
    ASSERT_TRUE(res.ReadRecord(
        Json::parse(R"({"level": 0, "chance": 1, "size": [0, 0, 0], "immunity": 1e39})"), stats,
        "Good.json"));
    EXPECT_EQ(stats.chance, 1.f);
    EXPECT_EQ(stats.size, (Vec3{0, 0, 0}));
    // 1e39 fits a double but not a float, so it turns into infinity here. The damage field refuses
    // the same number because it does not list infinity as a value.
    EXPECT_EQ(stats.immunity, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(res.ReadRecord(Json::parse(R"({"immunity": 2})"), stats, "Bad.json"));
    EXPECT_EQ(log.Count(LogLevel::Error, "immunity: expected a number from 0 to 1, got 2"), 1);
}

TEST_F(FieldsTest, MissingBrokenAndOutsideFilesFailWithOneLine) {
    EXPECT_FALSE(res.Load<TowerDB>("DB/Nothing"));
    EXPECT_EQ(log.Count(LogLevel::Error, "DB/Nothing.json"), 1);
    log.Clear();
    // Nothing and Broken fail differently: the first has no file to open, the second has one whose
    // text does not parse, and the message then carries the parser's own position.
    EXPECT_FALSE(res.Load<TowerDB>("DB/Broken"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(
        log.Lines()[0].text.starts_with("DB/Broken.json: not valid JSON: parse error at line 1"))
        << log.Lines()[0].text;
    log.Clear();
    // This path leads back to a file that exists, yet it is refused because it steps out of the
    // data folder on the way.
    EXPECT_FALSE(res.LoadJson("../data/DB/TowerDB"));
    EXPECT_FALSE(res.Exists("../data/DB/TowerDB"));
    EXPECT_FALSE(res.LoadJson("/etc/passwd"));
    // The two lines belong to the two loads; asking whether a file exists returns false without
    // adding one.
    EXPECT_EQ(log.Count(LogLevel::Error, "not a path inside the data folder"), 2);
}

TEST_F(FieldsTest, WrittenRecordsReadBackTheSame) {
    auto db = res.Load<TowerDB>("DB/TowerDB");
    ASSERT_TRUE(db);
    TowerEntry cannon = db->towers[0];
    // The writer calls this for a reference to learn how to spell it. An object with no template
    // path is written as null, the others as "@" and the path, the form the reader resolves again.
    Json written = Resources::WriteRecord(cannon, [&](Object* target) -> Json {
        std::string path = res.TemplatePath(dynamic_cast<GameObject*>(target));
        return path.empty() ? Json(nullptr) : Json("@" + path);
    });
    // Fields in declaration order; enums by name; rotations as Euler angles.
    std::vector<std::string> keys;
    // Comparing the key order works only while Json keeps keys as inserted; sorted keys would
    // begin with "big".
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "kind", "stats", "levels", "offset", "tint",
                                              "facing", "tags", "flags", "big", "precise", "plain",
                                              "prefab"}));
    EXPECT_EQ(written["kind"], "Ground");
    EXPECT_EQ(written["plain"], 0);
    EXPECT_EQ(written["prefab"], "@Prefabs/Shot");
    // Index 1 is the y angle. The rotation is stored as a quaternion, so the angle comes back with
    // rounding and needs a tolerance.
    EXPECT_NEAR(written["facing"][1].get<float>(), 90.f, 1e-3f);
    EXPECT_EQ(Resources::WriteRecord(cannon)["prefab"], nullptr);  // no namer: null

    TowerEntry back;
    // Reads into a fresh entry, so a field missing from the written JSON would show up as its
    // default in the checks below.
    ASSERT_TRUE(res.ReadRecord(written, back, "written"));
    EXPECT_EQ(back.name, cannon.name);
    EXPECT_EQ(back.kind, cannon.kind);
    EXPECT_EQ(back.stats.cooldowns, cannon.stats.cooldowns);
    EXPECT_EQ(back.levels.size(), cannon.levels.size());
    EXPECT_EQ(back.offset, cannon.offset);
    EXPECT_EQ(back.tint, cannon.tint);
    EXPECT_TRUE(back.facing == cannon.facing);
    EXPECT_EQ(back.flags, cannon.flags);
    EXPECT_EQ(back.prefab.Get(), cannon.prefab.Get());
    // Covers the fields not compared one by one above, such as tags, big, precise and the contents
    // of levels. With no namer both sides write prefab as null, so only the pointer check above
    // proves that the reference survived.
    EXPECT_EQ(Resources::WriteRecord(back), Resources::WriteRecord(cannon));
}
