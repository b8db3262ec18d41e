/*
 * Decides whether creeps can pass a node and carries out one expansion step of the node search.
 * The search settles on a node, and ProcessNeighbour then offers its score to the passable
 * neighbours, writing scores and back-links straight into the shared graph. A node finds its own
 * index by pointer arithmetic, so it must be an element of the very vector passed in.
 */
#include "grid/node_td.h"

#include "grid/astar.h"
#include "grid/building_links.h"
#include "platform/log.h"

namespace game {

void NodeTD::SetTower(engine::Component* tower) {
    if (occupiedTower.Get()) engine::log::Warning("Node has been occupied!");
    occupiedTower = tower;
}

bool NodeTD::IsBlocked(bool /*debug*/) const {
    if (!walkable) return true;
    engine::Component* tower = occupiedTower.Get();
    if (!tower) return false;
    return !(BuildingLinks::towerIsMine && BuildingLinks::towerIsMine(*tower));
}

void NodeTD::SetNeighbour(std::vector<int> arrNeighbour, std::vector<float> arrCost) {
    neighbourNode = std::move(arrNeighbour);
    neighbourCost = std::move(arrCost);
    // Pads missing costs with 0 and drops surplus ones, so one index fits both lists.
    neighbourCost.resize(neighbourNode.size(), 0.f);
}

void NodeTD::ProcessNeighbour(NodeGraph& graph, const NodeTD& target,
                              const SearchSettings& settings) {
    const int self = int(this - graph.data());
    for (size_t k = 0; k < neighbourNode.size(); ++k) {
        NodeTD& n = graph[neighbourNode[k]];
        if (n.IsBlocked()) continue;
        float penalty =
            AStar::IsDiagonallyBlocked(graph, *this, n, settings) ? 2.f * settings.gridSize : 0.f;
        if (n.listState == _ListStateTD::Open) {
            float g = scoreG + neighbourCost[k] + penalty;
            // Only a strictly cheaper way replaces the parent; scoreH stays, as it was set when
            // the node was first reached.
            if (g < n.scoreG) {
                n.parent = self;
                n.scoreG = g;
                n.UpdateScoreF();
            }
        } else if (n.listState == _ListStateTD::Unassigned) {
            n.scoreG = scoreG + neighbourCost[k] + penalty;
            n.scoreH = penalty + engine::Vec3::Distance(n.pos, target.pos);
            n.UpdateScoreF();
            // listState is not touched here: moving n to the open list is left to the caller.
            n.parent = self;
        }
    }
}

namespace {
int Sign(float v) {
    return (v > 1e-6f) - (v < -1e-6f);
}
}  // namespace

const NodeTD* NodeTD::GetDiagonalNode(const NodeGraph& graph, engine::Vec3 dir) const {
    const engine::Vec3 want = dir.Normalized();
    const int self = int(this - graph.data());
    for (int nb : neighbourNode) {
        engine::Vec3 delta = graph[nb].pos - pos;
        bool onSide = (Sign(dir.x) != 0 && Sign(delta.x) == Sign(dir.x)) ||
                      (Sign(dir.z) != 0 && Sign(delta.z) == Sign(dir.z));
        if (!onSide) continue;
        for (int nn : graph[nb].neighbourNode) {
            if (nn == self) continue;
            engine::Vec3 d = (graph[nn].pos - pos).Normalized();
            // For unit vectors this allows about a quarter of a degree off the wanted direction.
            if (engine::Vec3::Dot(d, want) > 1.f - 1e-5f) return &graph[nn];
        }
    }
    return nullptr;
}

}  // namespace game
