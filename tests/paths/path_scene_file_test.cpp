// Paths, platforms and the indicator built from a scene data file.
#include <gtest/gtest.h>

#include "battle/kestrom.h"
#include "grid/astar.h"
#include "grid/build_platform.h"
#include "grid/grid_components.h"
#include "paths/path.h"
#include "paths/path_components.h"
#include "paths/path_indicator.h"
#include "paths/patrol_waypoint.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/world.h"

namespace game {
namespace {

using engine::Vec3;

// The fixture directory comes from a macro set by the build, so the tests do not depend on the
// working directory.
engine::WorldOptions Data() {
    engine::WorldOptions o;
    o.dataDir = std::string(RINGHOLD_TEST_FIXTURES) + "/data";
    return o;
}

class SceneFile : public ::testing::Test {
protected:
    // Both sets of components are registered here because every test loads its scene afterwards,
    // and the file names components of both kinds.
    SceneFile() {
        RegisterPathComponents(world.registry());
        RegisterGridComponents(world.registry());
    }
    // Members are built in this order, so the capture starts after the world exists and ends
    // before the world is destroyed.
    engine::World world{Data()};
    engine::LogCapture log;
};

TEST_F(SceneFile, PathsCrossThePlatformTheFileDescribes) {
    ASSERT_TRUE(world.scenes().LoadScene("Crossing"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Needs the loaded scene: the links and cached distances checked below are read after this
    // call.
    Path::Init(world);
    Path* west = world.Find("West")->GetComponent<Path>();
    Path* east = world.Find("East")->GetComponent<Path>();
    auto* platform = world.Find("Pedestals")->GetComponent<BuildPlatform>();
    ASSERT_TRUE(west && east && platform);

    EXPECT_EQ(platform->GetNodeGraph().size(), 19u);
    EXPECT_EQ(platform->unavailablePrefabIDList, std::vector<int>{3});
    ASSERT_EQ(west->GetWPCount(), 3);
    EXPECT_TRUE(west->GetWpSec(1)->isPlatform);
    EXPECT_FALSE(west->GetWpSec(1)->wpList.empty());
    EXPECT_EQ(west->GetNextShortestPath(), east);
    EXPECT_FLOAT_EQ(west->dynamicOffset, 0.3f);
    EXPECT_TRUE(AStar::EnableFlyingBypass());
    EXPECT_FLOAT_EQ(world.Find("East")->GetComponent<PatrolWaypoint>()->StopProbability, 0.25f);
    // West's distance to the end runs past its own last waypoint: it is West's own length plus 12
    // more units.
    EXPECT_NEAR(west->cachedDistToEnd, west->cachedDistance + 2 + 10, 1e-4f);
    EXPECT_FALSE(platform->CheckForNode(west->GetWpSec(1)->entryNodeID));
}

TEST_F(SceneFile, IndicatorDrawsTheRouteTwoFramesAfterStartAndScrolls) {
    ASSERT_TRUE(world.scenes().LoadScene("Crossing"));
    Path::Init(world);
    auto* indicator = world.Find("Indicator")->GetComponent<PathIndicator>();
    engine::LineRenderer* line = indicator->rend.Get();
    ASSERT_NE(line, nullptr);
    // One frame is not enough for the line to be drawn, so it must still be empty here.
    world.Frame(1 / 60.f);
    EXPECT_TRUE(line->positions.empty());
    world.Frame(1 / 60.f);
    world.Frame(1 / 60.f);

    Path* west = world.Find("West")->GetComponent<Path>();
    Path* east = world.Find("East")->GetComponent<Path>();
    // The expected line is West's points followed by East's, in walking order, with nothing merged
    // at the join.
    std::vector<Vec3> want = west->GetAllWaypointList();
    for (Vec3 p : east->GetAllWaypointList()) want.push_back(p);
    EXPECT_EQ(line->positions, want);
    EXPECT_EQ(indicator->GetPoints(), want);
    EXPECT_LT(line->textureOffset.x, 0.f);
    // The texture moves by -2 per second of world time, so a clock at 0.05 s gives an offset of
    // -0.1.
    EXPECT_FLOAT_EQ(line->textureOffset.x, float(-world.time().time) * 2.f);
}

TEST_F(SceneFile, IndicatorRefreshesWhenTowersChange) {
    ASSERT_TRUE(world.scenes().LoadScene("Crossing"));
    Path::Init(world);
    auto* indicator = world.Find("Indicator")->GetComponent<PathIndicator>();
    engine::LineRenderer* line = indicator->rend.Get();
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);
    ASSERT_FALSE(line->positions.empty());
    // Emptying the line by hand makes a refresh visible: positions can only come back if the
    // indicator writes them again.
    line->positions.clear();
    Kestrom::OnNewTower(nullptr);
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);
    EXPECT_FALSE(line->positions.empty());

    line->positions.clear();
    // The tower event arrives while the indicator is disabled, and enabling it afterwards must not
    // make up for the missed refresh.
    indicator->SetEnabled(false);
    Kestrom::OnNewTower(nullptr);
    indicator->SetEnabled(true);
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);
    EXPECT_TRUE(line->positions.empty()) << "no refresh asked while disabled";
}

TEST_F(SceneFile, IndicatorClosesALoopWithoutWarp) {
    ASSERT_TRUE(world.scenes().LoadScene("Crossing"));
    Path* east = world.Find("East")->GetComponent<Path>();
    // Set before Path::Init so that the flag is already in place when the paths are prepared.
    east->loop = true;
    Path::Init(world);
    auto* indicator = world.Find("Indicator")->GetComponent<PathIndicator>();
    // Points are collected directly, so no frame has to run and the line itself is not involved.
    std::vector<Vec3> points = indicator->CollectPoints();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), east->GetFirstWP());
    east->warpToStart = true;
    // With a warp there is no walk back to the start, so the one closing point disappears. The
    // flag is read at each call, without another Init.
    EXPECT_EQ(indicator->CollectPoints().size(), points.size() - 1);
}

}  // namespace
}  // namespace game
