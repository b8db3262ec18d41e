// Paths, platforms and the indicator built from a scene data file.
#include <gtest/gtest.h>

#include "battle/kestrom.h"
#include "building/astar.h"
#include "building/build_platform.h"
#include "building/grid_components.h"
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

engine::WorldOptions Data() {
    engine::WorldOptions o;
    o.dataDir = std::string(RINGHOLD_TEST_FIXTURES) + "/data";
    return o;
}

struct Line : PathLine {
    std::vector<Vec3> points;
    engine::Vec2 offset;
    int sets = 0;
    void SetPositions(const std::vector<Vec3>& p) override {
        points = p;
        ++sets;
    }
    void SetTextureOffset(engine::Vec2 o) override { offset = o; }
};

class SceneFile : public ::testing::Test {
protected:
    SceneFile() {
        RegisterPathComponents(world.registry());
        RegisterGridComponents(world.registry());
    }
    engine::World world{Data()};
    engine::LogCapture log;
};

TEST_F(SceneFile, PathsCrossThePlatformTheFileDescribes) {
    ASSERT_TRUE(world.scenes().LoadScene("Crossing"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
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
    EXPECT_NEAR(west->cachedDistToEnd, west->cachedDistance + 2 + 10, 1e-4f);
    EXPECT_FALSE(platform->CheckForNode(west->GetWpSec(1)->entryNodeID));
}

TEST_F(SceneFile, IndicatorDrawsTheRouteTwoFramesAfterStartAndScrolls) {
    ASSERT_TRUE(world.scenes().LoadScene("Crossing"));
    Path::Init(world);
    auto* indicator = world.Find("Indicator")->GetComponent<PathIndicator>();
    Line line;
    indicator->rend = &line;
    world.Frame(1 / 60.f);
    EXPECT_EQ(line.sets, 0);
    world.Frame(1 / 60.f);
    world.Frame(1 / 60.f);
    ASSERT_EQ(line.sets, 1);

    Path* west = world.Find("West")->GetComponent<Path>();
    Path* east = world.Find("East")->GetComponent<Path>();
    std::vector<Vec3> want = west->GetAllWaypointList();
    for (Vec3 p : east->GetAllWaypointList()) want.push_back(p);
    EXPECT_EQ(line.points, want);
    EXPECT_LT(line.offset.x, 0.f);
    EXPECT_FLOAT_EQ(line.offset.x, float(-world.time().time) * 2.f);
}

TEST_F(SceneFile, IndicatorRefreshesWhenTowersChange) {
    ASSERT_TRUE(world.scenes().LoadScene("Crossing"));
    Path::Init(world);
    auto* indicator = world.Find("Indicator")->GetComponent<PathIndicator>();
    Line line;
    indicator->rend = &line;
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);
    ASSERT_EQ(line.sets, 1);
    Kestrom::OnNewTower(nullptr);
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);
    EXPECT_EQ(line.sets, 2);

    indicator->gameObject().SetActive(false);
    Kestrom::OnNewTower(nullptr);
    indicator->gameObject().SetActive(true);
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);
    EXPECT_EQ(line.sets, 2) << "no refresh asked while disabled";
}

}  // namespace
}  // namespace game
