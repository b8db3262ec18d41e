#pragma once
// NodeTD: one node of a build platform's graph: a place where a tower can stand and, on a
// walkable platform, a cell creeps path through. Neighbours are indices into the same graph,
// so a graph can be copied (with its platform) without fixing up links.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class NodeTD;
struct SearchSettings;
using NodeGraph = std::vector<NodeTD>;

class NodeTD {
public:
    enum class _ListStateTD { Unassigned = 0, Open = 1, Close = 2 };

    NodeTD() = default;
    NodeTD(int id, engine::Vec3 position) : ID(id), pos(position) {}

    // ---- towers and walkability ----
    engine::Vec3 GetPos() const { return pos; }
    engine::Component* GetTower() const { return occupiedTower.Get(); }
    // Records the tower standing here; warns when another one already stands here.
    void SetTower(engine::Component* tower);
    void ClearTower() { occupiedTower.Reset(); }
    void SetWalkable(bool flag) { walkable = flag; }
    bool IsWalkable() const { return walkable; }
    void SetBlockedForTower(bool flag) { blockedForTower = flag; }
    // No tower may be built here.
    bool IsBlockedForTower() const { return !walkable || blockedForTower; }
    // Creeps cannot pass: not walkable, or a tower that is not a mine stands here.
    bool IsBlocked(bool debug = false) const;
    bool IsOccupied() const { return occupiedTower.Get() != nullptr; }

    // ---- graph ----
    void SetNeighbour(std::vector<int> arrNeighbour, std::vector<float> arrCost);
    // One search step from this node: scores its open and unassigned neighbours toward target.
    void ProcessNeighbour(NodeGraph& graph, const NodeTD& target, const SearchSettings& settings);
    void UpdateScoreF() { scoreF = scoreG + scoreH; }
    // The node two steps away (a neighbour of a neighbour) that lies exactly along `dir`, or
    // nullptr.
    const NodeTD* GetDiagonalNode(const NodeGraph& graph, engine::Vec3 dir) const;

    int ID = 0;                        // id given at generation (= index in the graph)
    engine::Vec3 pos;                  // world position
    std::vector<int> neighbourNode;    // indices of the neighbours
    std::vector<float> neighbourCost;  // horizontal distance to each neighbour
    int parent = -1;                   // search back-link (index), -1: none
    bool walkable = true;
    float scoreG = 0, scoreH = 0, scoreF = 0;  // search scores
    _ListStateTD listState = _ListStateTD::Unassigned;
    float tempScoreG = 0;                          // search scratch
    bool blockedForTower = false;                  // no tower may be built here
    engine::Ref<engine::Component> occupiedTower;  // tower standing on the node
};

}  // namespace game
