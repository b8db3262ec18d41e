#include "platform/spatial_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

using engine::SpatialGrid;
using engine::Vec3;

namespace {

std::vector<int> Near(const SpatialGrid& grid, Vec3 c, float r) {
    std::vector<int> out;
    grid.ForEachNear(c, r, [&](int i) { out.push_back(i); });
    return out;
}

// What a query must at least return: every item within r on the ground plane.
std::set<int> Within(const std::vector<Vec3>& pos, Vec3 c, float r) {
    std::set<int> out;
    for (size_t i = 0; i < pos.size(); ++i) {
        const float dx = pos[i].x - c.x, dz = pos[i].z - c.z;
        if (dx * dx + dz * dz <= r * r) out.insert(int(i));
    }
    return out;
}

}  // namespace

TEST(SpatialGrid, AQueryMissesNothingInRangeAndVisitsEachItemOnce) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-60, 60), step(-3, 3), radius(0, 20);
    std::vector<Vec3> pos(800);
    for (Vec3& p : pos) p = {coord(rng), coord(rng) * 0.1f, coord(rng)};
    SpatialGrid grid(4);
    grid.Rebuild(pos);
    for (int round = 0; round < 200; ++round) {
        // Some items walk, some jump far away (outside the box the grid was built for).
        for (int k = 0; k < 40; ++k) {
            const size_t i = rng() % pos.size();
            pos[i] = k % 10 == 0 ? Vec3{coord(rng) * 3, 0, coord(rng) * 3}
                                 : pos[i] + Vec3{step(rng), 0, step(rng)};
            grid.Move(int(i), pos[i]);
        }
        const Vec3 c{coord(rng) * 1.5f, 0, coord(rng) * 1.5f};
        const float r = radius(rng);
        std::vector<int> got = Near(grid, c, r);
        std::set<int> unique(got.begin(), got.end());
        ASSERT_EQ(unique.size(), got.size()) << "an item was visited twice";
        for (int want : Within(pos, c, r)) {
            ASSERT_TRUE(unique.contains(want)) << "missed " << want;
        }
        // A query near the centre stays small: the grid really narrows the search.
        if (round == 0) {
            EXPECT_LT(Near(grid, {0, 0, 0}, 2).size(), pos.size() / 4);
        }
    }
}

TEST(SpatialGrid, EmptyDegenerateAndNonFinitePositions) {
    SpatialGrid grid(4);
    EXPECT_TRUE(Near(grid, {0, 0, 0}, 10).empty());  // never built
    grid.Rebuild({});
    EXPECT_TRUE(Near(grid, {0, 0, 0}, 10).empty());
    // All at one point, and one that is not a number (filed at an edge, so it may come along):
    // the others are still found.
    const float nan = std::nanf("");
    std::vector<Vec3> pos = {{5, 0, 5}, {5, 0, 5}, {nan, 0, 5}};
    grid.Rebuild(pos);
    std::vector<int> got = Near(grid, {5, 0, 5}, 0);
    std::sort(got.begin(), got.end());
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[1], 1);
    grid.Move(7, {0, 0, 0});  // not an item: ignored
    EXPECT_EQ(grid.itemCount(), 3);
}
