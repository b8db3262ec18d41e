// Paths crossing build platforms: routes across, towers cutting them, the creeps' re-routing
// and the build check.
#include <gtest/gtest.h>

#include <memory>

#include "path_scene.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace game {
namespace {

using engine::Vec3;
using testing::ExpectNear;
using testing::FakeCreep;

// P: a plain point, a corridor platform of five nodes in the middle, a plain point.
class PlatformSection : public testing::PathScene {
protected:
    // Order matters: the platform object must exist to be named as a waypoint, and Path::Init goes
    // last because it builds the sections from the finished waypoint list. The corridor's nodes 0
    // to 4 stand at x = -2 to 2, so P runs 4 up to the platform, 4 across it and 4 beyond.
    void SetUp() override {
        platform = Corridor("corridor", {0, 0, 0});
        p = MakePath("P", {Vec3{-6, 0, 0}, &platform->gameObject(), Vec3{6, 0, 0}});
        Path::Init(world);
    }
    BuildPlatform* platform = nullptr;
    Path* p = nullptr;
};

TEST_F(PlatformSection, CrossingFollowsTheNodeRoute) {
    WPSection* sec = p->GetWpSec(1);
    ASSERT_TRUE(sec->isPlatform);
    EXPECT_TRUE(platform->walkable);
    EXPECT_EQ(sec->entryNodeID, 0);
    EXPECT_EQ(sec->exitNodeID, 4);
    EXPECT_EQ(sec->wpList.size(), 5u);
    ASSERT_EQ(platform->GetPathList().size(), 1u);
    EXPECT_FLOAT_EQ(p->cachedDistance, 4 + 4 + 4);
    EXPECT_FLOAT_EQ(p->cachedDistanceBypass, 4 + 4);
    auto fly = p->GetWP(1, true);
    ASSERT_EQ(fly.size(), 2u);
    ExpectNear(fly[0], {-2, 0, 0});
    ExpectNear(fly[1], {2, 0, 0});

    auto all = p->GetAllWaypointList();
    ASSERT_EQ(all.size(), 8u);
    ExpectNear(all[0], {-6, 0, 0});
    ExpectNear(all[1], {-2, 0, 0});
    ExpectNear(all[6], {2, 0, 0});
    ExpectNear(all[7], {6, 0, 0});
}

TEST_F(PlatformSection, ATowerCuttingTheOnlyRouteIsRefused) {
    EXPECT_FALSE(platform->CheckForNode(2));
    EXPECT_FALSE(p->CheckForNode(platform, 2));
}

TEST_F(PlatformSection, EntryAndExitNodesAreNeverBuildable) {
    WPSection* sec = p->GetWpSec(1);
    EXPECT_FALSE(sec->CheckForNode(sec->entryNodeID));
    EXPECT_FALSE(sec->CheckForNode(sec->exitNodeID));
    EXPECT_FALSE(platform->CheckForNode(0));
    EXPECT_FALSE(platform->CheckForNode(4));
}

TEST_F(PlatformSection, ACutSectionBlocksThePathAndTurnsCreepsBack) {
    // The arguments are section index, position, current target and previous target. The tower
    // goes on node 2 at x = 0, so the first two creeps have it ahead of them and the last two have
    // it behind.
    FakeCreep before(0, {-5, 0, 0}, {-2, 0, 0}, {-6, 0, 0});
    FakeCreep onNear(1, {-1.2f, 0, 0}, {-1, 0, 0}, {-2, 0, 0});  // short of the tower
    FakeCreep onFar(1, {1.6f, 0, 0}, {2, 0, 0}, {1, 0, 0});      // past it
    FakeCreep after(2, {5, 0, 0}, {6, 0, 0}, {2, 0, 0});
    for (FakeCreep* c : {&before, &onNear, &onFar, &after}) p->OnCreepEnter(c);

    testing::Tower* tower = TowerAt(platform, 2);
    EXPECT_EQ(p->GetWpSec(1)->wpList.size(), 5u) << "re-routing waits a frame";
    EXPECT_TRUE(p->blockedSec.empty());
    Frames();
    EXPECT_TRUE(p->GetWpSec(1)->wpList.empty());
    EXPECT_EQ(p->blockedSec, std::vector<int>{1});
    EXPECT_TRUE(p->IsSecBlocked(1));
    EXPECT_FALSE(p->hasValidDestination);
    EXPECT_EQ(p->cachedDistToEnd, Path::kInfinity);
    EXPECT_EQ(before.reversed, 1);
    EXPECT_EQ(onNear.reversed, 1);
    EXPECT_EQ(onFar.reversed, 0);
    EXPECT_EQ(after.reversed, 0);

    platform->RemoveTower(2, true);
    Frames();
    EXPECT_TRUE(p->blockedSec.empty());
    EXPECT_TRUE(p->hasValidDestination);
    EXPECT_FLOAT_EQ(p->cachedDistToEnd, 12);
    // Both creeps on the platform take a new route. The counts run over the whole test, so 1
    // covers the cut and the removal together. The creep still short of the platform needs none.
    EXPECT_EQ(onNear.replanned, 1);
    EXPECT_EQ(onFar.replanned, 1);
    EXPECT_EQ(before.replanned, 0);
    (void)tower;
}

TEST_F(PlatformSection, ACrossingCutBeforeThePathsAreBuiltIsBlockedFromTheStart) {
    BuildPlatform* cut = Corridor("cut", {0, 0, 10});
    // The node is shut directly, with no tower and no re-route request, so the search inside
    // Path::Init has to find the gap itself. Init has already run once in SetUp, and this second
    // run must leave P open.
    cut->GetNode(2)->walkable = false;
    Path* q = MakePath("Q", {Vec3{-6, 0, 10}, &cut->gameObject(), Vec3{6, 0, 10}});
    Path::Init(world);
    EXPECT_TRUE(q->GetWpSec(1)->wpList.empty());
    EXPECT_TRUE(q->IsSecBlocked(1));
    EXPECT_FALSE(q->hasValidDestination);
    EXPECT_EQ(q->cachedDistToEnd, Path::kInfinity);
    EXPECT_FALSE(p->IsBlocked());
}

TEST_F(PlatformSection, ATowerOffTheRouteLeavesTheSectionAlone) {
    // A side node beside the corridor that no route uses.
    NodeGraph g = platform->GetNodeGraph();
    // The new node's ID equals its index in the graph, and the link is written on both ends, with
    // the neighbour and cost lists kept the same length. The edited copy takes effect when
    // OverrideNodeGraph hands it back.
    g.emplace_back(5, Vec3{0, 0, 1});
    g[2].neighbourNode.push_back(5);
    g[2].neighbourCost.push_back(1);
    g[5].SetNeighbour({2}, {1});
    platform->OverrideNodeGraph(g);
    FakeCreep on(1, {-1.2f, 0, 0}, {-1, 0, 0}, {-2, 0, 0});
    p->OnCreepEnter(&on);
    EXPECT_TRUE(platform->CheckForNode(5));
    TowerAt(platform, 5);
    Frames();
    EXPECT_EQ(on.replanned, 0);
    EXPECT_FALSE(p->IsBlocked());
}

TEST_F(PlatformSection, ACreepsNodeIsTheCloserOfItsTargetsTiesToTheCurrentOne) {
    WPSection* sec = p->GetWpSec(1);
    // The two nodes stand at x = -2 and -1. From -1.9 the distances are 0.1 and 0.9, giving node
    // 0; from -1.1 they are reversed, giving node 1; from -1.5 both are 0.5 and the current target
    // wins.
    struct Case {
        float x;
        int node;
    } cases[] = {{-1.9f, 0}, {-1.1f, 1}, {-1.5f, 1}};  // last target node 0, current node 1
    for (auto c : cases) {
        FakeCreep creep(1, {c.x, 0, 0}, {-1, 0, 0}, {-2, 0, 0});
        EXPECT_EQ(sec->GetUnitNearestNodeID(creep), c.node) << c.x;
    }
    FakeCreep creep(1, {-1.1f, 0, 0}, {-1, 0, 0}, {-2, 0, 0});
    EXPECT_TRUE(sec->HasExitPath(creep, 2)) << "back to the entry is still open";
    // Here false heads for the entry and -1 shuts no extra node, so the route is nodes 1 and 0. In
    // the next check true heads for the exit with node 2 treated as shut, and nothing leads from
    // node 1 to node 4.
    EXPECT_EQ(sec->GetPathForUnit(creep, false, -1).size(), 2u);
    EXPECT_TRUE(sec->GetPathForUnit(creep, true, 2).empty());
}

TEST_F(PlatformSection, CreepsLeavingThePathAreForgotten) {
    FakeCreep c(1, {}, {}, {});
    p->OnCreepEnter(&c);
    // Entering twice must not list the creep twice, or a single exit would leave a stale pointer
    // behind.
    p->OnCreepEnter(&c);
    EXPECT_EQ(p->GetCreepOnPath().size(), 1u);
    p->OnCreepExit(&c);
    EXPECT_FALSE(p->HasCreep());
}

// Many creeps leave (the list closes up its gaps on the way) and some come back: the path
// holds the rest in the order they entered, each once.
TEST_F(PlatformSection, CreepsOnThePathKeepTheOrderTheyEnteredIn) {
    std::vector<std::unique_ptr<FakeCreep>> creeps;
    for (int i = 0; i < 50; ++i) {
        creeps.push_back(std::make_unique<FakeCreep>(1, Vec3{}, Vec3{}, Vec3{}));
        p->OnCreepEnter(creeps.back().get());
    }
    std::vector<PathWalker*> expected;
    for (int i = 0; i < 50; ++i) {
        if (i % 5 == 2)
            expected.push_back(creeps[size_t(i)].get());
        else
            p->OnCreepExit(creeps[size_t(i)].get());
    }
    EXPECT_EQ(p->GetCreepOnPath(), expected);
    // Taking 9 before 0 shows that a returning creep joins at the end in order of arrival and does
    // not regain its old place.
    for (int i : {9, 0}) {
        p->OnCreepEnter(creeps[size_t(i)].get());
        expected.push_back(creeps[size_t(i)].get());
    }
    p->OnCreepEnter(creeps[2].get());  // already on it
    p->OnCreepExit(creeps[1].get());   // already gone
    EXPECT_EQ(p->GetCreepOnPath(), expected);
}

// S forks into X (crossing a corridor) and Y (plain, longer).
class PlatformAlternative : public testing::PathScene {
protected:
    // From the end of S the way by X is 2 + 12 = 14 and by Y it is 2 + 6 + 14 = 22, so X is
    // preferred while its corridor is open. nextPath has to be filled before Init, which derives
    // the routes from it.
    void SetUp() override {
        platform = Corridor("corridor", {0, 0, 0});
        s = MakePath("S", {Vec3{-10, 0, 0}, Vec3{-8, 0, 0}});
        x = MakePath("X", {Vec3{-6, 0, 0}, &platform->gameObject(), Vec3{6, 0, 0}});
        y = MakePath("Y", {Vec3{-8, 0, 2}, Vec3{-8, 0, 8}, Vec3{6, 0, 8}});
        s->nextPath = {x, y};
        Path::Init(world);
    }
    BuildPlatform* platform = nullptr;
    Path *s = nullptr, *x = nullptr, *y = nullptr;
};

TEST_F(PlatformAlternative, CuttingABranchWithAnotherWayRoundIsAllowed) {
    EXPECT_EQ(s->GetNextShortestPath(), x);
    // The path answers for itself alone, while the platform also looks for another way round. X
    // would be cut but S still leads to Y, so the platform allows what the path refuses.
    EXPECT_FALSE(x->CheckForNode(platform, 2));
    EXPECT_TRUE(Path::HasAlternatePath(x, {x}));
    EXPECT_TRUE(platform->CheckForNode(2));
    EXPECT_FALSE(platform->CheckForNode(0)) << "the entry node stays refused";

    TowerAt(platform, 2);
    Frames();
    EXPECT_TRUE(x->IsBlocked());
    EXPECT_EQ(s->GetNextShortestPath(), y);
    EXPECT_TRUE(s->hasValidDestination);
}

TEST_F(PlatformAlternative, CreepsTrappedBetweenTwoCutsRefuseTheSecondCut) {
    // X2 crosses two corridors in a row; the first is already cut.
    BuildPlatform* first = Corridor("first", {0, 0, 20});
    BuildPlatform* second = Corridor("second", {10, 0, 20});
    Path* s2 = MakePath("S2", {Vec3{-10, 0, 20}, Vec3{-8, 0, 20}});
    // Sections are numbered by waypoint: 1 is the first corridor, 2 the point between the two, 3
    // the second corridor and 4 the last point.
    Path* x2 = MakePath("X2", {Vec3{-6, 0, 20}, &first->gameObject(), Vec3{5, 0, 20},
                               &second->gameObject(), Vec3{16, 0, 20}});
    Path* y2 = MakePath("Y2", {Vec3{-8, 0, 22}, Vec3{16, 0, 22}});
    s2->nextPath = {x2, y2};
    Path::Init(world);
    TowerAt(first, 2);
    Frames();
    ASSERT_EQ(x2->blockedSec, std::vector<int>{1});

    EXPECT_TRUE(second->CheckForNode(2)) << "nobody on X2 yet";
    // Section 2 lies between the cuts: the way back is shut already, the way forward would be, and
    // Y2 cannot be reached from there.
    FakeCreep between(2, {5, 0, 20}, {5, 0, 20}, {2, 0, 20});
    x2->OnCreepEnter(&between);
    EXPECT_FALSE(second->CheckForNode(2)) << "the creep between the cuts could not get out";
    between.section = 4;  // past the second platform
    EXPECT_TRUE(second->CheckForNode(2));
}

// A ends in a T-shaped platform that forks into B (north, shorter) and C (south).
class ForkingEnd : public testing::PathScene {
protected:
    // Nodes 0 to 2 form the stem, with the junction at 2; 3 and 4 lead north, 5 and 6 south.
    // Either exit is 4 away from its next path, and B is 10 long against 20 for C.
    void SetUp() override {
        platform = Platform(
            "tee", {0, 0, 0},
            {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, -1}, {0, 0, -2}},
            {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {2, 5}, {5, 6}});
        a = MakePath("A", {Vec3{-6, 0, 0}, &platform->gameObject()});
        b = MakePath("B", {Vec3{0, 0, 6}, Vec3{0, 0, 16}});
        c = MakePath("C", {Vec3{0, 0, -6}, Vec3{0, 0, -26}});
        a->nextPath = {b, c};
        Path::Init(world);
    }
    BuildPlatform* platform = nullptr;
    Path *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(ForkingEnd, OneRoutePerExit) {
    ASSERT_TRUE(a->HasBranchingPlatformEnd());
    WPSection* sec = a->GetWpSec(1);
    EXPECT_TRUE(sec->wpList.empty());
    EXPECT_EQ(sec->exitNodeIDList, (std::vector<int>{4, 6}));
    // A forking end leaves wpList empty and keeps one route per entry of nextPath in wpListList,
    // in the same order: index 0 leaves at node 4 for B, index 1 at node 6 for C.
    ASSERT_EQ(sec->wpListList.size(), 2u);
    EXPECT_EQ(sec->wpListList[0].size(), 5u);
    ASSERT_EQ(a->cachedDistList.size(), 2u);
    EXPECT_FLOAT_EQ(a->cachedDistList[0], 4 + 4);
    EXPECT_FLOAT_EQ(a->cachedDistance, 4) << "the forking crossing is counted per exit only";
    EXPECT_EQ(a->GetNextShortestPath(), b);
    ExpectNear(a->GetLastWP(1), {0, 0, -2});
    // By B it is 8 to the north exit, 4 across the gap and 10 along B, which makes 22. By C it
    // would be 8 + 4 + 20 = 32.
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 8 + 4 + 10);
    ExpectNear(a->GetWP(1, false).back(), {0, 0, 2});
}

