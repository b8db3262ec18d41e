// How creeps walk: reaching points, lane offsets, loops, sections without a route, turning back
// and re-planning across a platform.
#include <gtest/gtest.h>

#include <cmath>

#include "creep_scene.h"
#include "platform/log.h"

namespace spawn_test {
namespace {

using Mode = UnitCreep::_PathOffsetMode;

// Walks creeps along small hand-made routes and compares their positions with distances worked out
// from speed and time. Step advances one fixed step of 0.02 s; Run and Frame cover longer
// stretches, and tolerances of about 0.06 to 0.1 allow for the step in which a creep happens to
// stop. The simple routes check arrival, lanes, loops and forks, and the derived fixture further
// down adds platforms whose node graph can lose and regain its route.
class CreepMovementTest : public CreepScene {};

TEST_F(CreepMovementTest, APointCloserThan005IsReachedWithoutMoving) {
    Path* p = MakePath("P", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    UnitCreep* t = CreepTemplate("C", 50, 2);
    StartBattle();
    UnitCreep* c = Place(t, p);
    ExpectNear(c->GetPos(), {0, 0, 0});
    // 0.04 from the first point is within the reach distance, so the first step just moves on to
    // the next section and leaves the position alone. The second step walks 2 x 0.02 = 0.04, to z
    // = 0.08, which leaves 9.92 to the point at 10.
    c->transform().SetPosition({0, 0, 0.04f});
    Step();
    EXPECT_EQ(c->wpIdx, 1) << "on to the next section in the same step";
    ExpectNear(c->GetPos(), {0, 0, 0.04f});
    Step();
    ExpectNear(c->GetPos(), {0, 0, 0.04f + 2 * 0.02f});
    ExpectNear(c->GetTargetPos(), {0, 0, 10});
    EXPECT_FLOAT_EQ(c->GetDistToTargetPos(), 10 - 0.08f);
}

TEST_F(CreepMovementTest, WalksAtItsSpeedAndCostsLifeAtTheEnd) {
    Path* p = MakePath("P", {{0, 0, 0}, {0, 0, 5}, {5, 0, 5}});
    UnitCreep* t = CreepTemplate("C", 50, 2, [](UnitCreep& u) { u.lifeLostOnDestination = 3; });
    StartBattle(10);
    UnitCreep* c = Place(t, p);
    // Two legs of 5. At speed 2 the creep is 4 along after 2 s, 8 along after 4 s (5 up the first
    // leg and 3 into the second), and past the end by 5.5 s. Angle 0 is +z and 90 is +x.
    EXPECT_FLOAT_EQ(c->GetPathDist(), 10);
    Run(2);
    ExpectNear(c->GetPos(), {0, 0, 4}, 0.1f);
    EXPECT_NEAR(c->GetMoveAngle(), 0, 1e-3);
    Run(2);
    ExpectNear(c->GetPos(), {3, 0, 5}, 0.1f);
    EXPECT_NEAR(c->GetMoveAngle(), 90, 1e-3);
    Run(1.5);
    EXPECT_EQ(GameControl::GetLife(), 7);
    EXPECT_EQ(c->GetPhase(), UnitCreep::_Phase::Arrived);
    EXPECT_FALSE(c->path);
    EXPECT_TRUE(ActiveCreeps().empty());
    // A wave that cost life counts as cleared, because no creep is left, but not as clean.
    EXPECT_FALSE(spawner->waveList[0].clean);
    EXPECT_TRUE(spawner->waveList[0].cleared);
    EXPECT_TRUE(p->GetCreepOnPath().empty());
    // An arrived creep leaves the active list and its path at once, while its object goes back to
    // the pool a little later.
    Run(1.2);
    EXPECT_FALSE(c->gameObject().activeSelf()) << "back in the pool";
}

TEST_F(CreepMovementTest, AlignedLaneKeepsItsWidthAtCorners) {
    game::BuildingLinks::gridSize = [] { return 2.f; };  // lets the path keep an offset of 0.5
    Path* p = MakePath("P", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 20}},
                       [](Path& path) { path.dynamicOffset = 0.5f; });
    UnitCreep* t =
        CreepTemplate("C", 50, 4, [](UnitCreep& u) { u.pathOffsetMode = Mode::AlignToPath; });
    StartBattle();
    UnitCreep* c = Place(t, p);
    ExpectNear(c->GetPos(), {-0.5f, 0, 0});  // left of the route, walking along +z
    Run(1);
    EXPECT_NEAR(c->GetPos().x, -0.5f, 1e-3);
    // Walking to the right-angle corner: the lane point lies sqrt(2) * 0.5 from it.
    ExpectNear(c->GetTargetPos(), {-0.5f, 0, 10.5f});
    EXPECT_NEAR(engine::Vec3::Distance(c->GetTargetPos(), {0, 0, 10}), std::sqrt(2.f) * 0.5f, 1e-4);
    // 16 units in 4 s: 10.5 up the first lane to its corner point, then 5.5 along +x, still short
    // of the next corner.
    Run(3);  // along the second leg (+x): the lane is on the +z side
    EXPECT_NEAR(c->GetPos().z, 10.5f, 0.06f);
}

TEST_F(CreepMovementTest, SimpleAndNoOffsetModes) {
    game::BuildingLinks::gridSize = [] { return 2.f; };
    Path* p = MakePath("P", {{0, 0, 0}, {0, 0, 10}}, [](Path& path) { path.dynamicOffset = 0.5f; });
    UnitCreep* simple =
        CreepTemplate("S", 50, 1, [](UnitCreep& u) { u.pathOffsetMode = Mode::Simple; });
    UnitCreep* none = CreepTemplate("N", 50, 1, [](UnitCreep& u) {
        u.pathOffsetMode = Mode::None;
        // Offsets left on the template on purpose: placing a creep in mode None has to clear them,
        // or it would walk beside the route.
        u.pathOffset = 3;
        u.pathOffsetV = {1, 0, 1};
    });
    StartBattle();
    // Simple mode fixes a range for the offset and not a value, so the limits are checked over
    // twenty placements.
    for (int i = 0; i < 20; ++i) {
        UnitCreep* c = Place(simple, p);
        EXPECT_LE(std::fabs(c->pathOffsetV.x), 0.5f);
        EXPECT_LE(std::fabs(c->pathOffsetV.z), 0.5f);
        EXPECT_EQ(c->pathOffsetV.y, 0);
        ExpectNear(c->GetPos(), c->pathOffsetV);
    }
    UnitCreep* n = Place(none, p);
    ExpectNear(n->pathOffsetV, {0, 0, 0});
    EXPECT_EQ(n->pathOffset, 0);
}

TEST_F(CreepMovementTest, ALoopWithWarpCostsLifeEveryLap) {
    Path* p = MakePath("Loop", {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}}, [](Path& path) {
        path.loop = true;
        path.warpToStart = true;
    });
    UnitCreep* t = CreepTemplate("C", 50, 4);
    StartBattle(10);
    UnitCreep* c = Place(t, p);
    std::vector<double> lifeLost;
    game::Kestrom::onLifeChangedE.Subscribe([&](int) {
        lifeLost.push_back(Now());
        // Life is lost while the creep is still at the last point, before it warps; the handler
        // runs at that moment and can see it there.
        ExpectNear(c->GetPos(), {4, 0, 4}, 0.1f);
    });
    double maxX = 0;
    bool jumped = false;
    Vec3 last = c->GetPos();
    // The loop is meant to outlast two laps of 2 s, so that the time between two losses can be
    // measured.
    for (int i = 0; i < 60 * 5; ++i) {
        Frame();
        maxX = std::max<double>(maxX, c->GetPos().x);
        // At speed 4 an ordinary frame covers far less than 1 unit, while the warp from {4, 0, 4}
        // to the start covers about 5.7.
        if (engine::Vec3::Distance(last, c->GetPos()) > 1) jumped = true;
        last = c->GetPos();
    }
    ASSERT_GE(lifeLost.size(), 2u);
    EXPECT_NEAR(lifeLost[1] - lifeLost[0], 2, 0.1) << "one lap of 8 at speed 4";
    EXPECT_EQ(GameControl::GetLife(), 10 - int(lifeLost.size()));
    EXPECT_TRUE(jumped) << "warped back to the start";
    // A looping creep does not arrive: it loses life for the player, keeps walking and stays in
    // the wave.
    EXPECT_EQ(c->GetPhase(), UnitCreep::_Phase::Walking);
    EXPECT_FALSE(spawner->waveList[0].clean);
    EXPECT_EQ(ActiveCreeps().size(), 1u);
}

