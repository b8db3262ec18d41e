// Plain paths: distances, forks, ties, reachability and the mended cycle fault.
#include <gtest/gtest.h>

#include "path_scene.h"
#include "platform/log.h"

namespace game {
namespace {

using engine::Vec3;
using testing::ExpectNear;

class PathRoutes : public testing::PathScene {};

TEST_F(PathRoutes, StraightPathDistances) {
    Path* a = MakePath("A", {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{20, 0, 0}});
    Path::Init(world);
    EXPECT_FLOAT_EQ(a->cachedDistance, 20);
    EXPECT_FLOAT_EQ(a->cachedDistanceBypass, 20);
    EXPECT_FLOAT_EQ(a->GetDistance(), 20);
    EXPECT_FLOAT_EQ(a->GetDistanceToEnd(), 20);
    ExpectNear(a->GetSpawnPoint(), {0, 0, 0});
    EXPECT_TRUE(a->IsStart());
    EXPECT_TRUE(a->IsEnd());
    EXPECT_EQ(a->GetWPCount(), 3);
    ASSERT_EQ(Path::GetCompletePathList().size(), 1u);
    ASSERT_EQ(Path::GetAllStartingPath().size(), 1u);
    EXPECT_EQ(Path::GetAllStartingPath()[0].Get(), a);

    // Plain sections follow their waypoint when it moves.
    a->waypointTList[2]->transform().SetPosition({20, 0, 5});
    ExpectNear(a->GetWP(2, false).at(0), {20, 0, 5});
    // Passing true measures the moved waypoints afresh: the last leg now runs 10 in x and 5 in z,
    // so its length is the root of 100 + 25.
    EXPECT_FLOAT_EQ(a->GetDistance(true), 10 + std::sqrt(125.f));
}

// A forks into B (30 long) and C (10 long), both starting 1 from A's end.
class PathFork : public testing::PathScene {
protected:
    // The gap between two paths counts as distance: by C the way is 10 + 1 + 10 = 21, by B it is
    // 10 + 1 + 30 = 41.
    void SetUp() override {
        a = MakePath("A", {Vec3{0, 0, 0}, Vec3{10, 0, 0}});
        b = MakePath("B", {Vec3{11, 0, 0}, Vec3{41, 0, 0}});
        c = MakePath("C", {Vec3{10, 0, 1}, Vec3{10, 0, 11}});
        a->nextPath = {b, c};
        Path::Init(world);
    }
    Path *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(PathFork, WalkersAndFliersTakeTheShorterBranch) {
    EXPECT_EQ(Path::GetNextShortestPath(a, false), c);
    EXPECT_EQ(a->GetNextShortestPath(), c);
    EXPECT_EQ(a->GetNextShortestPathFlying(), c);
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 21);
    EXPECT_FLOAT_EQ(b->cachedDistToEnd, 30);
    EXPECT_EQ(Path::GetCompletePathList().size(), 2u);
    auto starts = Path::GetAllStartingPath();  // once per route
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].Get(), a);
    EXPECT_EQ(starts[1].Get(), a);
}

TEST_F(PathFork, ABlockedBranchStopsWalkersButNotFliers) {
    // Blocking a section just records it; the choice of branch follows at the two updates. The one
    // for walkers skips C and yields 41 by B, while the one for fliers pays no heed to blocks and
    // stays with C.
    c->AddBlockSec(0);
    Path::UpdateDistToEndOnAllPath();
    Path::UpdateBypassRouteOnAllPath();
    EXPECT_EQ(a->GetNextShortestPath(), b);
    EXPECT_EQ(a->GetNextShortestPathFlying(), c);
    EXPECT_FALSE(c->hasValidDestination);
    EXPECT_TRUE(a->hasValidDestination);
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 41);
    EXPECT_EQ(c->cachedDistToEnd, Path::kInfinity);

    // A blocked entry from A counts like a blocked branch for walkers.
    c->RemoveBlockSec(0);
    // C itself is open again here and just the way in from A is shut, which is also how a cut exit
    // of a forking platform is recorded.
    c->AddBlockedEntry(a);
    EXPECT_TRUE(c->IsEntryBlocked(a));
    Path::UpdateDistToEndOnAllPath();
    EXPECT_EQ(a->GetNextShortestPath(), b);

    // Both branches shut: no choice is left and the fork has no destination.
    b->AddBlockSec(1);
    c->AddBlockSec(1);
    Path::UpdateDistToEndOnAllPath();
    EXPECT_EQ(a->nextShortestIdx, -1);
    EXPECT_EQ(a->GetNextShortestPath(), nullptr);
    EXPECT_FALSE(a->hasValidDestination);
    EXPECT_EQ(a->cachedDistToEnd, Path::kInfinity);
}