TEST_F(ForkingEnd, CuttingOneExitBlocksThatEntryAndCreepsOnThePlatformReplan) {
    EXPECT_TRUE(platform->CheckForNode(3)) << "the other exit stays open";
    EXPECT_FALSE(platform->CheckForNode(2)) << "the junction cuts both";
    EXPECT_FALSE(platform->CheckForNode(1));
    EXPECT_TRUE(platform->CheckForNode(4)) << "an exit node of a fork only shuts its branch";

    FakeCreep crossing(1, {-0.5f, 0, 0}, {0, 0, 0}, {-1, 0, 0});
    FakeCreep approaching(0, {-5, 0, 0}, {-2, 0, 0}, {-6, 0, 0});
    a->OnCreepEnter(&crossing);
    a->OnCreepEnter(&approaching);
    TowerAt(platform, 3);
    Frames();
    // The cut is recorded on B, as an entry closed from A. A itself stays open because the south
    // exit can still be reached.
    EXPECT_TRUE(b->IsEntryBlocked(a));
    EXPECT_FALSE(c->IsEntryBlocked(a));
    EXPECT_FALSE(a->IsBlocked());
    EXPECT_EQ(a->GetNextShortestPath(), c);
    EXPECT_GE(crossing.replanned, 1);
    EXPECT_EQ(approaching.replanned, 0);
    EXPECT_EQ(crossing.reversed, 0);
    ExpectNear(a->GetWP(1, false).back(), {0, 0, -2});
    auto route = a->GetWpSec(1)->GetPathForUnit(crossing, true, -1);
    ASSERT_FALSE(route.empty());
    // At x = -0.5 the creep is equally far from nodes 1 and 2, so its route starts at node 2, its
    // current target, and runs through 5 to 6.
    ExpectNear(route.front(), {0, 0, 0});
    ExpectNear(route.back(), {0, 0, -2});
}

