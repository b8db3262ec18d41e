/*
 * Holds the scene-wide path options and turns a platform's size into a linked node graph.
 * GenerateNode divides the scale into cell counts, GenerateRadialNodes lays out the positions, and
 * ConnectNeighbours then links nodes by index and drops the pairs that lie too far apart. A node's
 * ID is its index in the graph, so the order of creation matters to the linking. The option
 * queries share one static instance, which Awake or Init sets for a world. ResetGraph clears the
 * marks a search leaves in the nodes.
 */
#include "grid/astar.h"

#include <algorithm>
#include <cmath>

#include "battle/kestrom.h"
#include "grid/build_platform.h"
#include "grid/building_links.h"
#include "platform/gameobject.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace game {

using engine::Vec3;

void AStar::Fields(engine::FieldVisitor& v) {
    v("flyingBypass", flyingBypass);
    v("diagonalNeighbour", diagonalNeighbour);
    v("pSmoothing", pSmoothing);
}

// ---- the scene's instance ----

void AStar::Awake() {
    AStar* current = instance.Get();
    // The first AStar to wake in a world stays the instance. One left over from another world is
    // replaced, so options do not carry over between worlds.
    if (!current || &current->world() != &world()) instance = this;
}

AStar* AStar::Init(engine::World& world) {
    if (AStar* current = instance.Get(); current && &current->world() == &world) return current;
    // An AStar already placed in the scene is preferred to a new one, because it carries the
    // scene's own values.
    if (AStar* found = world.FindObjectOfType<AStar>()) {
        instance = found;
        return found;
    }
    engine::GameObject* obj = world.CreateObject("AStar");
    AStar* created = obj->AddComponent<AStar>();
    instance = created;
    return created;
}

bool AStar::EnableFlyingBypass() {
    AStar* a = instance.Get();
    return a ? a->flyingBypass : true;
}
// Without an instance this and the smoothing queries below answer false, unlike
// EnableFlyingBypass.
bool AStar::EnableDiagonal() {
    AStar* a = instance.Get();
    return a && a->diagonalNeighbour;
}
bool AStar::EnableSmoothing() {
    AStar* a = instance.Get();
    return a && a->pSmoothing != _Smoothing::None;
}
bool AStar::EnableDiagonalSmoothing() {
    AStar* a = instance.Get();
    return a && a->pSmoothing == _Smoothing::Diagonal;
}
bool AStar::EnableFreeSmoothing() {
    AStar* a = instance.Get();
    return a && a->pSmoothing == _Smoothing::Free;
}

SearchSettings AStar::CurrentSettings(engine::World* world) {
    SearchSettings s;
    s.gridSize = GridSize();
    s.diagonalNeighbour = EnableDiagonal();
    AStar* a = instance.Get();
    s.smoothing = a ? a->pSmoothing : _Smoothing::None;
    // Only free smoothing casts lines, so the callback stays unset for the other modes. It
    // captures the world as a plain pointer, so the settings must not be used after that world is
    // gone.
    if (world && s.smoothing == _Smoothing::Free) {
        const engine::LayerMask mask = engine::LayerBit(Kestrom::GetLayerTower()) |
                                       engine::LayerBit(Kestrom::GetLayerObstacle());
        s.lineBlocked = [world, mask](Vec3 from, Vec3 to) {
            return world->physics().Linecast(from, to, mask);
        };
    }
    return s;
}

// ---- node generation ----

NodeGraph AStar::GenerateNode(const BuildPlatform& platform, float gridSize, float heightOffset,
                              bool diagonal) {
    // The cell counts come from the formatted scale; the small bias keeps 6 * g / g from
    // truncating to 5.
    Vec3 scale = platform.transform().localScale();
    int nx = std::max(0, int(scale.x / gridSize + 1e-4f));
    int ny = std::max(0, int(scale.y / gridSize + 1e-4f));
    NodeGraph graph = GenerateRadialNodes(platform.GetPos(), nx, ny, heightOffset);
    ConnectNeighbours(graph, nx, ny, gridSize, diagonal);
    return graph;
}