TEST_F(CreepMovementTest, AtAForkCreepsTakeTheShortestWay) {
    Path* longWay = MakePath("Long", {{0, 0, 10}, {30, 0, 10}, {30, 0, 20}});
    Path* shortWay = MakePath("Short", {{0, 0, 10}, {0, 0, 20}});
    Path* start = MakePath("Start", {{0, 0, 0}, {0, 0, 10}});
    // The long way (30 + 10 = 40) is listed before the short one (10), so taking the first entry
    // would fail the test.
    start->nextPath = {longWay, shortWay};
    UnitCreep* t = CreepTemplate("C", 50, 5);
    StartBattle();
    UnitCreep* c = Place(t, start);
    Run(2.5);
    EXPECT_EQ(c->path.Get(), shortWay);
    ASSERT_EQ(c->prevPathList.size(), 1u);
    EXPECT_EQ(c->prevPathList[0].Get(), start);
    // Changing paths moves the creep from one path's list to the other's; it must not stay on
    // both.
    EXPECT_TRUE(start->GetCreepOnPath().empty());
    EXPECT_EQ(shortWay->GetCreepOnPath().size(), 1u);
    Run(2);
    EXPECT_EQ(c->GetPhase(), UnitCreep::_Phase::Arrived);
    EXPECT_TRUE(shortWay->GetCreepOnPath().empty());
}