// A forks into M, which ends in a forking platform (into X and Y), and N. Counting M's
// length twice would make the longer N look shorter.
TEST_F(ForkingEnd, APathWithAForkingEndCountsOnceInARoute) {
    BuildPlatform* tee =
        Platform("tee2", {0, 0, 40},
                 {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, -1}, {0, 0, -2}},
                 {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {2, 5}, {5, 6}});
    Path* s = MakePath("S", {Vec3{-20, 0, 40}, Vec3{-10, 0, 40}});
    Path* m = MakePath("M", {Vec3{-9, 0, 40}, &tee->gameObject()});
    Path* x = MakePath("X", {Vec3{0, 0, 46}, Vec3{0, 0, 47}});
    Path* y = MakePath("Y", {Vec3{0, 0, 34}, Vec3{0, 0, 33}});
    Path* n = MakePath("N", {Vec3{-10, 0, 41}, Vec3{-10, 0, 61}});
    m->nextPath = {x, y};
    s->nextPath = {m, n};
    Path::Init(world);
    ASSERT_TRUE(m->HasBranchingPlatformEnd());
    EXPECT_FLOAT_EQ(m->GetDistance(false, 0), 7 + 4);
    // S-M-X: 1 + 11 + 4 + 1 = 17 (28 if M counted twice); S-N: 1 + 20 = 21.
    EXPECT_EQ(s->GetNextShortestPath(), m);
    EXPECT_FLOAT_EQ(s->cachedDistToEnd, 10 + 17);
}

