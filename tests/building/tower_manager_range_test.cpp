// The tower manager's range queries over its tower grid, and the list of live towers it keeps.
#include <gtest/gtest.h>

#include <vector>

#include "tower_field.h"

namespace game::test {
namespace {

using engine::Vec3;

class TowerRange : public TowerField {
protected:
    // What a walk over every registered tower answers: the grid must agree, order included.
    static std::vector<Unit*> Walk(Vec3 pos, float range) {
        std::vector<Unit*> out;
        for (UnitTower* t : TowerManager::GetActiveTowerList())
            if ((t->GetPos() - pos).Length() < t->unitRadius + range) out.push_back(t);
        return out;
    }
};

TEST_F(TowerRange, QueriesAnswerAsAWalkOverEveryTowerInRegistrationOrder) {
    StartField();
    // Towers spread over a field many grid cells wide (as free placement allows), registered
    // out of order, one of them wide: list order, cell edges and reach all show.
    std::vector<UnitTower*> towers;
    for (int node : {18, 3, 0, 7, 12, 1, 15, 9, 5}) towers.push_back(Place(node % 2 ? 1 : 2, node));
    for (size_t i = 0; i < towers.size(); ++i) {
        UnitTower* t = towers[i];
        TowerManager::RemoveTower(*t);
        t->transform().SetPosition(
            {float((i * 7) % 9) * 4.5f - 18, 0, float((i * 4) % 9) * 3.8f - 15});
        TowerManager::AddTower(*t, nullptr, -1, false);
    }
    towers[4]->unitRadius = 3.5f;
    Frames(2);
    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 9u);
    int mismatches = 0, nonEmpty = 0, queries = 0;
    std::vector<Unit*> out;
    for (float x = -24; x <= 24; x += 0.9f)
        for (float z = -20; z <= 20; z += 1.1f)
            for (float range : {0.3f, 1.4f, 3.1f, 6.5f}) {
                const Vec3 at{x, 0.4f, z};
                TowerManager::GetUnitsWithinRange(at, range, out);
                const std::vector<Unit*> want = Walk(at, range);
                mismatches += out != want;
                mismatches += TowerManager::GetUnitsWithinRange(at, range) != want;
                nonEmpty += !want.empty();
                ++queries;
            }
    EXPECT_EQ(mismatches, 0) << "of " << queries << " queries";
    EXPECT_GT(nonEmpty, queries / 10) << "the probes should reach towers often";
}

TEST_F(TowerRange, ATowerRegisteredAgainElsewhereIsFoundThereInTheSameFrame) {
    StartField();
    UnitTower* a = Place(1, 0);
    UnitTower* b = Place(2, 4);
    // As a drag does: unregistered, moved, registered again, with no frame in between.
    auto moveTo = [](UnitTower& t, Vec3 p) {
        TowerManager::RemoveTower(t);
        t.transform().SetPosition(p);
        TowerManager::AddTower(t, nullptr, -1, false);
    };
    moveTo(*a, {-20, 0, 0});
    moveTo(*b, {20, 0, 0});
    Frames(2);
    ASSERT_EQ(TowerManager::GetUnitsWithinRange(b->GetPos(), 0.2f), std::vector<Unit*>{b});
    // The last one registered: the list reads the same afterwards, only the place changed.
    moveTo(*b, {-16, 0, 0});
    EXPECT_EQ(TowerManager::GetUnitsWithinRange(Vec3(-16, 0, 0), 0.2f), std::vector<Unit*>{b});
    EXPECT_TRUE(TowerManager::GetUnitsWithinRange(Vec3(20, 0, 0), 0.2f).empty());
}

TEST_F(TowerRange, TheLiveTowerListIsKeptUntilTheTowersChange) {
    StartField();
    UnitTower* a = Place(1, 0);
    UnitTower* b = Place(2, 4);
    Frames(2);
    const std::vector<UnitTower*>& first = TowerManager::GetActiveTowerList();
    EXPECT_EQ(first, (std::vector<UnitTower*>{a, b}));
    EXPECT_EQ(&TowerManager::GetActiveTowerList(), &first);
    const UnitTower* const* storage = first.data();
    TowerManager::GetActiveTowerList();
    EXPECT_EQ(TowerManager::GetActiveTowerList().data(), storage) << "rebuilt with no change";
    // A tower whose object is gone leaves the list even before it is unregistered.
    world.Destroy(&a->gameObject());
    Frames(1);
    EXPECT_EQ(TowerManager::GetActiveTowerList(), (std::vector<UnitTower*>{b}));
    EXPECT_EQ(TowerManager::GetUnitsWithinRange(b->GetPos(), 0.2f), std::vector<Unit*>{b});
}

}  // namespace
}  // namespace game::test
