#pragma once
// Small hand-made node graphs for the search tests.
#include <utility>
#include <vector>

#include "grid/astar.h"
#include "grid/node_td.h"

namespace game::testing {

// A w x h square grid of cell 1 in the x-z plane; node index = z * w + x. Neighbours are the
// four straight ones, plus the diagonals when `diagonal`, in the order given by `order`
// (offsets in (dx, dz)).
inline NodeGraph Grid(int w, int h, bool diagonal = false,
                      std::vector<std::pair<int, int>> order = {}) {
    if (order.empty()) {
        order = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        if (diagonal) order.insert(order.end(), {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}});
    }
    NodeGraph g;
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x)
            g.emplace_back(int(g.size()), engine::Vec3(float(x), 0, float(z)));
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            std::vector<int> n;
            std::vector<float> c;
            for (auto [dx, dz] : order) {
                int nx = x + dx, nz = z + dz;
                if (nx < 0 || nz < 0 || nx >= w || nz >= h) continue;
                n.push_back(nz * w + nx);
                c.push_back(AStar::GetHorizontalDistance(g[z * w + x].pos, g[nz * w + nx].pos));
            }
            g[z * w + x].SetNeighbour(n, c);
        }
    return g;
}

// Nodes at the given points, linked both ways along the given edges.
inline NodeGraph Linked(const std::vector<engine::Vec3>& points,
                        const std::vector<std::pair<int, int>>& edges) {
    NodeGraph g;
    for (auto p : points) g.emplace_back(int(g.size()), p);
    std::vector<std::vector<int>> n(points.size());
    std::vector<std::vector<float>> c(points.size());
    for (auto [a, b] : edges) {
        float d = AStar::GetHorizontalDistance(points[a], points[b]);
        n[a].push_back(b);
        c[a].push_back(d);
        n[b].push_back(a);
        c[b].push_back(d);
    }
    for (size_t i = 0; i < g.size(); ++i) g[i].SetNeighbour(n[i], c[i]);
    return g;
}

inline int At(int w, int x, int z) {
    return z * w + x;
}

}  // namespace game::testing
