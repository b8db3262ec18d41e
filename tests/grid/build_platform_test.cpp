/*
 * Checks how a platform turns its transform into a grid of nodes and how those nodes then record
 * towers. A test makes a platform in the fixture's own world, fills its node graph, usually
 * through Format, and then asks about IDs, tile centres, towers or routes. Contact with the tower
 * side goes through the static BuildingLinks hooks, so a test sets the hooks it needs first.
 * Delayed effects, such as the first-frame format and the release of a destroyed tower, show after
 * world.Frame.
 */
#include "grid/build_platform.h"

#include <gtest/gtest.h>

#include "battle/kestrom.h"
#include "grid/astar.h"
#include "grid/building_links.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/world.h"

namespace game {
namespace {

using engine::Vec3;

struct Tower : engine::ComponentOf<Tower> {
    bool mine = false;
};

class BuildPlatformTest : public ::testing::Test {
protected:
    // The transform is set before the component is added, so whatever BuildPlatform reads from it
    // starts from the final values. The world owns the object, so callers do not delete the
    // result.
    BuildPlatform* Platform(Vec3 scale, Vec3 euler = {}, Vec3 position = {}) {
        engine::GameObject* go = world.CreateObject("platform");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        go->transform().SetLocalScale(scale);
        return go->AddComponent<BuildPlatform>();
    }
    Tower* MakeTower(bool mine = false) {
        Tower* t = world.CreateObject("tower")->AddComponent<Tower>();
        t->mine = mine;
        return t;
    }
    // The hooks are statics that outlive the test, and a lambda may capture locals by reference,
    // as the one counting calls does. Clearing them here, before the world member is destroyed,
    // keeps later code from calling into a dead stack frame.
    void TearDown() override {
        BuildingLinks::gridSize = nullptr;
        BuildingLinks::towerIsMine = nullptr;
        BuildingLinks::formatPlatform = nullptr;
    }
    engine::World world;
};

// ---- formatting ----

TEST_F(BuildPlatformTest, FormatLaysItFlatSnapsTheScaleAndMakesTheNodes) {
    // 6.3 by 3.6 at grid 1 snaps to 6 by 4, and the third scale component goes from 2 to 1. Pitch
    // becomes 90 so that the local x-y face lies in the x-z plane, while the heading of 30
    // survives.
    BuildPlatform* p = Platform({6.3f, 3.6f, 2}, {0, 30, 0});
    EXPECT_EQ(p->gameObject().layer(), Kestrom::GetLayerPlatform());
    p->Format(1, true);
    EXPECT_TRUE(p->formatted);
    EXPECT_EQ(p->size, engine::Vec2(6, 4));
    EXPECT_EQ(p->transform().localScale(), Vec3(6, 4, 1));
    Vec3 e = p->transform().eulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-3f);
    EXPECT_NEAR(e.y, 30, 1e-3f);
    EXPECT_EQ(p->textureOffset, engine::Vec2(0.5f, 0.5f));
    EXPECT_NEAR(p->textureScale.x, 6, 1e-4f);
    EXPECT_NEAR(p->textureScale.y, 4, 1e-4f);
    ASSERT_EQ(p->GetNodeGraph().size(), 19u) << "the pedestal layout, no phantom nodes";
    for (int i = 0; i < 19; ++i) EXPECT_EQ(p->GetNode(i)->ID, i);
    EXPECT_EQ(p->GetNode(19), nullptr);

