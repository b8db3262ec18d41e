// The order of life-cycle calls, recorded by a probe component on one small shared tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

using namespace engine;

namespace {
// Where the probes write their calls. It is global because copies made by Instantiate have no
// other way to reach the running test's list.
std::vector<std::string>* g_calls = nullptr;

// Records each life-cycle call as "tag:Call", so that a test can compare the whole order across
// several objects as one list.
class Probe : public ComponentOf<Probe> {
public:
    std::string tag;
    Ref<GameObject> other;
    Ref<Probe> otherProbe;
    explicit Probe(std::string t = {}) : tag(std::move(t)) {
        // Asks for all three kinds of tick; the local components further down ask only for the one
        // they need.
        SetTicks(kTickUpdate | kTickFixedUpdate | kTickLateUpdate);
    }
    // Instantiate is expected to carry these fields into a copy, and to redirect the two
    // references when they point inside the copied tree.
    void Fields(FieldVisitor& v) override {
        v("tag", tag);
        v("other", other);
        v("otherProbe", otherProbe);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Log("Quit"); }

private:
    void Log(const char* what) {
        // Null once TearDown has run, so calls made while the fixture's world is being destroyed
        // are dropped.
        if (g_calls) g_calls->push_back(tag + ":" + what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    // Hands over the recorded calls and leaves the list empty, so each check sees only what
    // happened since the last Take().
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
    World world;
};

Probe* AddProbe(GameObject* o, std::string tag) {
    return o->AddComponent<Probe>(std::move(tag));
}
}  // namespace

TEST_F(LifecycleTest, FirstFrameOrder) {
    GameObject* root = world.CreateObject("root");
    // Switched off before the probes are added: on an active object a component would wake as soon
    // as it is added. The child is inactive through its parent.
    root->SetActive(false);
    GameObject* child = world.CreateObject("child", &root->transform());
    AddProbe(root, "r");
    AddProbe(child, "c");
    EXPECT_TRUE(Take().empty()) << "nothing wakes on an inactive object";
    root->SetActive(true);
    // Waking goes parent first, and each component gets Awake and OnEnable together before the
    // next one is touched.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:Awake", "r:OnEnable", "c:Awake", "c:OnEnable"}));
    // 0.02 s is exactly one fixed step. Each stage runs through all components before the next
    // begins, so both have started before either ticks.
    world.Frame(0.02f);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"r:Start", "c:Start", "r:FixedUpdate", "c:FixedUpdate",
                                        "r:Update", "c:Update", "r:LateUpdate", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, DisableAndDestroyGoChildrenFirst) {
    GameObject* root = world.CreateObject("root");
    GameObject* child = world.CreateObject("child", &root->transform());
    AddProbe(root, "r");
    AddProbe(child, "c");
    // Gets Start out of the way; a frame of zero length makes no fixed step.
    world.Frame(0.f);
    Take();
    root->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:OnDisable", "r:OnDisable"}));
    root->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:OnEnable", "c:OnEnable"})) << "Awake runs once";
    world.Destroy(root);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    world.Frame(0.f);
    auto c = Take();
    // Only the last four calls count, so ticks run earlier in the frame do not matter. Both probes
    // are disabled before either is destroyed, children first each time.
    std::vector<std::string> tail(c.end() - 4, c.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"c:OnDisable", "r:OnDisable", "c:OnDestroy",
                                              "r:OnDestroy"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoTicksAndStartsWhenEnabled) {
    GameObject* o = world.CreateObject("o");
    Probe* p = AddProbe(o, "p");
    // Disabled after Awake but before its first frame, so Start is still owed. It comes in the
    // first frame after enabling, ahead of the ticks, and Awake is not repeated.
    p->SetEnabled(false);
    Take();
    world.Frame(0.02f);
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:OnEnable", "p:Start", "p:FixedUpdate",
                                                "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, AppPauseAndQuitReachLiveComponents) {
    GameObject* o = world.CreateObject("o");
    AddProbe(o, "p");
    Take();
    world.ApplicationPause(true);
    world.ApplicationPause(false);
    world.ApplicationQuit();
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:Pause", "p:Resume", "p:Quit"}));
    EXPECT_TRUE(world.isQuitting());
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsGoneThroughEveryHandle) {
    GameObject* o = world.CreateObject("o");
    Probe* p = AddProbe(o, "p");
    Ref<GameObject> ro(o);
    Ref<Probe> rp(p);
    Ref<Component> rc(p);
    world.Destroy(o, 0.5f);
    // The delay of 0.5 s falls between the two runs: 0.4 s is too short and 0.4 + 0.2 = 0.6 s is
    // past it. After that only the handles are read; the raw pointers must not be used.
    world.RunFor(0.4);
    EXPECT_TRUE(ro && rp && rc) << "alive until the delay runs out";
    world.RunFor(0.2);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_EQ(ro.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
    GameObject* o = world.CreateObject("o");
    Probe* p = AddProbe(o, "p");
    world.Destroy(p);
    // Hidden from lookup at once, though the removal itself is only checked after the frame; the
    // object outlives its component.
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr) << "a component being destroyed is not found";
    world.Frame(0.f);
    EXPECT_EQ(o->components().size(), 0u);
    EXPECT_EQ(world.Find("o"), o);
}

TEST_F(LifecycleTest, InstantiateCopiesTreeAndRemapsInternalReferences) {
    GameObject* outside = world.CreateObject("outside");
    GameObject* tmpl = world.CreateTemplate("tmpl");
    GameObject* part = world.CreateObject("part", &tmpl->transform());
    // The position and layer are set to unusual values so that a copy can be told from a freshly
    // made object.
    part->transform().SetLocalPosition({1, 2, 3});
    part->SetLayer(27);
    Probe* rootProbe = AddProbe(tmpl, "t");
    Probe* partProbe = AddProbe(part, "tp");
    // Two references inside the template's tree and one to an object outside it, because a copy
    // has to treat them differently.
    rootProbe->other = part;
    rootProbe->otherProbe = partProbe;
    partProbe->other = outside;
    EXPECT_TRUE(Take().empty()) << "templates never wake";

    GameObject* copy = world.Instantiate(*tmpl);
    ASSERT_NE(copy, tmpl);
    EXPECT_TRUE(copy->activeInHierarchy());
    Transform* copiedPart = copy->transform().Find("part");
    ASSERT_NE(copiedPart, nullptr);
    EXPECT_EQ(copiedPart->localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(copiedPart->gameObject().layer(), 27);
    Probe* cp = copy->GetComponent<Probe>();
    // Pointing at the template's own part here would let a copy change the template, and through
    // it every later copy.
    EXPECT_EQ(cp->other.Get(), &copiedPart->gameObject())
        << "inside reference points into the copy";
    EXPECT_EQ(cp->otherProbe.Get(), copiedPart->gameObject().GetComponent<Probe>());
    EXPECT_EQ(copiedPart->gameObject().GetComponent<Probe>()->other.Get(), outside)
        << "outside reference stays";
    EXPECT_EQ(rootProbe->other.Get(), part) << "the template is untouched";
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"t:Awake", "t:OnEnable", "tp:Awake", "tp:OnEnable"}));
    // Four probes exist, but the two belonging to the template are left out of the search.
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 2u)
        << "template probes are not in the scene";
}

