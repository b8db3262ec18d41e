/*
 * Checks route finding on small hand-built graphs, where the expected routes, costs and node
 * counts can be worked out by hand. Most cases build a graph, run one AStar function with settings
 * from Plain or Diagonal, and compare the returned points through ExpectPoints. A search writes
 * into the graph it is given, so several cases also look at the nodes afterwards, for leftover
 * marks or for a temporary block that was not lifted. The later groups cover path smoothing, the
 * ring-shaped layout with its neighbour links, and the lookup of the node nearest to a position.
 */
#include "grid/astar.h"

#include <gtest/gtest.h>

#include <vector>

#include "graph_helpers.h"

namespace game {
namespace {

using engine::Vec3;
using testing::At;
using testing::Grid;

// The size check must come first because the loop indexes both lists by the length of got. A
// failed ASSERT here returns from this helper only; the calling test carries on.
void ExpectPoints(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-4f) << "point " << i;
    }
}

// List state and parent are search scratch kept in the nodes themselves, so both must be back at
// these values before the graph is used again. The scores are not checked.
void ExpectClean(const NodeGraph& g) {
    for (const NodeTD& n : g) {
        EXPECT_EQ(n.listState, NodeTD::_ListStateTD::Unassigned) << "node " << n.ID;
        EXPECT_EQ(n.parent, -1) << "node " << n.ID;
    }
}

SearchSettings Plain() {
    return SearchSettings{};
}
SearchSettings Diagonal() {
    SearchSettings s;
    s.diagonalNeighbour = true;
    return s;
}

// ---- search ----