// P: a point, an open corridor platform, a platform with no route across, a point.
class BlockedSectionTest : public CreepMovementTest {
protected:
    void SetUp() override {
        // Five nodes in a row from x = -2 to 2, each linked to the next, so the corridor can be
        // crossed.
        open =
            Platform("open", {0, 0, 0}, {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
        // Two nodes without a link between them: a search across finds no route.
        cut = Platform("cut", {10, 0, 0}, {{-2, 0, 0}, {2, 0, 0}}, {});
        p = PathThrough(
            "P", {Point({-10, 0, 0}), &open->gameObject(), &cut->gameObject(), Point({20, 0, 0})});
        walker = CreepTemplate("W", 50, 4);
        flier = CreepTemplate("F", 50, 4, [](UnitCreep& u) { u.flying = true; });
        StartBattle();
        // The section is planned again first and the distances to the end follow, since they
        // depend on which sections have a route. Sections count from 0, so the cut platform is
        // section 2.
        p->UpdatePlatformPath(cut, nullptr);  // the block flags of the cut section
        Path::UpdateDistToEndOnAllPath();
        ASSERT_TRUE(p->GetWP(2, false).empty());
        ASSERT_FALSE(p->hasValidDestination);
    }
    // Gives the cut platform its route back.
    void Reopen() {
        game::NodeGraph g = cut->GetNodeGraph();
        // Links the two nodes both ways at a cost of 4, their distance from x = -2 to 2. The
        // changed graph has to be put back on the platform before the path is planned again.
        g[0].SetNeighbour({1}, {4});
        g[1].SetNeighbour({0}, {4});
        cut->OverrideNodeGraph(g);
        p->UpdatePlatformPath(cut, nullptr);
        Path::UpdateDistToEndOnAllPath();
    }
    game::BuildPlatform* open = nullptr;
    game::BuildPlatform* cut = nullptr;
    Path* p = nullptr;
    UnitCreep* walker = nullptr;
    UnitCreep* flier = nullptr;
};

// The creep must stop at the corridor's far end, x = 2, and stay in section 1. Once the route is
// back, the 18 units left to x = 20 take 4.5 s, inside the 6 s allowed.
TEST_F(BlockedSectionTest, ACreepWaitsBeforeASectionWithoutRouteInsteadOfWalkingBack) {
    UnitCreep* c = Place(walker, p);
    engine::LogCapture log;
    Run(4);  // 8 to the corridor, 4 across it
    ExpectNear(c->GetPos(), {2, 0, 0}, 0.06f);
    // Starts above any position on the route, so the first frame replaces it.
    double minX = 99;
    for (int i = 0; i < 120; ++i) {
        Frame();
        minX = std::min<double>(minX, c->GetPos().x);
    }
    EXPECT_GT(minX, 1.9) << "it never walks back across the corridor";
    EXPECT_EQ(c->wpIdx, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    Reopen();
    Run(6);
    EXPECT_EQ(c->GetPhase(), UnitCreep::_Phase::Arrived) << "walks on once the route opens";
}

TEST_F(BlockedSectionTest, AFlierWithBypassCrossesIt) {
    // The creep's flying flag comes from its template, but bypassing also has its own switch on
    // the shared path search, set here before the creep is placed.
    game::AStar::Init(world)->flyingBypass = true;
    UnitCreep* c = Place(flier, p);
    EXPECT_TRUE(c->EnableBypass());
    // The route is 30 units from x = -10 to 20, which takes 7.5 s at speed 4 if the cut does not
    // hold the flier up.
    Run(9);
    EXPECT_EQ(c->GetPhase(), UnitCreep::_Phase::Arrived);
}

TEST_F(BlockedSectionTest, TurningBackWalksTheRouteBackwardsAndEndsWhenItReopens) {
    UnitCreep* c = Place(walker, p);
    Run(4);
    ASSERT_EQ(c->wpIdx, 1);
    c->Reverse();
    EXPECT_TRUE(c->reverse);
    // One second at speed 4 takes it from x = 2 back to about -2. The first point is another 8
    // units away, 2 s of the next run.
    Run(1);
    EXPECT_LT(c->GetPos().x, 0) << "back across the corridor";
    Run(4);
    ExpectNear(c->GetPos(), {-10, 0, 0}, 0.06f);
    EXPECT_EQ(c->wpIdx, 0);
    Run(1);
    ExpectNear(c->GetPos(), {-10, 0, 0}, 0.06f);  // nothing further back: it waits
    EXPECT_TRUE(c->reverse);

    Reopen();
    // Nobody calls Reverse a second time: the creep itself notices within a frame that the
    // destination can be reached again.
    Frame();
    EXPECT_FALSE(c->reverse) << "an open route ends the turning back";
    Run(9);
    EXPECT_EQ(c->GetPhase(), UnitCreep::_Phase::Arrived);
}

TEST_F(BlockedSectionTest, ReplanningTakesTheAlternateRoute) {
    UnitCreep* c = Place(walker, p);
    Run(2.25f);  // on the corridor, walking to its second node
    ASSERT_EQ(c->wpIdx, 1);
    ASSERT_EQ(c->subWpIdx, 1);
    // A route handed in is used up by ForceAltPath: it becomes the sub-path, walking starts at its
    // first point, and altPath is left empty so that it cannot be applied twice.
    c->SetAlternatePath({{-1, 0, 1}, {0, 0, 1}, {2, 0, 0}});
    c->ForceAltPath();
    EXPECT_EQ(c->subPath.size(), 3u);
    EXPECT_EQ(c->subWpIdx, 0);
    EXPECT_TRUE(c->altPath.empty());

    // Without a route handed in, the section's own search from where the creep stands.
    c->subWpIdx = 3;
    // Makes room for the index 3 set above, which is then out of date. Planning again must bring
    // the index back to the start of the new route, which still ends at the corridor's exit {2, 0,
    // 0}.
    c->subPath.resize(4);
    c->ForceAltPath();
    EXPECT_FALSE(c->subPath.empty());
    ExpectNear(c->subPath.back(), {2, 0, 0});
    EXPECT_LE(c->subWpIdx, 1);

    // Outside a platform section nothing changes.
    Run(6);
    // A newly placed creep is still in section 0, a plain point without nodes to search.
    UnitCreep* d = Place(walker, p);
    std::vector<Vec3> before = d->subPath;
    d->ForceAltPath();
    EXPECT_EQ(d->subPath, before);
}

}  // namespace
}  // namespace spawn_test