TEST_F(LifecycleTest, ChangesDuringAStepWaitForTheNextStep) {
    // A component that adds another during Update: the new one starts and ticks next frame.
    struct Spawner : ComponentOf<Spawner> {
        Spawner() { SetTicks(kTickUpdate); }
        void Update() override {
            // Without this flag a new object would be made in each frame.
            if (!done) {
                done = true;
                AddProbe(world().CreateObject("late"), "n");
            }
        }
        bool done = false;
    };
    world.CreateObject("s")->AddComponent<Spawner>();
    world.Frame(0.f);
    // Made during Update, the probe wakes at once but gets neither Start nor LateUpdate in the
    // same frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"n:Awake", "n:OnEnable"}));
    world.Frame(0.f);
    auto c = Take();
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.front(), "n:Start");
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    struct Counter : ComponentOf<Counter> {
        Counter() { SetTicks(kTickFixedUpdate); }
        void FixedUpdate() override {
            ++steps;
            // During a fixed step deltaTime reads as the fixed length, not the frame's, so code
            // shared with Update can use it in both places.
            EXPECT_FLOAT_EQ(world().time().deltaTime, world().time().fixedDeltaTime);
        }
        int steps = 0;
    };
    auto* c = world.CreateObject("c")->AddComponent<Counter>();
    world.Frame(0.1f);
    // Steps follow scaled time at 0.02 s each: 0.1 / 0.02 = 5. At double speed the same frame is
    // worth 0.2 s, ten more steps, 15 in all; at scale 0 none are added.
    EXPECT_EQ(c->steps, 5);
    world.SetTimeScale(2.f);
    world.Frame(0.1f);
    EXPECT_EQ(c->steps, 15);
    world.SetTimeScale(0.f);
    world.Frame(0.1f);
    EXPECT_EQ(c->steps, 15);
    EXPECT_NEAR(world.time().unscaledTime, 0.3, 1e-6);
    // Both clocks end at 0.3 by different sums: unscaled 0.1 + 0.1 + 0.1, scaled 0.1 + 0.2 + 0.
    EXPECT_NEAR(world.time().time, 0.3, 1e-6);
    EXPECT_EQ(world.time().frameCount, 3);
}
