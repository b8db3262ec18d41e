/*
 * Gives the path tests a world to build in, with helpers that add paths, platforms and towers
 * straight from literal coordinates. A test makes its platforms first, hands their objects to
 * MakePath as waypoints among plain points, and then runs frames when it needs the world to
 * update. Platforms carry a hand-linked node graph, so the test decides which nodes connect and at
 * what cost. FakeCreep stands in for a walker: it reports fixed positions and counts the calls
 * made on it.
 */
#pragma once
// A small scene builder for the path tests: paths from points, platforms with hand-made node
// graphs, towers and creeps that record what the paths asked of them.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "grid/astar.h"
#include "grid/build_platform.h"
#include "grid/building_links.h"
#include "paths/path.h"
#include "paths/path_walker.h"
#include "platform/gameobject.h"
#include "platform/world.h"

namespace game::testing {

using engine::GameObject;
using engine::Vec3;

struct Tower : engine::ComponentOf<Tower> {};

// A creep as a path sees it.
struct FakeCreep : PathWalker {
    int section = 0;
    Vec3 pos, target, lastTarget;
    int reversed = 0, replanned = 0;
    FakeCreep(int s, Vec3 p, Vec3 t, Vec3 last) : section(s), pos(p), target(t), lastTarget(last) {}
    int GetWalkerSection() const override { return section; }
    Vec3 GetWalkerPos() const override { return pos; }
    Vec3 GetWalkerTargetPos() const override { return target; }
    Vec3 GetWalkerLastTargetPos() const override { return lastTarget; }
    void ForceAltPath() override { ++replanned; }
    void Reverse() override { ++reversed; }
};

// A waypoint: a point, or a platform object.
using Waypoint = std::variant<Vec3, GameObject*>;

class PathScene : public ::testing::Test {
protected:
    Path* MakePath(const std::string& name, const std::vector<Waypoint>& points) {
        GameObject* go = world.CreateObject(name);
        Path* path = go->AddComponent<Path>();
        int i = 0;
        // The index counts platforms too, so a point, a platform and a point give children ending
        // in _wp0 and _wp2.
        for (const Waypoint& w : points) {
            if (auto* p = std::get_if<Vec3>(&w)) {
                GameObject* wp =
                    world.CreateObject(name + "_wp" + std::to_string(i), &go->transform());
                wp->transform().SetPosition(*p);
                path->waypointTList.emplace_back(wp);
            } else {
                // A platform object joins the list as it is and is not made a child of the path.
                path->waypointTList.emplace_back(std::get<GameObject*>(w));
            }
            ++i;
        }
        return path;
    }
    // A walkable platform whose nodes are the given points, linked along `edges`.
    BuildPlatform* Platform(const std::string& name, Vec3 position, const std::vector<Vec3>& nodes,
                            const std::vector<std::pair<int, int>>& edges) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(position);
        BuildPlatform* p = go->AddComponent<BuildPlatform>();
        NodeGraph g;
        // A node's id is its index in `nodes`, the same number that `edges` uses. Its position is
        // stored in world space.
        for (Vec3 n : nodes) g.emplace_back(int(g.size()), position + n);
        std::vector<std::vector<int>> nb(nodes.size());
        std::vector<std::vector<float>> cost(nodes.size());
        // Each edge is entered at both ends, so it leads either way. The local points serve for
        // the cost because the platform's offset cancels out: (-2,0,0) to (-1,0,0) costs 1
        // wherever the platform stands.
        for (auto [a, b] : edges) {
            float d = AStar::GetHorizontalDistance(nodes[a], nodes[b]);
            nb[a].push_back(b);
            cost[a].push_back(d);
            nb[b].push_back(a);
            cost[b].push_back(d);
        }
        // Links must be set before the graph is moved into the platform below.
        for (size_t i = 0; i < g.size(); ++i) g[i].SetNeighbour(nb[i], cost[i]);
        p->OverrideNodeGraph(std::move(g));
        return p;
    }
    // Five nodes in a row along x, from -2 to 2 around the platform: one way across.
    BuildPlatform* Corridor(const std::string& name, Vec3 position) {
        return Platform(name, position, {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                        {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    }
    Tower* TowerAt(BuildPlatform* p, int node) {
        GameObject* go = world.CreateObject("tower");
        go->transform().SetPosition(p->GetNode(node)->pos);
        Tower* t = go->AddComponent<Tower>();
        p->BuildTower(node, t, true);
        return t;
    }
    void Frames(int n = 2) {
        for (int i = 0; i < n; ++i) world.Frame(1 / 60.f);
    }
    // These pointers are static and outlive the test's world, so they are cleared to keep one
    // test's setup from reaching the next.
    void TearDown() override {
        BuildingLinks::gridSize = nullptr;
        BuildingLinks::towerIsMine = nullptr;
        BuildingLinks::formatPlatform = nullptr;
    }

    engine::World world;
};

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace game::testing
