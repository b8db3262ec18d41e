// Scenes by name: data file and builder, replacement of the old scene, survivors, and the
// asynchronous load that completes over the following frames.
#include "platform/scene.h"

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"

using namespace engine;

namespace {
// The order of Awake and OnDestroy calls across all Probes. It is global so that entries outlast
// the components that wrote them.
std::vector<std::string> g_calls;

// Records its life, and in Awake whether its references were already filled.
class Probe : public ComponentOf<Probe> {
public:
    std::string tag;
    Ref<Probe> peer;
    std::function<void()> onUpdate;
    Probe() { SetTicks(kTickUpdate); }
    void Fields(FieldVisitor& v) override {
        v("tag", tag);
        v("peer", peer);
    }
    void Awake() override {
        // With a filled reference this gives "tower:Awake:peer=gate", and without one just
        // "title:Awake". The peer's tag must already be read by then, or the entry would end in an
        // empty name.
        g_calls.push_back(tag + ":Awake" + (peer ? ":peer=" + peer->tag : ""));
    }
    void OnDestroy() override { g_calls.push_back(tag + ":OnDestroy"); }
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

const std::string kData = std::string(RINGHOLD_TEST_FIXTURES) + "/data";

WorldOptions DataOptions(const std::string& dir) {
    WorldOptions options;
    options.dataDir = dir;
    return options;
}

class SceneTest : public ::testing::Test {
protected:
    // Probe must be registered before a scene file that names it is loaded. Clearing the list
    // drops entries left by the previous test's World.
    SceneTest() {
        world.registry().Register<Probe>();
        g_calls.clear();
    }
    // Root names in scene order. Inactive roots are included, while objects already marked for
    // destruction are not.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (GameObject* root : world.SceneRoots()) names.push_back(root->name());
        return names;
    }
    World world{DataOptions(kData)};
    SceneManager& scenes = world.scenes();
    LogCapture log;
};
}  // namespace

TEST_F(SceneTest, BuildsTheFileWithReferencesFilledBeforeAwake) {
    ASSERT_TRUE(scenes.LoadScene("Arena"));
    EXPECT_EQ(scenes.activeSceneName(), "Arena");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tower", "Gate", "Hidden"}));
    // "#id" across trees of one file; the inactive object does not wake.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"tower:Awake:peer=gate", "gate:Awake:peer=tower"}));
    EXPECT_EQ(world.Find("Gate")->transform().position(), (Vec3{5, 0, 0}));
    // World::Find passes over inactive objects, although Hidden is listed among the roots above.
    EXPECT_FALSE(world.Find("Hidden"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SceneTest, ReplacesTheSceneButKeepsSurvivors) {
    GameObject* keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    // A Ref turns empty once its object is gone, so it can be tested after the frame where a raw
    // pointer could not.
    Ref<GameObject> loose = world.CreateObject("Loose");
    ASSERT_TRUE(scenes.LoadScene("Arena"));
    Ref<GameObject> tower = world.Find("Tower");
    ASSERT_TRUE(tower);
    world.Frame(1.f / 60);
    EXPECT_FALSE(loose);

    ASSERT_TRUE(scenes.LoadScene("Menu"));
    EXPECT_TRUE(tower);  // deferred: gone at the end of the frame
    EXPECT_TRUE(tower->IsBeingDestroyed());
    // Tower still exists here but no longer counts as a scene root, so the new scene looks
    // complete before the frame has run.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Keeper", "Title"}));
    world.Frame(1.f / 60);
    EXPECT_FALSE(tower);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Keeper", "Title"}));
    EXPECT_EQ(world.Find("Keeper"), keeper);
}

TEST_F(SceneTest, BuilderRunsAfterTheFileAndAloneWhenNoFile) {
    std::vector<std::string> seen;
    // Arena has both a file and a builder. Finding Tower inside the builder shows that the file's
    // objects were made first.
    scenes.RegisterBuilder(
        "Arena", [&](World& w) { seen.push_back(w.Find("Tower") ? "tower there" : "no tower"); });
    scenes.RegisterBuilder(
        "Coded", [&](World& w) { w.CreateObject("Made")->AddComponent<Probe>()->tag = "made"; });
    ASSERT_TRUE(scenes.LoadScene("Arena"));
    EXPECT_EQ(seen, (std::vector<std::string>{"tower there"}));
    ASSERT_TRUE(scenes.LoadScene("Coded"));
    EXPECT_EQ(scenes.activeSceneName(), "Coded");
    // Nothing of Arena remains in the list, so a scene made by a builder alone also replaces the
    // old one.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Made"}));
}

TEST_F(SceneTest, UnknownOrBrokenScenesLeaveTheCurrentOne) {
    ASSERT_TRUE(scenes.LoadScene("Menu"));
    size_t objects = world.objectCount();

    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(
        log.Lines()[0].text,
        "SceneManager: no scene \"Nowhere\": neither a file Scenes/Nowhere.json nor a builder");
    // Cleared so that the next failure can again be checked as exactly one line.
    log.Clear();

    EXPECT_FALSE(scenes.LoadScene("Broken"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "Scenes/Broken.json: objects[1].components[0].tag: expected a text in quotes, got 5");

    // A frame passes before the counts, so removal that is put off to the end of a frame has
    // happened too.
    world.Frame(1.f / 60);
    EXPECT_EQ(scenes.activeSceneName(), "Menu");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Title"}));
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"title:Awake"}));  // nothing of Broken woke
}

TEST_F(SceneTest, AsyncLoadCompletesOverTheNextFramesOldSceneFirst) {
    ASSERT_TRUE(scenes.LoadScene("Menu"));
    Ref<GameObject> title = world.Find("Title");
    // Drops "title:Awake", so index 0 below is the first call caused by the asynchronous load.
    g_calls.clear();

    auto op = scenes.LoadSceneAsync("Arena");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(op->progress, 0.f);
    // The first frame brings progress to 0.9 and leaves Menu fully in place. The switch happens in
    // the second.
    world.Frame(1.f / 60);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_TRUE(title);
    EXPECT_EQ(scenes.activeSceneName(), "Menu");

    world.Frame(1.f / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_FALSE(title);
    EXPECT_EQ(scenes.activeSceneName(), "Arena");
    ASSERT_GE(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0], "title:OnDestroy");  // the old scene is gone before the new one wakes
    EXPECT_EQ(g_calls[1], "tower:Awake:peer=gate");

    // An unknown name fails at once, with isDone set as well as failed, so code that waits for
    // isDone does not wait forever.
    auto missing = scenes.LoadSceneAsync("Nowhere");
    EXPECT_TRUE(missing->isDone);
    EXPECT_TRUE(missing->failed);
}

TEST_F(SceneTest, LoadFromInsideADoomedComponentIsSafe) {
    ASSERT_TRUE(scenes.LoadScene("Menu"));
    Probe* title = world.Find("Title")->GetComponent<Probe>();
    int loads = 0;
    // Loads Arena from within Title's own Update, which dooms the object whose code is running.
    // The counter limits this to the first call.
    title->onUpdate = [&] {
        if (loads++ == 0) {
            EXPECT_TRUE(world.scenes().LoadScene("Arena"));
        }
        EXPECT_EQ(title->tag, "title");  // still alive for the rest of its call
    };
    world.Frame(1.f / 60);
    world.Frame(1.f / 60);
    // Title was removed at the end of the first frame, so the second frame did not update it
    // again.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tower", "Gate", "Hidden"}));
}