    p->Format(2, false);  // once only
    EXPECT_EQ(p->size, engine::Vec2(6, 4));
}

TEST_F(BuildPlatformTest, CellCountsRoundHalvesToEvenAndNeverDropBelowOne) {
    // 2.5 and 3.5 go to 2 and 4, and 0.3 rounds to 0 but is lifted to 1. At grid 2, 5 / 2 = 2.5
    // gives 2 cells and a scale of 4, and 7 / 2 = 3.5 gives 4 cells and a scale of 8.
    struct Case {
        float scale, grid, cells;
    } cases[] = {{2.5f, 1, 2}, {3.5f, 1, 4}, {0.3f, 1, 1}, {5, 2, 2}, {7, 2, 4}};
    for (auto c : cases) {
        BuildPlatform* p = Platform({c.scale, c.scale, 1});
        p->Format(c.grid, false);
        EXPECT_EQ(p->size.x, c.cells) << c.scale << " / " << c.grid;
        EXPECT_FLOAT_EQ(p->transform().localScale().x, c.cells * c.grid);
    }
}

TEST_F(BuildPlatformTest, FirstFrameFormatsThroughTheTowerManagerHook) {
    int calls = 0;
    BuildingLinks::formatPlatform = [&](BuildPlatform& p) {
        ++calls;
        p.Format(1, true);
    };
    BuildPlatform* p = Platform({6, 6, 1});
    EXPECT_FALSE(p->formatted);
    world.Frame(1 / 60.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p->GetNodeGraph().size(), 37u);
}

TEST_F(BuildPlatformTest, SingleNodePlatformHasOneNodeAtItsPosition) {
    BuildPlatform* p = Platform({1, 1, 1}, {}, {3, 0, 4});
    p->SingleNodePlatform();
    ASSERT_EQ(p->GetNodeGraph().size(), 1u);
    EXPECT_EQ(p->GetNode(0)->ID, 0);
    EXPECT_EQ(p->GetNode(0)->pos, Vec3(3, 0, 4));
    EXPECT_EQ(p->GetNearestNode({9, 0, 9}, 0), p->GetNode(0));
}

// ---- tile position ----

TEST_F(BuildPlatformTest, TilePosIsTheCentreOfTheCellUnderTheHit) {
    struct Case {
        Vec3 scale, hit, centre;
        float heading;
    } cases[] = {
        {{6, 4, 1}, {0.3f, 0, 0.2f}, {0.5f, 0, 0.5f}, 0},  // even counts: centres on halves
        {{5, 5, 1}, {0.3f, 0, 0.2f}, {0, 0, 0}, 0},        // odd counts: centres on wholes
        {{5, 5, 1}, {1.6f, 0, -0.7f}, {2, 0, -1}, 0},
        {{6, 4, 1}, {0.2f, 0, -0.3f}, {0.5f, 0, -0.5f}, 90},  // turned a quarter
    };
    // With 5 cells one is centred on 0, so 1.6 falls in the cell from 1.5 to 2.5 and gives 2, and
    // -0.7 falls in the one from -1.5 to -0.5 and gives -1.
    for (auto c : cases) {
        BuildPlatform* p = Platform(c.scale, {0, c.heading, 0});
        p->Format(1, false);
        Vec3 t = p->GetTilePos(c.hit, 1);
        EXPECT_NEAR(t.x, c.centre.x, 1e-4f);
        EXPECT_NEAR(t.z, c.centre.z, 1e-4f);
    }
}

// ---- towers ----

TEST_F(BuildPlatformTest, NodesRecordTowersAndWarnWhenOverwritten) {
    BuildPlatform* p = Platform({6, 4, 1});
    p->Format(1, false);
    Tower* first = MakeTower();
    Tower* second = MakeTower();
    engine::LogCapture log;
    p->BuildTower(3, first, false);
    EXPECT_EQ(p->GetNode(3)->GetTower(), first);
    EXPECT_TRUE(p->GetNode(3)->IsOccupied());
    EXPECT_TRUE(p->GetNode(3)->IsBlocked());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Node has been occupied!"), 0);
    // The newer tower still wins; the warning reports the overwrite but does not stop it.
    p->BuildTower(3, second, false);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Node has been occupied!"), 1);
    EXPECT_EQ(p->GetNode(3)->GetTower(), second);
    p->RemoveTower(3, false);
    EXPECT_FALSE(p->GetNode(3)->IsOccupied());
    EXPECT_FALSE(p->GetNode(3)->IsBlocked());

    p->BuildTower(99, first, false);  // no such node: a warning, nothing else
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST_F(BuildPlatformTest, MinesDoNotBlockCreepsAndGoneTowersFreeTheNode) {
    BuildingLinks::towerIsMine = [](const engine::Component& c) {
        auto* t = dynamic_cast<const Tower*>(&c);
        return t && t->mine;
    };
    BuildPlatform* p = Platform({6, 4, 1});
    p->Format(1, false);
    p->BuildTower(1, MakeTower(true), false);
    Tower* gun = MakeTower(false);
    p->BuildTower(2, gun, false);
    // A mine occupies its node without blocking it, so the two questions must stay separate.
    EXPECT_FALSE(p->GetNode(1)->IsBlocked());
    EXPECT_TRUE(p->GetNode(1)->IsOccupied());
    EXPECT_TRUE(p->GetNode(2)->IsBlocked());

    // RemoveTower is not called: the node is freed because the tower object is gone.
    world.Destroy(&gun->gameObject());
    world.Frame(1 / 60.f);
    EXPECT_FALSE(p->GetNode(2)->IsBlocked());
    EXPECT_EQ(p->GetNode(2)->GetTower(), nullptr);
}

TEST_F(BuildPlatformTest, NodesBlockedForTowers) {
    NodeTD n(0, {});
    EXPECT_FALSE(n.IsBlockedForTower());
    n.SetBlockedForTower(true);
    EXPECT_TRUE(n.IsBlockedForTower());
    // The tower flag is cleared first, so the next result comes from walkability alone.
    n.SetBlockedForTower(false);
    n.SetWalkable(false);
    EXPECT_TRUE(n.IsBlockedForTower());
    EXPECT_TRUE(n.IsBlocked());
}

TEST_F(BuildPlatformTest, ANonWalkablePlatformNeverReroutesAndAllowsEveryNode) {
    BuildPlatform* p = Platform({6, 4, 1});
    p->Format(1, false);
    // The last argument asks for a re-route, yet no coroutine starts because no path depends on
    // this platform.
    p->BuildTower(0, MakeTower(), true);
    EXPECT_EQ(world.routineCount(), 0u);
    EXPECT_TRUE(p->CheckForNode(5));
    EXPECT_FALSE(p->CheckForNode(40)) << "no such node";
}

TEST_F(BuildPlatformTest, SearchPathCrossesThePedestalLayout) {
    BuildPlatform* p = Platform({6, 4, 1});
    p->Format(1, false);
    auto route = p->searchPath(16, 10, -1, false);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), p->GetNode(16)->pos);
    EXPECT_EQ(route.back(), p->GetNode(10)->pos);
    EXPECT_NE(AStar::instance.Get(), nullptr) << "a search makes sure the settings exist";
}

}  // namespace
}  // namespace game
