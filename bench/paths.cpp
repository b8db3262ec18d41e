// Path search and build-check speed on the game's radial node layouts.
#include <benchmark/benchmark.h>

#include <vector>

#include "grid/astar.h"
#include "grid/build_platform.h"
#include "paths/path.h"
#include "platform/gameobject.h"
#include "platform/world.h"

namespace {

using engine::Vec3;
using game::AStar;
using game::BuildPlatform;
using game::NodeGraph;
using game::Path;

// The outer-ring nodes due west and due east of the centre for nx cells and `rings` rings.
struct Crossing {
    // Indices into the NodeGraph, not positions.
    int west, east;
};
// Node 0 is the centre and ring r holds nx * r nodes, so the outer ring starts after 1 + nx *
// (rings - 1) * rings / 2 nodes. East lies a quarter of the way round it and west three quarters.
// For nx = 6 and 2 rings, base is 7 and count 12, which gives east 10 and west 16 out of 19 nodes.
// The quarters are exact only if count divides by 4.
Crossing OuterWestEast(int nx, int rings) {
    int base = 1 + nx * (rings - 1) * rings / 2;
    int count = nx * rings;
    return {base + count * 3 / 4, base + count / 4};
}

// ny counts cells across the full width, so the layout has ny / 2 rings: 6 by 4 gives 1 + 6 + 12 =
// 19 nodes. The nodes have no links to search along until ConnectNeighbours has run.
NodeGraph Radial(int nx, int ny) {
    NodeGraph g = AStar::GenerateRadialNodes({0, 0, 0}, nx, ny, 0);
    AStar::ConnectNeighbours(g, nx, ny, 1.f, false);
    return g;
}

void SearchAcross(benchmark::State& state, int nx, int ny) {
    NodeGraph g = Radial(nx, ny);
    Crossing c = OuterWestEast(nx, ny / 2);
    game::SearchSettings settings;
    // An untimed trial search. An empty route would mean timing a failed search under the name of
    // a successful one.
    if (AStar::Search(c.west, c.east, g, -1, false, settings).empty()) {
        state.SkipWithError("no route across");
        return;
    }
    for (auto _ : state) {
        auto route = AStar::Search(c.west, c.east, g, -1, false, settings);
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["nodes"] = double(g.size());
}

void BM_Search_Pedestals19(benchmark::State& state) {
    SearchAcross(state, 6, 4);
}
void BM_Search_Radial337(benchmark::State& state) {
    SearchAcross(state, 12, 14);
}
BENCHMARK(BM_Search_Pedestals19);
BENCHMARK(BM_Search_Radial337);

// The worst case: the end is occupied, so the search visits every node it can reach.
void BM_Search_Radial337_NoRoute(benchmark::State& state) {
    NodeGraph g = Radial(12, 14);
    Crossing c = OuterWestEast(12, 7);
    g[c.east].walkable = false;
    game::SearchSettings settings;
    for (auto _ : state) {
        auto route = AStar::Search(c.west, c.east, g, -1, false, settings);
        benchmark::DoNotOptimize(route.data());
    }
}
BENCHMARK(BM_Search_Radial337_NoRoute);

// A fully connected 18 x 18 grid (324 nodes, eight neighbours), corner to corner.
void BM_Search_Grid324(benchmark::State& state) {
    const int w = 18;
    NodeGraph g;
    // Each id equals the node's place in the vector, z * w + x, and the neighbour lists below rely
    // on it: x = 3, z = 2 is node 39.
    for (int z = 0; z < w; ++z)
        for (int x = 0; x < w; ++x) g.emplace_back(int(g.size()), Vec3(float(x), 0, float(z)));
    for (int z = 0; z < w; ++z)
        for (int x = 0; x < w; ++x) {
            // Parallel lists: c[i] is the cost of stepping to n[i]. Corner nodes end up with 3
            // entries, edge nodes with 5 and inner ones with 8.
            std::vector<int> n;
            std::vector<float> c;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, nz = z + dz;
                    if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= w || nz >= w) continue;
                    n.push_back(nz * w + nx);
                    // A diagonal step costs the square root of 2, its true length on a grid with
                    // unit spacing.
                    c.push_back(dx != 0 && dz != 0 ? 1.41421356f : 1.f);
                }
            g[z * w + x].SetNeighbour(n, c);
        }
    game::SearchSettings settings;
    settings.diagonalNeighbour = true;
    for (auto _ : state) {
        auto route = AStar::Search(0, w * w - 1, g, -1, false, settings);
        benchmark::DoNotOptimize(route.data());
    }
}
BENCHMARK(BM_Search_Grid324);