// ---- terrain fitting ----

class TerrainFit : public testing::PathScene {};

TEST_F(TerrainFit, StepsFollowTheGroundAndLandOnTheNextWaypoint) {
    engine::GameObject* ground = world.CreateObject("ground");
    ground->SetLayer(31);
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {40, 1, 40};  // top at y = 0
    engine::GameObject* hill = world.CreateObject("hill");
    hill->transform().SetPosition({0.5f, 0, 0});
    // The hill spans x = 0.4 to 0.6, so of the steps at 0.25, 0.5, 0.75 and 1 just the second one
    // lands on it.
    hill->AddComponent<engine::BoxCollider>()->size = {0.2f, 1, 1};  // top at y = 0.5

    BuildPlatform* platform = Corridor("corridor", {8, 0, 0});
    Path* p =
        MakePath("P", {Vec3{0, 0, 0}, Vec3{1, 0, 0}, &platform->gameObject(), Vec3{14, 0, 0}});
    // The fitting happens inside Init and rebuilds the waypoint list, so both settings have to be
    // in place before it.
    p->fitPathToTerrain = true;
    p->fitPath_heightOffset = 0.1f;
    Path::Init(world);

    // wp0, four steps over the 1.0 segment, then the platform and the waypoint after it kept
    // as they are (a segment touching a platform is not fitted).
    ASSERT_EQ(p->waypointTList.size(), 7u);
    std::vector<std::string> names;
    for (auto& w : p->waypointTList) names.push_back(w->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"wp0", "wp1", "wp2", "wp3", "wp4", "corridor", "P_wp3"}));
    ExpectNear(p->waypointTList[0]->transform().position(), {0, 0, 0});
    // Fitted points sit at ground height plus the offset: 0 + 0.1 on the flat and 0.5 + 0.1 on the
    // hill. The first waypoint stays where it was, without the offset.
    ExpectNear(p->waypointTList[1]->transform().position(), {0.25f, 0.1f, 0});
    ExpectNear(p->waypointTList[2]->transform().position(), {0.5f, 0.6f, 0});  // over the hill
    ExpectNear(p->waypointTList[4]->transform().position(), {1, 0.1f, 0});
    EXPECT_EQ(p->waypointTList[6]->transform().parent(), &p->transform());
    // One waypoint became four, which moves the platform from index 2 to 5.
    EXPECT_TRUE(p->GetWpSec(5)->isPlatform);
}

}  // namespace
}  // namespace game
