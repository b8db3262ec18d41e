/*
 * Checks how coroutine routines started on a component advance, wait and end. Host's routines
 * write to its log at chosen points, while the tests drive time by calling world.Frame and then
 * compare the log. StartRoutine runs a routine up to its first wait, and later progress comes from
 * frames. A routine also depends on its owner: deactivating or destroying the object ends it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

using namespace engine;

namespace {
struct Host : ComponentOf<Host> {
    std::vector<std::string> log;
    Routine Child() {
        log.push_back("child begin");
        co_await WaitFrames(2);
        log.push_back("child end");
    }
    Routine Parent() {
        log.push_back("parent begin");
        // Awaiting a child runs it at once up to its own first wait, so both begin lines appear
        // during StartRoutine.
        co_await Child();
        log.push_back("parent end");
    }
    Routine Timed(float s, bool real) {
        if (real)
            co_await WaitRealSeconds(s);
        else
            co_await WaitSeconds(s);
        log.push_back("woke");
    }
    bool flag = false;
    Routine Until() {
        // The condition reads the flag through this, so the Host must outlive the wait.
        co_await WaitUntil([this] { return flag; });
        log.push_back("flag");
    }
    // Has no end of its own; it waits before its first tick, so starting it logs nothing.
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
};

// world is declared before host because host's initializer uses it.
struct RoutineTest : ::testing::Test {
    World world;
    Host* host = world.CreateObject("host")->AddComponent<Host>();
};
}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitAndNestsChildren) {
    host->StartRoutine(host->Parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent begin", "child begin"}));
    world.Frame(0.01f);
    EXPECT_EQ(host->log.size(), 2u);
    world.Frame(0.01f);
    EXPECT_EQ(host->log.back(), "child end");
    // The child ends in the second frame, and the parent resumes one frame later.
    world.Frame(0.01f);
    EXPECT_EQ(host->log.back(), "parent end");
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheScaleRealTimeWaitsDoNot) {
    world.SetTimeScale(0.f);
    host->StartRoutine(host->Timed(0.5f, false));
    host->StartRoutine(host->Timed(0.5f, true));
    // 60 frames of 1/60 are one real second, but no game time at scale 0.
    for (int i = 0; i < 60; ++i) world.Frame(1.f / 60.f);
    EXPECT_EQ(host->log, std::vector<std::string>{"woke"}) << "only the real-time wait is over";
    world.SetTimeScale(1.f);
    // Half a second is 30 frames; one more allows for rounding.
    for (int i = 0; i < 31; ++i) world.Frame(1.f / 60.f);
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(RoutineTest, StopsWhenOwnerIsDeactivatedOrDestroyed) {
    host->StartRoutine(host->Forever());
    world.Frame(0.01f);
    EXPECT_EQ(host->log.size(), 1u);
    host->gameObject().SetActive(false);
    world.Frame(0.01f);
    host->gameObject().SetActive(true);
    world.Frame(0.01f);
    EXPECT_EQ(host->log.size(), 1u) << "deactivation stops routines for good";
    // The first routine is dead, so destruction needs a new one to act on.
    host->StartRoutine(host->Forever());
    world.Destroy(&host->gameObject());
    world.Frame(0.01f);
    world.Frame(0.01f);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndStopByHandle) {
    host->StartRoutine(host->Until());
    RoutineHandle h = host->StartRoutine(host->Forever());
    world.Frame(0.01f);
    // Stopping by handle leaves the other routine waiting, so no second tick precedes "flag".
    host->StopRoutine(h);
    host->flag = true;
    world.Frame(0.01f);
    world.Frame(0.01f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick", "flag"}));
}

TEST_F(RoutineTest, RefusedOnInactiveOwner) {
    host->gameObject().SetActive(false);
    EXPECT_FALSE(host->StartRoutine(host->Forever()));
    EXPECT_EQ(world.routineCount(), 0u);
}