TEST(AStarSearch, FindsTheRouteAndLeavesTheGraphClean) {
    NodeGraph g = Grid(5, 1);
    auto route = AStar::Search(0, 4, g, -1, false, Plain());
    ExpectPoints(route, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    ExpectClean(g);
}

TEST(AStarSearch, StartIsEndGivesTheOnePoint) {
    NodeGraph g = Grid(3, 1);
    ExpectPoints(AStar::Search(1, 1, g, -1, false, Plain()), {{1, 0, 0}});
}

TEST(AStarSearch, GoesAroundABlockedNodeAndFailsWhenCut) {
    NodeGraph g = Grid(3, 3);
    // A temporary block in the middle of the bottom row: the route climbs around it.
    auto around = AStar::Search(At(3, 0, 0), At(3, 2, 0), g, At(3, 1, 0), false, Plain());
    // The five points are (0,0), (0,1), (1,1), (2,1), (2,0), so index 2 is the middle of the
    // detour, at z = 1.
    ASSERT_EQ(around.size(), 5u);
    EXPECT_FLOAT_EQ(around[2].z, 1.f);
    EXPECT_TRUE(g[At(3, 1, 0)].walkable) << "the temporary block is lifted";

    NodeGraph line = Grid(3, 1);
    EXPECT_TRUE(AStar::Search(0, 2, line, 1, false, Plain()).empty());
    // The block must be lifted on the failing path too, not only when a route is found.
    EXPECT_TRUE(line[1].walkable);
    ExpectClean(line);
}

TEST(AStarSearch, TemporaryBlockKeepsANodeThatWasAlreadyUnwalkable) {
    NodeGraph g = Grid(3, 1);
    g[1].walkable = false;
    AStar::Search(0, 2, g, 1, false, Plain());
    // Lifting the block has to put back the earlier value; simply setting walkable to true would
    // open a node that was closed before the search.
    EXPECT_FALSE(g[1].walkable);
}

TEST(AStarSearch, BlockedStartReturnsEmptyWithoutTouchingTheGraph) {
    NodeGraph g = Grid(3, 1);
    g[0].walkable = false;
    g[2].scoreG = 42;  // untouched scratch stays as it was
    EXPECT_TRUE(AStar::Search(0, 2, g, -1, false, Plain()).empty());
    EXPECT_FLOAT_EQ(g[2].scoreG, 42.f);
}

TEST(AStarSearch, OutOfRangeNodesGiveEmptyRoutes) {
    NodeGraph g = Grid(2, 1);
    EXPECT_TRUE(AStar::Search(-1, 1, g, -1, false, Plain()).empty());
    // Two nodes have IDs 0 and 1, so 2 is the first ID past the end. In the empty graph below even
    // 0 is out of range.
    EXPECT_TRUE(AStar::Search(0, 2, g, -1, false, Plain()).empty());
    NodeGraph empty;
    EXPECT_TRUE(AStar::Search(0, 0, empty, -1, false, Plain()).empty());
}

TEST(AStarSearch, EqualRoutesGoToTheNeighbourListedFirst) {
    // Two routes of length 2 from (0,0) to (1,1); the open slot filled first wins the tie.
    NodeGraph xFirst = Grid(2, 2, false, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
    ExpectPoints(AStar::Search(0, 3, xFirst, -1, false, Plain()),
                 {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    NodeGraph zFirst = Grid(2, 2, false, {{0, 1}, {1, 0}, {-1, 0}, {0, -1}});
    ExpectPoints(AStar::Search(0, 3, zFirst, -1, false, Plain()),
                 {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
}

TEST(AStarSearch, DiagonalStepsAreTakenWhenTheCornerIsFree) {
    NodeGraph g = Grid(3, 3, true);
    ExpectPoints(AStar::Search(At(3, 0, 0), At(3, 2, 2), g, -1, false, Diagonal()),
                 {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}});
}

TEST(AStarSearch, ADiagonalPastABlockedCornerIsNeverTaken) {
    NodeGraph g = Grid(2, 2, true);
    g[At(2, 1, 0)].walkable = false;  // one corner of the diagonal (0,0)-(1,1)
    // Nodes are numbered row by row: 0 is (0,0), 1 is (1,0), 2 is (0,1) and 3 is (1,1). The step 0
    // to 3 therefore has nodes 1 and 2 as its corners, and one unwalkable corner is enough to
    // block it.
    EXPECT_TRUE(AStar::IsDiagonallyBlocked(g, g[0], g[3], Diagonal()));
    EXPECT_FALSE(AStar::IsDiagonallyBlocked(g, g[0], g[2], Diagonal())) << "a straight step";
    EXPECT_FALSE(AStar::IsDiagonallyBlocked(g, g[0], g[3], Plain())) << "diagonals disabled";
    ExpectPoints(AStar::Search(0, 3, g, -1, false, Diagonal()), {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});

    // Both corners blocked: the only way is the forbidden diagonal, so there is none.
    g[At(2, 0, 1)].walkable = false;
    EXPECT_TRUE(AStar::Search(0, 3, g, -1, false, Diagonal()).empty());
}

TEST(AStarSearch, ScoringChargesTwoCellsForACutCorner) {
    NodeGraph g = Grid(2, 2, true);
    g[At(2, 1, 0)].walkable = false;
    g[0].ProcessNeighbour(g, g[3], Diagonal());
    // The diagonal link is sqrt(2) long and the blocked corner adds 2, about 3.41 in all. The same
    // 2 shows up in scoreH, while the straight step to node 2 costs a plain 1.
    EXPECT_NEAR(g[3].scoreG, std::sqrt(2.f) + 2.f, 1e-4f);
    EXPECT_NEAR(g[3].scoreH, 2.f, 1e-4f);
    EXPECT_NEAR(g[2].scoreG, 1.f, 1e-4f);
}

// ---- smoothing ----

TEST(AStarSmoothing, DiagonalSmoothingCutsAFreeCorner) {
    NodeGraph g = Grid(3, 3);
    ExpectPoints(AStar::PathSmoothing(g, {At(3, 0, 0), At(3, 1, 0), At(3, 1, 1)}),
                 {{0, 0, 0}, {1, 0, 1}});
}

TEST(AStarSmoothing, DiagonalSmoothingKeepsACornerNextToAnOccupiedNode) {
    struct Tower : engine::ComponentOf<Tower> {};
    // Declared before the graph so that it outlives the pointer the node holds to it.
    Tower tower;
    NodeGraph g = Grid(3, 3);
    // This node is not on the chain; it is the other corner of the diagonal from (0,0) to (1,1),
    // so the shortcut would brush past it.
    g[At(3, 0, 1)].occupiedTower = &tower;
    ExpectPoints(AStar::PathSmoothing(g, {At(3, 0, 0), At(3, 1, 0), At(3, 1, 1)}),
                 {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
}

TEST(AStarSmoothing, DiagonalSmoothingWalksALongDiagonal) {
    NodeGraph g = Grid(3, 3);
    // Along the bottom and up the side: replaced by the diagonal through the centre.
    std::vector<int> chain = {At(3, 0, 0), At(3, 1, 0), At(3, 2, 0), At(3, 2, 1), At(3, 2, 2)};
    // The centre node (1,1) is not in the chain, so dropping points alone could not give this
    // result; smoothing has to bring in a new node.
    ExpectPoints(AStar::PathSmoothing(g, chain), {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}});
}

TEST(AStarSmoothing, SearchAppliesDiagonalSmoothingOnlyWithStraightNeighbours) {
    SearchSettings s;
    s.smoothing = _Smoothing::Diagonal;
    NodeGraph g = Grid(3, 3);
    // The fifth argument switches smoothing on: the same search gives 3 points with it and 5
    // without, even though the settings ask for smoothing both times.
    auto route = AStar::Search(At(3, 0, 0), At(3, 2, 2), g, -1, true, s);
    EXPECT_EQ(route.size(), 3u);
    EXPECT_EQ(AStar::Search(At(3, 0, 0), At(3, 2, 2), g, -1, false, s).size(), 5u);
}

TEST(AStarSmoothing, ResampleSplitsLongSegmentsButTheLast) {
    // With a spacing of 1 the inserted points lie 1.1 apart: 1.1 and 2.2 fit into the first
    // segment of 3, while 3.3 would overshoot its end. The last segment is equally long but stays
    // whole.
    ExpectPoints(AStar::ResamplePath({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}}, 1.f),
                 {{0, 0, 0}, {1.1f, 0, 0}, {2.2f, 0, 0}, {3, 0, 0}, {3, 0, 3}});
}

TEST(AStarSmoothing, FreeSmoothingStraightensAnOpenRoute) {
    std::vector<Vec3> route = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 2}};
    ExpectPoints(AStar::PathSmoothingFree(route, false, Plain()), {{0, 0, 0}, {2, 0, 2}});
}

TEST(AStarSmoothing, FreeSmoothingKeepsClearOfObstacles) {
    // An obstacle post at (1, 0, 1.5): a line passing within 0.2 of it is blocked.
    const Vec3 post{1, 0, 1.5f};
    SearchSettings s;
    s.lineBlocked = [post](Vec3 a, Vec3 b) {
        Vec3 ab = b - a;
        // Clamping t to 0..1 measures the distance to the segment itself, not to the endless line
        // through it.
        float t = engine::Clamp01(Vec3::Dot(post - a, ab) / ab.SqrLength());
        return Vec3::Distance(a + ab * t, post) < 0.2f;
    };
    std::vector<Vec3> route = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                               {3, 0, 1}, {3, 0, 2}, {3, 0, 3}};
    auto smooth = AStar::PathSmoothingFree(route, false, s);
    ASSERT_GE(smooth.size(), 2u);
    EXPECT_LT(smooth.size(), route.size());
    ExpectPoints({smooth.front(), smooth.back()}, {route.front(), route.back()});
    // Each segment is tested along its middle and along two parallels 0.52 to either side. The
    // direct line from (0,0) to (3,3) shows why: its middle passes 0.35 from the post and is free,
    // but one parallel passes only 0.17 away, under the 0.2 limit.
    const float side = 0.52f;
    for (size_t i = 1; i < smooth.size(); ++i) {
        Vec3 a = smooth[i - 1], b = smooth[i];
        Vec3 off = Vec3::Cross((b - a).Normalized(), Vec3::Up()) * side;
        EXPECT_FALSE(s.lineBlocked(a, b) || s.lineBlocked(a + off, b + off) ||
                     s.lineBlocked(a - off, b - off))
            << "segment " << i;
    }
}

// ---- radial nodes ----

struct RadialCase {
    // The expected count is the centre plus rings of nx, 2nx, 3nx and so on, with ny / 2 rings
    // rounded down. For 6 and 5 that is two rings, 1 + 6 + 12 = 19; for 6 and 16 it is eight, 1 +
    // 6 * 36 = 217, well above 6 * 16 + 1 = 97.
    int nx, ny;
    size_t nodes;
};

class RadialNodes : public ::testing::TestWithParam<RadialCase> {};

TEST_P(RadialNodes, HoldExactlyTheNodesLaidOutWithBoundedNeighbours) {
    const RadialCase c = GetParam();
    for (bool diagonal : {false, true}) {
        // A new graph for each pass keeps the links of the straight pass out of the diagonal one.
        NodeGraph g = AStar::GenerateRadialNodes({0, 0, 0}, c.nx, c.ny, 0);
        AStar::ConnectNeighbours(g, c.nx, c.ny, 1.f, diagonal);
        ASSERT_EQ(g.size(), c.nodes);
        const float limit = diagonal ? 1.5f : 1.1f;
        for (size_t i = 0; i < g.size(); ++i) {
            EXPECT_EQ(g[i].ID, int(i));
            // Node and cost lists run in parallel, entry k of one belonging to entry k of the
            // other, so their sizes must agree before the loop reads both.
            ASSERT_EQ(g[i].neighbourNode.size(), g[i].neighbourCost.size());
            for (size_t k = 0; k < g[i].neighbourNode.size(); ++k) {
                int n = g[i].neighbourNode[k];
                // These two stop the test on a bad index, because g[n] is read below.
                ASSERT_GE(n, 0);
                ASSERT_LT(n, int(g.size()));
                EXPECT_NE(n, int(i));
                EXPECT_LT(g[i].neighbourCost[k], limit);
                EXPECT_NEAR(g[i].neighbourCost[k], AStar::GetHorizontalDistance(g[i].pos, g[n].pos),
                            1e-5f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RingCounts, RadialNodes,
                         ::testing::Values(RadialCase{6, 4, 19},  // the pedestal layout
                                           RadialCase{6, 6, 37}, RadialCase{6, 5, 19},
                                           RadialCase{4, 1, 1}, RadialCase{1, 2, 2},
                                           RadialCase{6, 16, 217},  // past nx * ny + 1
                                           RadialCase{10, 16, 361}));

TEST(RadialNodesLayout, SixBySixHasRingsOfSixTwelveEighteen) {
    NodeGraph g = AStar::GenerateRadialNodes({0, 0, 0}, 6, 6, 0);
    ASSERT_EQ(g.size(), 37u);
    EXPECT_EQ(g[0].pos, Vec3(0, 0, 0));
    auto radius = [&](int i) { return AStar::GetHorizontalDistance(g[i].pos, {0, 0, 0}); };
    // Ring r has radius 0.8 * r and its IDs follow those of the ring inside it: 1 to 6, 7 to 18,
    // 19 to 36.
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(radius(i), 0.8f, 1e-5f);
    for (int i = 7; i <= 18; ++i) EXPECT_NEAR(radius(i), 1.6f, 1e-5f);
    for (int i = 19; i <= 36; ++i) EXPECT_NEAR(radius(i), 2.4f, 1e-5f);
    EXPECT_NEAR(g[1].pos.z, 0.8f, 1e-5f) << "ring nodes start straight ahead";
}

TEST(RadialNodesLayout, PedestalLayoutIsCrossable) {
    NodeGraph g = AStar::GenerateRadialNodes({0, 0, 0}, 6, 4, 0);
    AStar::ConnectNeighbours(g, 6, 4, 1.f, false);
    // Outer ring, west (270 degrees) to east (90 degrees).
    auto route = AStar::Search(16, 10, g, -1, false, Plain());
    ASSERT_FALSE(route.empty());
    EXPECT_NEAR(route.front().x, -1.6f, 1e-4f);
    EXPECT_NEAR(route.back().x, 1.6f, 1e-4f);
}

// ---- nearest node ----

TEST(AStarNearest, ModesFilterByWalkabilityAndTheFirstOfEqualsWins) {
    NodeGraph g = Grid(3, 1);
    g[1].walkable = false;
    Vec3 p{1, 0, 0.1f};
    // Mode 0 considers every node, 1 only walkable ones and 2 only unwalkable ones; other values
    // give null. In the mode 2 case node 2 is nearer to x = 5, yet node 1 is returned because it
    // alone is unwalkable.
    EXPECT_EQ(AStar::GetNearestNode(p, g, 0)->ID, 1);
    EXPECT_EQ(AStar::GetNearestNode(p, g, 1)->ID, 0) << "0 and 2 tie; the first wins";
    EXPECT_EQ(AStar::GetNearestNode({5, 0, 0}, g, 2)->ID, 1);
    EXPECT_EQ(AStar::GetNearestNode(p, g, 3), nullptr);
    EXPECT_EQ(AStar::GetNearestNode(p, g, -1), nullptr);
    NodeGraph empty;
    EXPECT_EQ(AStar::GetNearestNode(p, empty, 0), nullptr);
}

}  // namespace
}  // namespace game