// The same searches through a platform in a scene (settings looked up per search).
void PlatformSearch(benchmark::State& state, float sx, float sy) {
    engine::World world;
    engine::GameObject* go = world.CreateObject("platform");
    // The scale sets the number of cells, so it has to be in place before Format builds the nodes.
    // With 6 by 4 the node numbers match those of Radial(6, 4), which lets OuterWestEast serve
    // here too.
    go->transform().SetLocalScale({sx, sy, 1});
    BuildPlatform* p = go->AddComponent<BuildPlatform>();
    p->Format(1, false);
    Crossing c = OuterWestEast(int(sx), int(sy) / 2);
    for (auto _ : state) {
        auto route = p->searchPath(c.west, c.east, -1, true);
        benchmark::DoNotOptimize(route.data());
    }
}
void BM_PlatformSearch_Pedestals19(benchmark::State& state) {
    PlatformSearch(state, 6, 4);
}
void BM_PlatformSearch_Radial337(benchmark::State& state) {
    PlatformSearch(state, 12, 14);
}
BENCHMARK(BM_PlatformSearch_Pedestals19);
BENCHMARK(BM_PlatformSearch_Radial337);

// Three paths cross the walkable pedestal layout (west-east, south-north, north-west to
// south-east), each behind a start path that forks into it and a plain way round.
void BM_BuildCheck_ThreePaths(benchmark::State& state) {
    engine::World world;
    engine::GameObject* go = world.CreateObject("platform");
    go->transform().SetLocalScale({6, 4, 1});
    BuildPlatform* platform = go->AddComponent<BuildPlatform>();
    platform->walkable = true;
    platform->Format(1, false);

    auto path = [&](const char* name, std::vector<Vec3> points, bool viaPlatform) {
        engine::GameObject* obj = world.CreateObject(name);
        Path* p = obj->AddComponent<Path>();
        for (size_t i = 0; i < points.size(); ++i) {
            // Puts the platform itself between the first and second point, so a crossing path
            // reads a, platform, b.
            if (viaPlatform && i == 1) p->waypointTList.emplace_back(go);
            engine::GameObject* wp = world.CreateObject("wp", &obj->transform());
            wp->transform().SetPosition(points[i]);
            p->waypointTList.emplace_back(wp);
        }
        return p;
    };
    const Vec3 ends[3][2] = {
        {{-6, 0, 0}, {6, 0, 0}}, {{0, 0, -6}, {0, 0, 6}}, {{-5, 0, 5}, {5, 0, -5}}};
    for (int k = 0; k < 3; ++k) {
        Vec3 a = ends[k][0], b = ends[k][1];
        Path* start = path("start", {a * 2.f, a * 1.5f}, false);
        // For k = 0, start runs from x = -12 to -9, cross from -6 over the platform to 6, and
        // round from (-9, 0, 9) to (6, 0, 9), which passes clear of the platform.
        Path* cross = path("cross", {a, b}, true);
        Path* round = path("round", {a * 1.5f + Vec3(0, 0, 9), b + Vec3(0, 0, 9)}, false);
        start->nextPath = {cross, round};
    }
    // Runs once all paths and their nextPath links exist, because it works on the finished
    // network.
    Path::Init(world);
    // Only the three cross paths have the platform as a waypoint, so start and round must not show
    // up in its list.
    if (platform->GetPathList().size() != 3) {
        state.SkipWithError("expected three crossing paths");
        return;
    }
    const int nodes = int(platform->GetNodeGraph().size());
    int node = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform->CheckForNode(node));
        // Going through every node in turn averages the check over central and outer nodes, whose
        // effect on the routes differs.
        node = (node + 1) % nodes;
    }
    state.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_BuildCheck_ThreePaths);

}  // namespace