TEST_F(PathFork, AlternatePathsAndStartingPaths) {
    // The question is whether a route remains that avoids the given path and the excluded ones.
    // Both routes begin with A, so without it nothing is left. Without C the route A, B remains,
    // until B is excluded as well.
    EXPECT_FALSE(Path::HasAlternatePath(a));
    EXPECT_TRUE(Path::HasAlternatePath(c));
    EXPECT_FALSE(Path::HasAlternatePath(c, {b}));
    std::vector<Path*> starts;
    Path::GetAllStartingPathOfPath(*c, starts);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], a);
    EXPECT_TRUE(Path::HasValidDestination(a, {c}));
    EXPECT_FALSE(Path::HasValidDestination(a, {b, c}));
}

TEST_F(PathRoutes, EqualRoutesGoToTheOneEnumeratedFirst) {
    // Both ways are 10 + 1 + 10 = 21, so the order in nextPath decides and the chosen index is 0
    // in both passes.
    for (bool swap : {false, true}) {
        Path* a = MakePath("A", {Vec3{0, 0, 0}, Vec3{10, 0, 0}});
        Path* b = MakePath("B", {Vec3{11, 0, 0}, Vec3{21, 0, 0}});
        Path* c = MakePath("C", {Vec3{10, 0, 1}, Vec3{10, 0, 11}});
        a->nextPath =
            swap ? std::vector<engine::Ref<Path>>{c, b} : std::vector<engine::Ref<Path>>{b, c};
        Path::Init(world);
        EXPECT_EQ(a->GetNextShortestPath(), swap ? c : b);
        EXPECT_EQ(a->nextShortestIdx, 0);
        // Destroyed at once, since no frame runs between the passes and the second Init must not
        // find the first set of paths.
        for (Path* p : {a, b, c}) world.DestroyImmediate(&p->gameObject());
    }
}

TEST_F(PathRoutes, MergesListEveryStartOnce) {
    Path* s1 = MakePath("S1", {Vec3{0, 0, 0}, Vec3{5, 0, 0}});
    Path* s2 = MakePath("S2", {Vec3{0, 0, 9}, Vec3{5, 0, 9}});
    Path* m = MakePath("M", {Vec3{6, 0, 4}, Vec3{12, 0, 4}});
    Path* end = MakePath("E", {Vec3{13, 0, 4}, Vec3{20, 0, 4}});
    s1->nextPath = {m};
    s2->nextPath = {m};
    m->nextPath = {end};
    Path::Init(world);
    ASSERT_EQ(m->prevPath.size(), 2u);
    EXPECT_EQ(m->blockedEntryPoint.size(), 2u);
    std::vector<Path*> starts;
    Path::GetAllStartingPathOfPath(*end, starts);
    EXPECT_EQ(starts, (std::vector<Path*>{s1, s2}));
    EXPECT_TRUE(Path::HasAlternatePath(m) == false);
}

TEST_F(PathRoutes, DistancesRefreshInOneUpdateWhenABlockIsLifted) {
    Path* a = MakePath("A", {Vec3{0, 0, 0}, Vec3{10, 0, 0}});
    Path* b = MakePath("B", {Vec3{10, 0, 0}, Vec3{20, 0, 0}});
    a->nextPath = {b};
    Path::Init(world);
    b->AddBlockSec(0);
    // One update has to settle both paths: A's distance depends on B's flag, so B must be worked
    // out first, or A would lag one update behind.
    Path::UpdateDistToEndOnAllPath();
    EXPECT_EQ(a->cachedDistToEnd, Path::kInfinity);
    b->RemoveBlockSec(0);
    Path::UpdateDistToEndOnAllPath();
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 20) << "A reads B's fresh flag, not last update's";
}

TEST_F(PathRoutes, LoopPathsAreEnds) {
    Path* a = MakePath("A", {Vec3{0, 0, 0}, Vec3{10, 0, 0}});
    Path* loop = MakePath("L", {Vec3{10, 0, 0}, Vec3{10, 0, 10}, Vec3{0, 0, 10}});
    loop->loop = true;
    loop->nextPath = {a};  // ignored for routing on a loop
    a->nextPath = {loop};
    Path::Init(world);
    EXPECT_TRUE(loop->IsEnd());
    // The link from the loop back to A makes neither a cycle nor a predecessor, so A remains a
    // start.
    EXPECT_TRUE(a->IsStart());
    ASSERT_EQ(Path::GetCompletePathList().size(), 1u);
    EXPECT_EQ(Path::GetCompletePathList()[0].size(), 2u);
    // This is 10 along A and 10 + 10 along L; the leg that would close the loop is not counted.
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 30);
}

