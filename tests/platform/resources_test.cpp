// Templates built from data files: the tree, its components and fields, references inside
// the file and to other templates, and one clear line for each kind of bad content.
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The file-local enum that Turret reads by name, so a data file can say "Air" and the field
// becomes Kind::Air.
enum class Kind { Ground, Air };
}  // namespace

// The specialization has to stand outside the unnamed namespace, because it belongs to engine. It
// also has to come before Turret::Fields, which passes a Kind to the visitor and so needs the
// names.
template <>
struct engine::EnumNames<Kind> {
    // The order must match the enumerators: index 0 is Ground and index 1 is Air. A new enumerator
    // needs its name at the same position.
    static constexpr std::string_view names[] = {"Ground", "Air"};
};

namespace {
// Counts Hitbox::Awake calls across the whole process, so each test that reads it first sets it
// back to 0.
int g_awakened = 0;

// A small component with one number field. Its Awake counter shows whether building or copying a
// tree woke anything.
class Hitbox : public ComponentOf<Hitbox> {
public:
    float radius = 0.5f;
    void Fields(FieldVisitor& v) override { v("radius", radius); }
    void Awake() override { ++g_awakened; }
};

// Has one field for each kind of value under test: a number, an enum, and references to an object,
// to a component, to another template and to its own component. The none reference is expected to
// stay empty.
class Turret : public ComponentOf<Turret> {
public:
    float range = 1;
    Kind kind = Kind::Ground;
    Ref<GameObject> barrel;
    Ref<Hitbox> hitbox;
    Ref<GameObject> shot;
    Ref<Turret> self;
    Ref<GameObject> none;
    // The strings given here are the keys accepted in the data file. They also appear in the
    // expected error lines below, so renaming one breaks both the fixtures and those lines.
    void Fields(FieldVisitor& v) override {
        v("range", range);
        v("kind", kind);
        v("barrel", barrel);
        v("hitbox", hitbox);
        v("shot", shot);
        v("self", self);
        v("none", none);
    }
};

const std::string kData = std::string(RINGHOLD_TEST_FIXTURES) + "/data";

WorldOptions DataOptions(const std::string& dir) {
    WorldOptions options;
    options.dataDir = dir;
    return options;
}

// A data folder of its own, for files written by a test.
class TempData {
public:
    // Must be constructed while a test runs, since current_test_info() is null outside one. The
    // test name and process id keep parallel runs apart. Anything left in the folder by an earlier
    // run is deleted first.
    TempData() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("ringhold_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~TempData() { fs::remove_all(dir_); }
    void Write(const std::string& relative, const std::string& text) const {
        // An ofstream does not create folders, so a path such as "Prefabs/Bad.json" needs its
        // parent made first.
        fs::create_directories((dir_ / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text can be read as soon as Write returns. An existing file is replaced.
        std::ofstream(dir_ / relative) << text;
    }
    std::string path() const { return dir_.string(); }

private:
    fs::path dir_;
};

// Registration belongs to one World's registry, so every World that reads Turret or Hitbox from
// data needs this call before it loads.
void RegisterTestComponents(World& world) {
    world.registry().Register<Turret>();
    world.registry().Register<Hitbox>();
}

// The member order matters: res is bound from world, so world must be declared first. The
// constructor body runs after both exist and registers the components before a test can load a
// template.
class TemplateTest : public ::testing::Test {
protected:
    TemplateTest() {
        RegisterTestComponents(world);
        g_awakened = 0;
    }
    World world{DataOptions(kData)};
    Resources& res = world.resources();
    LogCapture log;
};
}  // namespace

TEST(ComponentRegistryTest, KnowsTheEngineComponentsAndRegisteredOnes) {
    ComponentRegistry registry;
    for (const char* name : {"SphereCollider", "BoxCollider", "Camera"}) {
        EXPECT_TRUE(registry.Has(name)) << name;
        auto c = registry.Create(name);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->TypeName(), name);
    }
    // A new registry does not know Turret. Create answers an unknown name with null, and
    // registering the type makes the same name work.
    EXPECT_FALSE(registry.Has("Turret"));
    EXPECT_EQ(registry.Create("Turret"), nullptr);
    registry.Register<Turret>();
    EXPECT_TRUE(dynamic_cast<Turret*>(registry.Create("Turret").get()));
}

TEST_F(TemplateTest, BuildsTheTreeWithFieldsAndReferences) {
    GameObject* t = res.LoadTemplate("Prefabs/Turret");
    ASSERT_TRUE(t);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(t->isTemplate());
    EXPECT_EQ(t->name(), "Turret");
    EXPECT_EQ(t->layer(), 28);
    EXPECT_EQ(t->transform().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(t->transform().localRotation() == Quat::Euler(0, 90, 0));
    EXPECT_EQ(t->transform().localScale(), (Vec3{2, 2, 2}));

    // Find takes a path of names separated by slashes. It also reaches Barrel, which is inactive.
    Transform* body = t->transform().Find("Body");
    Transform* barrel = t->transform().Find("Body/Barrel");
    ASSERT_TRUE(body && barrel);
    // The template mark must be on the descendants as well as on the root.
    EXPECT_TRUE(body->gameObject().isTemplate());
    EXPECT_TRUE(barrel->gameObject().isTemplate());
    EXPECT_FALSE(barrel->gameObject().activeSelf());
    EXPECT_EQ(barrel->localPosition(), (Vec3{0, 0, 1}));

    auto* turret = t->GetComponent<Turret>();
    auto* hitbox = body->gameObject().GetComponent<Hitbox>();
    ASSERT_TRUE(turret && hitbox);
    EXPECT_FLOAT_EQ(turret->range, 7.5f);
    EXPECT_EQ(turret->kind, Kind::Air);
    EXPECT_FLOAT_EQ(hitbox->radius, 0.8f);
    EXPECT_EQ(turret->barrel.Get(), &barrel->gameObject());  // "#id" to an object
    EXPECT_EQ(turret->hitbox.Get(), hitbox);                 // "#id" to the component of an object
    EXPECT_EQ(turret->self.Get(), turret);
    EXPECT_FALSE(turret->none);
    GameObject* shot = res.LoadTemplate("Prefabs/Shot");
    EXPECT_EQ(turret->shot.Get(), shot);  // "@Path": another template, cached
    ASSERT_TRUE(shot->GetComponent<SphereCollider>());
    EXPECT_FLOAT_EQ(shot->GetComponent<SphereCollider>()->radius, 0.25f);

    auto* box = t->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(box->size, (Vec3{1, 2, 1}));
    EXPECT_EQ(g_awakened, 0);  // templates never wake

    // A second load must return the object already built. An unchanged object count shows that no
    // spare copy was made on the way.
    size_t objects = world.objectCount();
    EXPECT_EQ(res.LoadTemplate("Prefabs/Turret"), t);
    EXPECT_EQ(world.objectCount(), objects);
}

TEST_F(TemplateTest, InstancesReferToTheirOwnParts) {
    GameObject* t = res.LoadTemplate("Prefabs/Turret");
    ASSERT_TRUE(t);
    // Copying must redirect references that point inside the template's tree to the matching parts
    // of the copy. Otherwise the copy's turret would steer the template's barrel.
    GameObject* copy = world.Instantiate(*t);
    auto* turret = copy->GetComponent<Turret>();
    ASSERT_TRUE(turret);
    EXPECT_EQ(turret->barrel.Get(), &copy->transform().Find("Body/Barrel")->gameObject());
    EXPECT_EQ(turret->hitbox.Get(),
              copy->transform().Find("Body")->gameObject().GetComponent<Hitbox>());
    EXPECT_EQ(turret->self.Get(), turret);
    EXPECT_EQ(turret->shot.Get(), res.LoadTemplate("Prefabs/Shot"));  // outside the tree: kept
    // The fixture set the counter to 0 and loading the template left it there, so the 1 comes from
    // the copy's single Hitbox on Body. It wakes during Instantiate, with no frame run.
    EXPECT_EQ(g_awakened, 1);
}

TEST_F(TemplateTest, TemplatesMayReferToEachOther) {
    // LoopA's shot leads to LoopB and LoopB's shot leads back. The way back has to end at the same
    // LoopA object, not at a second build of it, which would never finish.
    GameObject* a = res.LoadTemplate("Prefabs/LoopA");
    ASSERT_TRUE(a);
    GameObject* b = res.LoadTemplate("Prefabs/LoopB");
    ASSERT_TRUE(b);
    EXPECT_EQ(a->GetComponent<Turret>()->shot.Get(), b);
    EXPECT_EQ(b->GetComponent<Turret>()->shot.Get(), a);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TemplateTest, CodeBuiltTemplatesServeByPath) {
    GameObject* coded = world.CreateTemplate("Coded");
    coded->AddComponent<Hitbox>()->radius = 3;
    // From here the path stands for this very object, and TemplatePath gives the reverse lookup
    // from object to path.
    res.RegisterTemplate("Prefabs/Coded", coded);
    EXPECT_EQ(res.LoadTemplate("Prefabs/Coded"), coded);
    EXPECT_EQ(res.TemplatePath(coded), "Prefabs/Coded");

    // ReadRecord fills a component that was never attached to an object. The record names only
    // shot and still reads successfully, so fields left out are no error.
    Turret turret;
    ASSERT_TRUE(res.ReadRecord(Json::parse(R"({"shot": "@Prefabs/Coded"})"), turret, "inline"));
    EXPECT_EQ(turret.shot.Get(), coded);
}

// Each case loads one bad file in a fresh World and checks for a null result, a single error line
// with the file and the place in it, and no objects left behind.
TEST(TemplateErrorsTest, EachBadContentGivesOneLineAndLeavesNothing) {
    struct Case {
        std::string json;
        // Only the start of the logged line. Text after it, such as the rest of the parser's
        // message, is not compared.
        const char* line;
    };
    // The limit is 100 levels, so the 101st bracket, at column 101, is the first one refused. The
    // huge depth also shows that reading stops there instead of recursing through 100000 levels.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The prefix is 14 characters long and already opens two levels, the object and its list. The
    // 99th bracket of deep is therefore level 101, at column 14 + 99 = 113.
    const std::string deepTree = R"({"children": [)" + deep + "]}";
    // 17 << 20 is 17825792 characters, above the limit of 16777216 bytes, so the file is turned
    // down by size before any parsing.
    const std::string huge = R"({"name": ")" + std::string(17 << 20, 'x') + "\"}";
    const Case cases[] = {
        {deep, "Prefabs/Bad.json: nested deeper than 100 levels (line 1, column 101)"},
        {deepTree, "Prefabs/Bad.json: nested deeper than 100 levels (line 1, column 113)"},
        {huge, "Resources: Prefabs/Bad.json: larger than 16777216 bytes; not read"},
        {R"({"children": [{"components": [{"type": "Laser"}]}]})",
         R"(Prefabs/Bad.json: children[0].components[0].type: unknown component type "Laser")"},
        {R"({"components": [{"radius": 1}]})",
         "Prefabs/Bad.json: components[0].type: expected a component"},
        {R"({"components": [{"type": "Hitbox", "radius": 1, "radios": 2}]})",
         "Prefabs/Bad.json: components[0].radios: unknown field (known: enabled, radius)"},
        {R"({"components": [{"type": "Hitbox", "radius": "big"}]})",
         R"(Prefabs/Bad.json: components[0].radius: expected a number, got "big")"},
        {R"({"components": [{"type": "Hitbox", "enabled": "no"}]})",
         R"(Prefabs/Bad.json: components[0].enabled: expected true or false, got "no")"},
        {R"({"nmae": "x"})", "Prefabs/Bad.json: nmae: unknown field (known: name, id, layer,"},
        {R"({"children": [{"position": [1, "a", 3]}]})",
         "Prefabs/Bad.json: children[0].position: expected [x, y, z]"},
        {R"({"components": [{"type": "Turret", "barrel": "#nope"}]})",
         R"(Prefabs/Bad.json: components[0].barrel: no object with id "nope" in this file)"},
        {R"({"id": "a", "children": [{"id": "a"}]})",
         R"(Prefabs/Bad.json: children[0].id: the id "a" is used twice)"},
        {R"({"id": "r", "components": [{"type": "Turret", "hitbox": "#r"}]})",
         "Prefabs/Bad.json: components[0].hitbox: expected a reference to Hitbox"},
        {R"({"components": [{"type": "Turret", "shot": "@Prefabs/Nowhere"}]})",
         "Prefabs/Bad.json: components[0].shot: no template file Prefabs/Nowhere.json"},
        // A broken template referred to names its own file and place.
        {R"({"components": [{"type": "Turret", "shot": "@Prefabs/Worse"}]})",
         R"(Prefabs/Worse.json: components[0].range: expected a number, got "far")"},
        {R"({"layer": 40})", "Prefabs/Bad.json: layer: expected a layer from 0 to 31, got 40"},
        {R"({"name": "x",)", "Prefabs/Bad.json: not valid JSON: parse error at line 1"},
        {R"({"children": {}})", "Prefabs/Bad.json: children: expected a list of child objects"},
        {R"({"children": [3]})", "Prefabs/Bad.json: children[0]: expected an object {...}, got 3"},
        {R"({"components": [{"type": "Hitbox"}, "Hitbox"]})",
         "Prefabs/Bad.json: components[1].type: expected a component"},
    };
    for (const Case& c : cases) {
        // The trace is cut to 80 characters because some cases are many thousands or millions of
        // characters long.
        SCOPED_TRACE(c.json.substr(0, 80));
        // The folder path is the same in every round, so Bad.json is rewritten with new text each
        // time and an outdated parse would show up as the wrong error line.
        TempData data;
        data.Write("Prefabs/Bad.json", c.json);
        // Written for every case, though a single case refers to it. It does no harm while nothing
        // loads it.
        data.Write("Prefabs/Worse.json", R"({"components": [{"type": "Turret", "range": "far"}]})");
        World world{DataOptions(data.path())};
        RegisterTestComponents(world);
        LogCapture log;
        EXPECT_EQ(world.resources().LoadTemplate("Prefabs/Bad"), nullptr);
        // An assertion rather than an expectation, because the next lines index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Lines()[0].text.starts_with(c.line)) << log.Lines()[0].text;
        // Parts built before the error was met must be gone at once, without a frame. The last
        // case, for example, has a valid Hitbox before the bad entry.
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

// Worlds of one process share the parsed form of a file while its text stays the same; a file
// rewritten with other text of the same size, at once, reads as its new text.
TEST(DocumentCacheTest, WorldsShareAFileParsedOnceUntilItsTextChanges) {
    TempData data;
    data.Write("DB/Numbers.json", R"({"value": 1})");
    World first{DataOptions(data.path())};
    World second{DataOptions(data.path())};
    const Json* a = first.resources().LoadJson("DB/Numbers");
    const Json* b = second.resources().LoadJson("DB/Numbers");
    ASSERT_NE(a, nullptr);
    // Equal addresses, not just equal values, show that both Worlds use one parsed document.
    EXPECT_EQ(a, b);
    // Both texts are 12 characters long and are written moments apart, so neither the size nor a
    // coarse file time can reveal the change.
    data.Write("DB/Numbers.json", R"({"value": 2})");
    World third{DataOptions(data.path())};
    const Json* c = third.resources().LoadJson("DB/Numbers");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->at("value"), 2);
    EXPECT_EQ(a->at("value"), 1) << "a World keeps the document it read";
    EXPECT_EQ(first.resources().LoadJson("DB/Numbers"), a);

    // The text is cut off after the key. A new World is needed to see it, since the earlier ones
    // keep the documents they have read.
    data.Write("DB/Numbers.json", R"({"value": )");
    World fourth{DataOptions(data.path())};
    LogCapture log;
    EXPECT_EQ(fourth.resources().LoadJson("DB/Numbers"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "not valid JSON"), 1);
}

TEST(SceneTreeTest, BuildTreeMakesActiveSceneObjects) {
    World world{DataOptions(kData)};
    RegisterTestComponents(world);
    // This test does not use the TemplateTest fixture, so it resets the counter itself.
    g_awakened = 0;
    Json tree = Json::parse(R"({"name": "Live", "components": [{"type": "Hitbox", "radius": 2}],
                                "children": [{"name": "Off", "active": false,
                                              "components": [{"type": "Hitbox"}]}]})");
    // The last argument, false, asks for live objects instead of a template. They wake within this
    // call, before any frame.
    GameObject* live = world.resources().BuildTree(tree, "inline", false);
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->isTemplate());
    EXPECT_TRUE(live->activeInHierarchy());
    EXPECT_FALSE(live->transform().Find("Off")->gameObject().activeSelf());
    EXPECT_EQ(g_awakened, 1);  // the inactive child waits
    EXPECT_EQ(world.Find("Live"), live);
}
