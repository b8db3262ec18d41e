// The world's object lists under many removals: whatever goes, and however it goes (at the end
// of the frame, one by one at once, with a whole subtree), the objects left are updated, found
// and listed in the order they were made, and counted right. And components that come, go or
// are switched during a step start and tick when they always did.
#include "platform/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {
std::vector<std::string>* g_ticks = nullptr;

// Notes its object's name every frame, so the order of updates can be read back.
struct Marker : ComponentOf<Marker> {
    Marker() { SetTicks(kTickUpdate | kTickFixedUpdate); }
    void FixedUpdate() override { Note("F"); }
    void Update() override { Note("U"); }
    void Note(const char* what) {
        if (g_ticks) g_ticks->push_back(gameObject().name() + what);
    }
};

struct RemovalCase {
    const char* name;
    int count;
    // Which of the objects (by creation index) go in each round, and whether at once.
    std::vector<std::function<bool(int)>> rounds;
    bool immediate;
};

class WorldRemovalTest : public ::testing::TestWithParam<RemovalCase> {
protected:
    void SetUp() override { g_ticks = &ticks; }
    void TearDown() override { g_ticks = nullptr; }
    std::vector<std::string> ticks;
};

TEST_P(WorldRemovalTest, SurvivorsKeepTheirOrderForUpdatesSearchesAndCounts) {
    const RemovalCase& c = GetParam();
    World world;
    std::vector<GameObject*> made;
    std::vector<bool> alive(size_t(c.count), true);
    for (int i = 0; i < c.count; ++i) {
        GameObject* o = world.CreateObject("o" + std::to_string(i));
        o->AddComponent<Marker>();
        world.CreateObject("part", &o->transform());  // each goes with a child
        made.push_back(o);
    }
    // Two objects share a name: Find returns the earlier one while it lives.
    made.back()->SetName("o0");
    world.Frame(0.f);
    for (size_t round = 0; round < c.rounds.size(); ++round) {
        for (int i = 0; i < c.count; ++i) {
            if (!alive[size_t(i)] || !c.rounds[round](i)) continue;
            alive[size_t(i)] = false;
            if (c.immediate)
                world.DestroyImmediate(made[size_t(i)]);
            else
                world.Destroy(made[size_t(i)]);
        }
        world.Frame(0.f);

        std::vector<std::string> expectedNames, rootNames, foundNames;
        for (int i = 0; i < c.count; ++i)
            if (alive[size_t(i)]) expectedNames.push_back(made[size_t(i)]->name());
        for (GameObject* root : world.SceneRoots()) rootNames.push_back(root->name());
        for (Marker* m : world.FindObjectsOfType<Marker>())
            foundNames.push_back(m->gameObject().name());
        EXPECT_EQ(rootNames, expectedNames) << "round " << round;
        EXPECT_EQ(foundNames, expectedNames) << "round " << round;
        EXPECT_EQ(world.objectCount(), 2 * expectedNames.size()) << "round " << round;

        ticks.clear();
        world.Frame(world.time().fixedDeltaTime);
        std::vector<std::string> expectedTicks;
        for (const char* what : {"F", "U"})
            for (const std::string& n : expectedNames) expectedTicks.push_back(n + what);
        EXPECT_EQ(ticks, expectedTicks) << "round " << round;

        GameObject* first = alive[0] ? made[0] : alive.back() ? made.back() : nullptr;
        EXPECT_EQ(world.Find("o0"), first) << "round " << round;
    }
}