TEST_F(PathRoutes, DynamicOffsetIsClampedToTheGrid) {
    BuildingLinks::gridSize = [] { return 2.f; };
    Path* a = MakePath("A", {Vec3{0, 0, 0}, Vec3{10, 0, 0}});
    Path* b = MakePath("B", {Vec3{0, 0, 5}, Vec3{10, 0, 5}});
    a->dynamicOffset = 1.5f;
    b->dynamicOffset = 0.5f;
    Path::Init(world);
    // With a grid of 2 the limit comes to 0.9, just under half a cell; 0.5 is within it and stays.
    EXPECT_FLOAT_EQ(a->dynamicOffset, 0.9f);
    EXPECT_FLOAT_EQ(b->dynamicOffset, 0.5f);
}

TEST_F(PathRoutes, NullWaypointsAndNextPathsAreDropped) {
    Path* a = MakePath("A", {Vec3{0, 0, 0}, Vec3{5, 0, 0}, Vec3{10, 0, 0}});
    Path* b = MakePath("B", {Vec3{10, 0, 0}, Vec3{20, 0, 0}});
    // Init drops the nulls before it measures anything, so the waypoint count returns to 3 and B
    // moves to index 0 of nextPath.
    a->waypointTList.insert(a->waypointTList.begin() + 1, nullptr);
    a->nextPath = {nullptr, b, nullptr};
    Path::Init(world);
    EXPECT_EQ(a->GetWPCount(), 3);
    ASSERT_EQ(a->nextPath.size(), 1u);
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 20);
}

// ---- the mended fault: cycles through nextPath ----

TEST_F(PathRoutes, ACycleThroughNextPathIsBrokenWithAnError) {
    Path* s = MakePath("S", {Vec3{0, 0, 0}, Vec3{10, 0, 0}});
    Path* a = MakePath("A", {Vec3{10, 0, 0}, Vec3{20, 0, 0}});
    Path* b = MakePath("B", {Vec3{20, 0, 0}, Vec3{30, 0, 0}});
    // S leads into A, A into B and B back into A. Init cuts the link that closes the ring, from B
    // to A, and leaves the way in from S.
    s->nextPath = {a};
    a->nextPath = {b};
    b->nextPath = {a};
    engine::LogCapture log;
    Path::Init(world);  // terminates
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "'B' leads back into 'A'"), 1);
    EXPECT_TRUE(b->nextPath.empty());
    // The cut link must vanish from A's side too, or A would still hold B as a previous path with
    // an entry slot of its own.
    ASSERT_EQ(a->prevPath.size(), 1u);
    EXPECT_EQ(a->prevPath[0].Get(), s);
    EXPECT_EQ(a->blockedEntryPoint.size(), 1u);
    ASSERT_EQ(Path::GetCompletePathList().size(), 1u);
    EXPECT_EQ(Path::GetCompletePathList()[0].size(), 3u);
    EXPECT_TRUE(s->hasValidDestination);
    EXPECT_FLOAT_EQ(s->cachedDistToEnd, 30);
    EXPECT_TRUE(Path::HasAlternatePath(b) == false);
}

TEST_F(PathRoutes, SelfLinksAndStartlessCyclesAreBrokenToo) {
    Path* self = MakePath("Self", {Vec3{0, 0, 0}, Vec3{10, 0, 0}});
    self->nextPath = {self};
    // X and Y lead into each other, so before the cut neither is a start, and a search that sets
    // out from starts would never meet them. The ring is opened at Y, which leaves X as the start
    // and Y as the end.
    Path* x = MakePath("X", {Vec3{0, 0, 5}, Vec3{10, 0, 5}});
    Path* y = MakePath("Y", {Vec3{10, 0, 5}, Vec3{20, 0, 5}});
    x->nextPath = {y};
    y->nextPath = {x};
    engine::LogCapture log;
    Path::Init(world);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Self' leads back into 'Self'"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Y' leads back into 'X'"), 1);
    EXPECT_TRUE(self->IsStart());
    EXPECT_TRUE(self->IsEnd());
    EXPECT_TRUE(x->IsStart());
    EXPECT_TRUE(y->IsEnd());
    // The two routes are Self alone, and X followed by Y.
    EXPECT_EQ(Path::GetCompletePathList().size(), 2u);
}

}  // namespace
}  // namespace game
