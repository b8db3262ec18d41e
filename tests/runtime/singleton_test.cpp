// The singleton bases: where an instance comes from, duplicates, and which destructions end a
// manager for the rest of the run.
#include "runtime/singleton.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/world.h"

using namespace game;

namespace {

// Three empty or nearly empty managers, one per singleton base, are run through a real World to
// fix where Instance(world) takes its object from and what a destruction does to later calls. The
// fixture gives a test its own World and, on request, a template to build from. Tests place
// objects by hand or let Instance produce them, then end them through Destroy, a scene load or
// ApplicationQuit. Destroy just marks an object, so a Frame has to run before the effects of its
// removal can be checked.
class KeptManager : public engine::ComponentOf<KeptManager, SingletonMonoDontDestroy<KeptManager>> {
public:
    int value = 0;
};
class SceneManagerProbe
    : public engine::ComponentOf<SceneManagerProbe, SingletonMono<SceneManagerProbe>> {};
class PlainManager : public engine::ComponentOf<PlainManager, Singleton<PlainManager>> {};

class SingletonTest : public ::testing::Test {
protected:
    // The template "Managers/KeptManager", built here instead of read from a file.
    void RegisterTemplate(int value) {
        // The path given to the registration must be the one Instance looks up for this type. The
        // value marks the origin: a manager added by hand keeps 0, one built from the template
        // carries the number passed here.
        engine::GameObject* t = world.CreateTemplate("KeptManager");
        t->AddComponent<KeptManager>()->value = value;
        world.resources().RegisterTemplate("Managers/KeptManager", t);
    }
    engine::World world;
};

// ---- SingletonMonoDontDestroy ----

TEST_F(SingletonTest, SceneObjectsComeFirstAndNothingIsCreated) {
    RegisterTemplate(7);
    // With two placed managers, the one created first is the answer, and the registered template
    // is not used although it is available.
    auto* first = world.CreateObject("a")->AddComponent<KeptManager>();
    world.CreateObject("b")->AddComponent<KeptManager>();
    size_t objects = world.objectCount();
    EXPECT_EQ(KeptManager::Instance(world), first);
    EXPECT_EQ(KeptManager::Instance(world), first);
    EXPECT_LE(world.objectCount(), objects + 1);  // at most the hidden state marker
    EXPECT_EQ(world.FindObjectsOfType<KeptManager>().size(), 2u);
}

TEST_F(SingletonTest, BuiltFromTheTemplateWhenTheSceneHasNone) {
    RegisterTemplate(7);
    KeptManager* m = KeptManager::Instance(world);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->value, 7);
    EXPECT_EQ(m->gameObject().name(), "(singleton) KeptManager");
    EXPECT_EQ(KeptManager::Instance(world), m);
}

TEST_F(SingletonTest, NoTemplateGivesNothing) {
    engine::LogCapture log;
    // This base answers null when it has nothing to build from, where SingletonMono makes a bare
    // object, so callers must expect null.
    EXPECT_EQ(KeptManager::Instance(world), nullptr);
}

TEST_F(SingletonTest, DestroyingADuplicateLeavesTheInstance) {
    RegisterTemplate(1);
    KeptManager* live = KeptManager::Instance(world);
    auto* duplicate = world.CreateObject("dup")->AddComponent<KeptManager>();
    world.Destroy(&duplicate->gameObject());
    // The duplicate leaves during this frame. Its going must not be taken for the end of the live
    // manager, or IsQuitting would turn true and Instance would answer null.
    world.Frame(1.f / 60);
    EXPECT_FALSE(KeptManager::IsQuitting());
    EXPECT_EQ(KeptManager::Instance(world), live);
}

TEST_F(SingletonTest, AHandPlacedInstanceGoingWithItsSceneIsReplacedNotLost) {
    RegisterTemplate(3);
    auto* placed = world.CreateObject("placed")->AddComponent<KeptManager>();
    // This call makes the placed object the current instance, so the destruction below hits the
    // holder itself and not a mere duplicate.
    ASSERT_EQ(KeptManager::Instance(world), placed);
    world.Destroy(&placed->gameObject());
    world.Frame(1.f / 60);
    KeptManager* next = KeptManager::Instance(world);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->value, 3);  // now from the template
}