bool Every(int i, int n, int offset) {
    return i % n == offset;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WorldRemovalTest,
    ::testing::Values(
        RemovalCase{"front_half_then_rest",
                    40,
                    {[](int i) { return i < 20; }, [](int) { return true; }},
                    false},
        RemovalCase{"back_to_front",
                    40,
                    {[](int i) { return i >= 30; }, [](int i) { return i >= 10; }},
                    false},
        RemovalCase{"scattered_rounds",
                    60,
                    {[](int i) { return Every(i, 3, 1); }, [](int i) { return Every(i, 5, 0); },
                     [](int i) { return Every(i, 2, 0); }, [](int i) { return i > 1; }},
                    false},
        RemovalCase{"few_gaps_kept_open",
                    40,
                    {[](int i) { return i == 7; }, [](int i) { return i == 8; }},
                    false},
        RemovalCase{"immediate_scattered",
                    60,
                    {[](int i) { return Every(i, 4, 3); }, [](int i) { return Every(i, 3, 0); },
                     [](int i) { return i < 50; }},
                    true},
        RemovalCase{"immediate_all_but_last", 30, {[](int i) { return i < 29; }}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Children of one node leaving in any order, by removal or by moving away: the ones left keep
// their order, their indices and their count, and a child put back goes last.
TEST(WorldRemoval, ChildrenLeavingKeepSiblingOrderAndIndices) {
    World world;
    GameObject* holder = world.CreateObject("holder");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 12; ++i)
        kids.push_back(world.CreateObject("k" + std::to_string(i), &holder->transform()));
    auto names = [&] {
        std::string out;
        for (int i = 0; i < holder->transform().childCount(); ++i) {
            Transform* t = holder->transform().GetChild(i);
            EXPECT_EQ(t->GetSiblingIndex(), i);
            out += t->gameObject().name() + " ";
        }
        return out;
    };
    world.Destroy(kids[3]);
    world.Destroy(kids[0]);
    world.Frame(0.f);
    kids[5]->transform().SetParent(nullptr);
    EXPECT_EQ(holder->transform().childCount(), 9);
    EXPECT_EQ(names(), "k1 k2 k4 k6 k7 k8 k9 k10 k11 ");
    world.DestroyImmediate(kids[11]);
    world.DestroyImmediate(kids[7]);
    kids[5]->transform().SetParent(&holder->transform());
    EXPECT_EQ(names(), "k1 k2 k4 k6 k8 k9 k10 k5 ");
    kids[9]->transform().SetAsFirstSibling();
    world.Destroy(kids[4]);
    world.Frame(0.f);
    EXPECT_EQ(names(), "k9 k1 k2 k6 k8 k10 k5 ");
    EXPECT_EQ(holder->transform().Find("k10"), &kids[10]->transform());
    EXPECT_EQ(holder->transform().Find("k4"), nullptr);
    for (GameObject* k : {kids[1], kids[2], kids[6], kids[8], kids[9]}) world.Destroy(k);
    world.Frame(0.f);
    EXPECT_EQ(names(), "k10 k5 ");
    world.DestroyImmediate(holder);
    EXPECT_EQ(world.objectCount(), 0u);
}

// The order of calls when components are switched on, added, destroyed or deactivated by
// another one's FixedUpdate, in a frame with two fixed steps: a change waits for the next pass
// of the list it touches, and Start runs before the first tick after it.
TEST(WorldDispatch, ChangesDuringAStepTakeEffectWhereTheyAlwaysDid) {
    std::vector<std::string> calls;
    struct Probe : ComponentOf<Probe> {
        std::vector<std::string>* calls = nullptr;
        std::string tag;
        Probe() { SetTicks(kTickFixedUpdate | kTickUpdate); }
        void Start() override { calls->push_back(tag + ":Start"); }
        void FixedUpdate() override { calls->push_back(tag + ":F"); }
        void Update() override { calls->push_back(tag + ":U"); }
        void OnEnable() override { calls->push_back(tag + ":OnEnable"); }
        void OnDisable() override { calls->push_back(tag + ":OnDisable"); }
    };
    struct Driver : ComponentOf<Driver> {
        std::function<void()> onFirstStep;
        Driver() { SetTicks(kTickFixedUpdate); }
        void FixedUpdate() override {
            if (onFirstStep) std::exchange(onFirstStep, nullptr)();
        }
    };
    World world;
    auto probe = [&](const char* name, bool enabled = true) {
        GameObject* o = world.CreateObject(name);
        o->SetActive(false);
        Probe* p = o->AddComponent<Probe>();
        p->calls = &calls;
        p->tag = name;
        p->SetEnabled(enabled);
        o->SetActive(true);
        return p;
    };
    Driver* driver = world.CreateObject("driver")->AddComponent<Driver>();
    Probe* switched = probe("switched", false);
    Probe* doomed = probe("doomed");
    Probe* hidden = probe("hidden");
    world.Frame(0.f);
    calls.clear();
    Probe* added = nullptr;
    driver->onFirstStep = [&] {
        switched->SetEnabled(true);
        world.Destroy(doomed);
        hidden->gameObject().SetActive(false);
        GameObject* o = world.CreateObject("added");
        o->SetActive(false);
        added = o->AddComponent<Probe>();
        added->calls = &calls;
        added->tag = "added";
        o->SetActive(true);
    };
    world.Frame(2 * world.time().fixedDeltaTime);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "switched:OnEnable", "hidden:OnDisable", "added:OnEnable",  // step 1
                         "switched:Start", "added:Start",  // before the frame's updates
                         "switched:U", "added:U", "doomed:OnDisable"}))  // at the end of the frame
        << "no fixed step ticks what changed in the frame's fixed steps, nor what is going";
    calls.clear();
    world.Frame(world.time().fixedDeltaTime);
    EXPECT_EQ(calls, (std::vector<std::string>{"switched:F", "added:F", "switched:U", "added:U"}));
    EXPECT_EQ(world.FindObjectsOfType<Probe>(true), (std::vector<Probe*>{switched, hidden, added}));
}

// Stopping the routines of a component that has none is skipped; these are the cases where
// it must not be: routines started after others finished and were swept, routines started by
// a running routine, and routines started from another component's callback.
TEST(WorldRoutines, DeactivationStopsEveryRoutineOfTheObjectAfterOthersWereSwept) {
    struct Runner : ComponentOf<Runner> {
        int ticks = 0;
        Routine Short() { co_await NextFrame(); }
        Routine Forever() {
            for (;;) {
                co_await NextFrame();
                ++ticks;
            }
        }
        Routine Launcher() {
            co_await NextFrame();
            StartRoutine(Forever());
            co_await Forever();
        }
    };
    World world;
    Runner* a = world.CreateObject("a")->AddComponent<Runner>();
    Runner* b = world.CreateObject("b")->AddComponent<Runner>();
    a->StartRoutine(a->Short());
    a->StartRoutine(a->Short());
    b->StartRoutine(b->Short());
    world.Frame(0.01f);
    world.Frame(0.01f);
    EXPECT_EQ(world.routineCount(), 0u);
    a->StartRoutine(a->Launcher());
    b->StartRoutine(a->Forever());  // b's routine running a's code: it belongs to b
    world.Frame(0.01f);
    world.Frame(0.01f);
    EXPECT_EQ(world.routineCount(), 4u) << "launcher, its child, the one it started, b's";
    a->gameObject().SetActive(false);
    EXPECT_EQ(world.routineCount(), 1u);
    const int before = a->ticks;
    world.Frame(0.01f);
    EXPECT_EQ(a->ticks, before + 1) << "only b's routine still runs";
    b->gameObject().SetActive(false);
    EXPECT_EQ(world.routineCount(), 0u);
    a->gameObject().SetActive(true);
    a->StartRoutine(a->Forever());
    world.Destroy(a);
    world.Frame(0.01f);
    EXPECT_EQ(world.routineCount(), 0u);
}
}  // namespace