NodeGraph AStar::GenerateRadialNodes(Vec3 centre, int nx, int ny, float heightOffset) {
    // Sized to the nodes actually laid out: rings 1..ny/2 of r * nx nodes around the centre.
    const int rings = nx > 0 ? std::max(0, ny / 2) : 0;
    // Ring r holds r * nx nodes. With nx = 6 and ny = 6 there are 3 rings, giving 1 + 6 + 12 + 18
    // = 37 nodes.
    size_t total = 1;
    for (int r = 1; r <= rings; ++r) total += size_t(r) * size_t(nx);
    NodeGraph graph;
    graph.reserve(total);
    graph.emplace_back(0, centre + Vec3(0, heightOffset, 0));
    for (int r = 1; r <= rings; ++r) {
        const int count = r * nx;
        // Rings are 0.8 world units apart, at 0.8, 1.6, 2.4 and so on, whatever the grid size.
        const float radius = float(r) / 1.25f;
        for (int k = 0; k < count; ++k) {
            // The angle starts on the +z axis and turns towards +x, so the first node of each ring
            // lies straight along +z from the centre.
            float a = 2.f * engine::kPi * float(k) / float(count);
            Vec3 p = centre + Vec3(std::sin(a) * radius, heightOffset, std::cos(a) * radius);
            graph.emplace_back(int(graph.size()), p);
        }
    }
    return graph;
}

namespace {

// Neighbour candidates of node i by row arithmetic, as if the nodes formed rows of nx.
void RowCandidates(int i, int nx, int ny, std::vector<int>& out) {
    // The three branches are the middle rows, the last row and beyond, and the first row. With nx
    // = 6 and ny = 6, node 7 yields 0, 1, 2, 6, 8, 12, 13 and 14. Row ends are not treated
    // specially, so the caller must check the range and the distance of what comes out.
    const int total = nx * ny;
    if (i > nx - 1 && i < total - nx) {
        if (i != nx) out.push_back(i - nx - 1);
        out.insert(out.end(), {i - nx, i - nx + 1, i - 1, i + 1, i + nx - 1, i + nx});
        if (i != total - nx - 1) out.push_back(i + nx + 1);
    } else if (i > nx - 1) {
        out.push_back(i - 1);
        if (i != total - 1) out.push_back(i + 1);
        if (i != (ny - 1) * nx) out.push_back(i - nx - 1);
        out.insert(out.end(), {i - nx, i - nx + 1});
    } else {
        if (i != 0) out.push_back(i - 1);
        out.insert(out.end(), {i + 1, i + nx - 1, i + nx, i + nx + 1});
    }
}

}  // namespace

void AStar::ConnectNeighbours(NodeGraph& graph, int nx, int ny, float gridSize, bool diagonal) {
    // With a grid size of 1, a straight step of 1.0 passes both limits, while a diagonal step of
    // about 1.41 passes only the 1.5 one.
    const float limit = (diagonal ? 1.5f : 1.1f) * gridSize;
    const int count = int(graph.size());
    std::vector<int> candidates;
    for (int i = 0; i < count; ++i) {
        // A non-walkable node gets no links of its own here, but walkable nodes may still list it
        // as a neighbour.
        if (!graph[i].walkable) continue;
        candidates.clear();
        RowCandidates(i, nx, ny, candidates);
        std::vector<int> neighbours;
        std::vector<float> costs;
        for (int c : candidates) {
            // The row arithmetic can leave the graph, and with nx = 1 it yields the node itself
            // and repeats, so all three cases are filtered out.
            if (c < 0 || c >= count || c == i) continue;
            if (std::find(neighbours.begin(), neighbours.end(), c) != neighbours.end()) continue;
            float d = GetHorizontalDistance(graph[i].pos, graph[c].pos);
            if (d >= limit) continue;
            neighbours.push_back(c);
            costs.push_back(d);
        }
        graph[i].SetNeighbour(std::move(neighbours), std::move(costs));
    }
}

NodeTD* AStar::GetNearestNode(Vec3 point, NodeGraph& graph, int searchMode) {
    if (searchMode < 0 || searchMode > 2) return nullptr;
    NodeTD* best = nullptr;
    float bestDist = 0;
    for (NodeTD& n : graph) {
        if (searchMode == 1 && !n.walkable) continue;
        if (searchMode == 2 && n.walkable) continue;
        float d = Vec3::Distance(point, n.pos);
        // The strict comparison keeps the lowest index among equally near nodes. The pointer
        // returned points into the graph and is valid only while the graph's storage stays in
        // place.
        if (!best || d < bestDist) {
            best = &n;
            bestDist = d;
        }
    }
    return best;
}

float AStar::GetHorizontalDistance(Vec3 p1, Vec3 p2) {
    p1.y = 0;
    p2.y = 0;
    return Vec3::Distance(p1, p2);
}

void AStar::ResetGraph(NodeGraph& graph) {
    for (NodeTD& n : graph) {
        // Only the list state and the parent are cleared; the scores keep their last values.
        n.listState = NodeTD::_ListStateTD::Unassigned;
        n.parent = -1;
    }
}

}  // namespace game
