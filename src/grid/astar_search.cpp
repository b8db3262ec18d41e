// The A* search over a node graph and the smoothing passes applied to its result.
#include <algorithm>
#include <cmath>

#include "grid/astar.h"

namespace game {

using engine::Vec3;

namespace {

using ListState = NodeTD::_ListStateTD;

// Open set: a fixed array of slots, freed slots reused first-freed-first. The smallest F wins,
// the lowest slot among equals, which keeps the choice between equal routes stable.
class OpenSlots {
public:
    // Capacity must be at least the number of Put calls that find no freed slot. RunSearch passes
    // the node count, which is enough because a node leaves the Unassigned state before it is put
    // and so enters once.
    explicit OpenSlots(size_t capacity) : slots_(capacity, -1) { freed_.reserve(capacity); }
    void Put(int node) {
        if (freedHead_ < freed_.size())
            slots_[freed_[freedHead_++]] = node;
        else
            slots_[used_++] = node;
    }
    bool EverUsed() const { return used_ > 0; }
    // Removes and returns the node with the smallest F, or -1 when none is left.
    int PopBest(const NodeGraph& graph) {
        int best = -1;
        float bestF = 0;
        // This is a linear scan over the slots used so far, skipping emptied ones. The strict
        // comparison is what lets the lowest slot win a tie.
        for (size_t k = 0; k < used_; ++k) {
            int n = slots_[k];
            if (n < 0) continue;
            if (best < 0 || graph[n].scoreF < bestF) {
                best = int(k);
                bestF = graph[n].scoreF;
            }
        }
        if (best < 0) return -1;
        int node = slots_[best];
        slots_[best] = -1;
        freed_.push_back(best);
        return node;
    }

private:
    std::vector<int> slots_;
    std::vector<int> freed_;
    size_t freedHead_ = 0;
    size_t used_ = 0;
};

// Expands the best open node until the end node is popped or nothing is left. The route is not
// returned but stays in the parent links for ChainBack, so the graph must not be reset between the
// two. The start node's own blocking is not tested here, while a blocked end node is never opened
// and so gives false.
bool RunSearch(int start, int end, NodeGraph& graph, const SearchSettings& s) {
    if (start == end) return true;
    OpenSlots open(graph.size());
    int current = start;
    while (true) {
        NodeTD& c = graph[current];
        c.listState = ListState::Close;
        // This has to run before the loop below, while new neighbours are still Unassigned.
        // PopBest compares scoreF, and nothing else in this loop sets it.
        c.ProcessNeighbour(graph, graph[end], s);
        for (int nb : c.neighbourNode) {
            NodeTD& n = graph[nb];
            if (n.listState != ListState::Unassigned || n.IsBlocked()) continue;
            if (AStar::IsDiagonallyBlocked(graph, c, n, s)) continue;
            n.listState = ListState::Open;
            open.Put(nb);
        }
        if (!open.EverUsed()) return false;
        current = open.PopBest(graph);
        if (current < 0) return false;
        // The search stops when the end is popped, not when it is first opened, so open nodes with
        // a smaller F are expanded before it.
        if (current == end) return true;
    }
}

// Node indices from end back to start along the parent links.
std::vector<int> ChainBack(const NodeGraph& graph, int start, int end) {
    std::vector<int> chain;
    // The size test ends the walk even if the parent links should form a loop. When start equals
    // end the chain is that single index.
    for (int k = end; k >= 0 && chain.size() <= graph.size(); k = graph[k].parent) {
        chain.push_back(k);
        if (k == start) break;
    }
    return chain;
}

// Looks only at x and z, with a fixed tolerance in world units. An offset of (2, 2) passes, while
// (2, 0) and (2, 1) do not.
bool IsExactDiagonal(Vec3 d) {
    const float eps = 1e-4f;
    if (std::fabs(d.x) < eps || std::fabs(d.z) < eps) return false;
    return std::fabs(std::fabs(d.x) - std::fabs(d.z)) < eps;
}

bool AnyNeighbourBlocked(const NodeGraph& graph, const NodeTD& n) {
    for (int nb : n.neighbourNode)
        if (graph[nb].IsBlocked()) return true;
    return false;
}

// Span 2: node i+1 can go when at least two shared neighbours of i and i+2 are all free.
bool CanCutCorner(const NodeGraph& graph, const NodeTD& a, const NodeTD& b) {
    // For the steps (0,0), (1,0), (1,1) on a square grid the shared neighbours are (1,0) and
    // (0,1). Both must be free, so the shortcut does not brush a blocked cell on either side. The
    // duplicate test keeps one node from counting as two.
    std::vector<int> shared;
    for (int x : a.neighbourNode)
        if (std::find(b.neighbourNode.begin(), b.neighbourNode.end(), x) != b.neighbourNode.end() &&
            std::find(shared.begin(), shared.end(), x) == shared.end())
            shared.push_back(x);
    if (shared.size() < 2) return false;
    for (int x : shared)
        if (!graph[x].walkable || graph[x].IsOccupied()) return false;
    return true;
}

// Longer span: the nodes stepped on diagonally from `from` to `to` (both excluded), or false
// when the diagonal walk does not arrive cleanly.
bool DiagonalWalk(const NodeGraph& graph, int from, int to, Vec3 dir, std::vector<int>& steps) {
    // The small margin lets the last step land on the target despite rounding. Going farther than
    // this means the walk has passed the target.
    const float reach = AStar::GetHorizontalDistance(graph[from].pos, graph[to].pos) + 1e-3f;
    int current = from;
    for (size_t guard = 0; guard < graph.size(); ++guard) {
        const NodeTD* next = graph[current].GetDiagonalNode(graph, dir);
        // Each node stepped on needs free neighbours as well, and this includes the target, since
        // the test comes before the arrival check.
        if (!next || next->neighbourNode.empty() || next->IsBlocked() ||
            AnyNeighbourBlocked(graph, *next))
            return false;
        int idx = int(next - graph.data());
        if (idx == to) return true;
        if (AStar::GetHorizontalDistance(graph[from].pos, next->pos) > reach) return false;
        steps.push_back(idx);
        current = idx;
    }
    return false;
}

}  // namespace

// Uses the nodes themselves as working memory, so two searches must not run on one graph at the
// same time. A result with no points means no route or a bad index, while start equal to end gives
// a single point.
std::vector<Vec3> AStar::Search(int startIdx, int endIdx, NodeGraph& graph, int blockIdx,
                                bool smoothing, const SearchSettings& settings) {
    const int count = int(graph.size());
    if (startIdx < 0 || startIdx >= count || endIdx < 0 || endIdx >= count) return {};
    if (graph[startIdx].IsBlocked()) return {};

    const bool block = blockIdx >= 0 && blockIdx < count;
    const bool blockWasWalkable = block && graph[blockIdx].walkable;
    // The block is a temporary change to the node, so every path from here on must reach the
    // restoring line below. The start was tested before this, so blocking the start node does not
    // by itself end the search.
    if (block) graph[blockIdx].walkable = false;

    std::vector<Vec3> points;
    if (RunSearch(startIdx, endIdx, graph, settings)) {
        std::vector<int> chain = ChainBack(graph, startIdx, endIdx);
        // Both kinds of smoothing receive the route from end to start, as ChainBack produces it;
        // it is turned round once afterwards. Diagonal smoothing is skipped when the search could
        // already step diagonally.
        if (smoothing && settings.smoothing == _Smoothing::Free) {
            for (int k : chain) points.push_back(graph[k].pos);
            points = PathSmoothingFree(std::move(points), false, settings);
        } else if (smoothing && settings.smoothing == _Smoothing::Diagonal &&
                   !settings.diagonalNeighbour) {
            points = PathSmoothing(graph, std::move(chain));
        } else {
            for (int k : chain) points.push_back(graph[k].pos);
        }
        std::reverse(points.begin(), points.end());
    }

    if (block) graph[blockIdx].walkable = blockWasWalkable;
    ResetGraph(graph);
    return points;
}

bool AStar::IsDiagonallyBlocked(const NodeGraph& graph, const NodeTD& src, const NodeTD& tgt,
                                const SearchSettings& settings) {
    if (!settings.diagonalNeighbour) return false;
    const float straight = 1.1f * settings.gridSize;
    if (GetHorizontalDistance(src.pos, tgt.pos) < straight) return false;
    // With a grid size of 1, going from (0,0) to (1,1) makes (1,0) and (0,1) the corners, each 1.0
    // from the target and so under 1.1. One blocked corner is enough to refuse the step.
    for (int nb : src.neighbourNode) {
        const NodeTD& corner = graph[nb];
        if (&corner == &tgt) continue;
        if (GetHorizontalDistance(corner.pos, tgt.pos) < straight && corner.IsBlocked())
            return true;
    }
    return false;
}

std::vector<Vec3> AStar::PathSmoothingFree(std::vector<Vec3> points, bool reverse,
                                           const SearchSettings& settings) {
    const float halfWidth = settings.gridSize * 0.52f;
    // Tests the centre line and two parallels 0.52 grid sizes to either side, so a shortcut needs
    // room for slightly more than one cell's width.
    auto clear = [&](Vec3 a, Vec3 b) {
        if (!settings.lineBlocked) return true;
        Vec3 side = Vec3::Cross((b - a).Normalized(), Vec3::Up()) * halfWidth;
        return !settings.lineBlocked(a, b) && !settings.lineBlocked(a + side, b + side) &&
               !settings.lineBlocked(a - side, b - side);
    };
    for (size_t i = 0; i + 2 < points.size(); ++i) {
        size_t reach = 0;
        // Counts how many points in a row beyond the next one can be seen from point i, stopping
        // at the first that cannot. If 2 and 3 are visible from 0 but 4 is not, reach is 2 and
        // points 1 and 2 go. The first and last points are never removed.
        for (size_t j = i + 2; j < points.size() && clear(points[i], points[j]); ++j) ++reach;
        points.erase(points.begin() + long(i) + 1, points.begin() + long(i + 1 + reach));
    }
    points = ResamplePath(std::move(points), settings.gridSize);
    // The greedy pass depends on the end it starts from, so it is run once more from the other
    // end. The flag stops the recursion after that second pass.
    if (!reverse) {
        std::reverse(points.begin(), points.end());
        points = PathSmoothingFree(std::move(points), true, settings);
        std::reverse(points.begin(), points.end());
    }
    return points;
}

// Inserts points so that long segments are split into steps of 1.1 grid sizes. With a grid size of
// 1, points at 0, 3 and 4 become 0, 1.1, 2.2, 3 and 4. The segment into the last point is left as
// it is. The grid size must be above zero, or the insertion would go on without end.
std::vector<Vec3> AStar::ResamplePath(std::vector<Vec3> path, float gridSize) {
    const float step = 1.1f * gridSize;
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        Vec3 from = path[i - 1];
        if (Vec3::Distance(from, path[i]) >= step)
            path.insert(path.begin() + long(i), from + (path[i] - from).Normalized() * step);
    }
    return path;
}