TEST_F(SingletonTest, DestroyingThePersistentInstanceEndsItForTheRun) {
    RegisterTemplate(1);
    // The instance comes from the template here, which is what separates this case from the
    // hand-placed one: losing it ends the type, and the template still registered does not bring
    // it back.
    KeptManager* live = KeptManager::Instance(world);
    world.Destroy(&live->gameObject());
    world.Frame(1.f / 60);
    EXPECT_TRUE(KeptManager::IsQuitting());
    EXPECT_EQ(KeptManager::Instance(world), nullptr);
}

TEST_F(SingletonTest, QuittingEndsItAndANewWorldStartsAfresh) {
    RegisterTemplate(1);
    ASSERT_NE(KeptManager::Instance(world), nullptr);
    world.ApplicationQuit();
    EXPECT_EQ(KeptManager::Instance(world), nullptr);

    // The world that quit is still alive as a fixture member, so the fresh start is owed to the
    // new World and not to the old one's destruction.
    engine::World next;
    auto* placed = next.CreateObject("m")->AddComponent<KeptManager>();
    EXPECT_EQ(KeptManager::Instance(next), placed);
}

// ---- SingletonMono ----

TEST_F(SingletonTest, MonoCreatesABareObjectNamedByItsType) {
    // IsNull asks without creating anything, so it must come before the first Instance call, which
    // makes the object.
    EXPECT_TRUE(SceneManagerProbe::IsNull());
    SceneManagerProbe* m = SceneManagerProbe::Instance(world);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), "SceneManagerProbe");
    EXPECT_FALSE(SceneManagerProbe::IsNull());
    EXPECT_EQ(SceneManagerProbe::Instance(world), m);
}

TEST_F(SingletonTest, ASecondMonoIsDestroyedAtOnce) {
    auto* first = world.CreateObject("first")->AddComponent<SceneManagerProbe>();
    auto* second = world.CreateObject("second")->AddComponent<SceneManagerProbe>();
    // The mark is set while the component is being added, but the object stays until the frame
    // ends; that is why the count of one is checked after Frame.
    EXPECT_TRUE(second->IsBeingDestroyed());
    EXPECT_EQ(SceneManagerProbe::Instance(world), first);
    world.Frame(1.f / 60);
    EXPECT_EQ(world.FindObjectsOfType<SceneManagerProbe>().size(), 1u);
    EXPECT_EQ(SceneManagerProbe::Instance(world), first);
}

// ---- Singleton ----

TEST_F(SingletonTest, SingletonIsCreatedKeptAndWarnsAfterQuit) {
    PlainManager* m = PlainManager::Instance(world);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), "PlainManager (Singleton)");

    auto* duplicate = world.CreateObject("dup")->AddComponent<PlainManager>();
    world.Destroy(&duplicate->gameObject());
    world.Frame(1.f / 60);
    EXPECT_EQ(PlainManager::Instance(world), m);

    world.ApplicationQuit();
    // The capture starts after the quit, so the count of one belongs to the single Instance call
    // below.
    engine::LogCapture log;
    EXPECT_EQ(PlainManager::Instance(world), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "[Singleton] Instance 'PlainManager' already destroyed. Returning null."),
              1);
}

}  // namespace

namespace {

TEST_F(SingletonTest, SceneLoadsKeepTheTemplateInstanceAndReplaceAHandPlacedOne) {
    RegisterTemplate(5);
    world.scenes().RegisterBuilder("Next", [](engine::World& w) {
        // Had the load not placed this manager, Instance would create one named "PlainManager
        // (Singleton)"; the object name checked at the end tells the two apart.
        w.CreateObject("placed in Next")->AddComponent<PlainManager>();
    });
    KeptManager* kept = KeptManager::Instance(world);
    auto* placedMono = world.CreateObject("mono")->AddComponent<SceneManagerProbe>();
    ASSERT_TRUE(world.scenes().LoadScene("Next"));
    // During the frame of the load the old scene is doomed but not yet gone.
    EXPECT_EQ(KeptManager::Instance(world), kept);
    // A doomed manager no longer counts as the instance, so another one is handed out before the
    // frame has removed the old one.
    EXPECT_NE(SceneManagerProbe::Instance(world), placedMono);
    world.Frame(1.f / 60);
    EXPECT_EQ(KeptManager::Instance(world), kept);
    EXPECT_FALSE(KeptManager::IsQuitting());
    EXPECT_EQ(PlainManager::Instance(world)->gameObject().name(), "placed in Next");
}

}  // namespace