std::vector<Vec3> AStar::PathSmoothing(const NodeGraph& graph, std::vector<int> chain) {
    size_t i = 0, span = 2;
    // The span from node i grows until its two ends lie on an exact diagonal or the chain runs
    // out. Then i moves on and the span starts again at 2.
    while (i + 2 < chain.size()) {
        Vec3 d = graph[chain[i + span]].pos - graph[chain[i]].pos;
        if (!IsExactDiagonal(d)) {
            if (i + span < chain.size() - 1) {
                ++span;
                continue;
            }
        } else if (span == 2) {
            if (CanCutCorner(graph, graph[chain[i]], graph[chain[i + 2]]))
                chain.erase(chain.begin() + long(i) + 1);
        } else {
            std::vector<int> steps;
            if (DiagonalWalk(graph, chain[i], chain[i + span], d, steps)) {
                // For (0,0), (1,0), (2,0), (2,1), (2,2) the span reaches 4. If the walk steps on
                // (1,1), the three inner nodes are replaced by that one.
                chain.erase(chain.begin() + long(i) + 1, chain.begin() + long(i + span));
                chain.insert(chain.begin() + long(i) + 1, steps.begin(), steps.end());
                i += steps.size();  // the former node i+span is next
            }
        }
        ++i;
        span = 2;
    }
    std::vector<Vec3> points;
    points.reserve(chain.size());
    for (int k : chain) points.push_back(graph[k].pos);
    return points;
}

}  // namespace game
