// The per-step tower functions: resource ticks, area pulses and mines, with their timers.
#include <gtest/gtest.h>

#include <vector>

#include "tower_creeps.h"

namespace game::test {
namespace {

class TowerFunctions : public CreepField {
protected:
    TowerFunctions()
        : CreepField(std::string(RINGHOLD_TEST_FIXTURES) + "/../../building/fixtures") {}
    // A tower of the fixture set, built and with the battle running.
    UnitTower* Ready(int prefabID, int node) {
        StartField();
        UnitTower* t = Place(prefabID, node);
        Wait(0.6f);
        GameControl::StartGame();
        return t;
    }
};

TEST_F(TowerFunctions, AResourceTowerTicksOneIntervalAfterItStarts) {
    UnitTower* t = Ready(7, 1);
    Place(2, 0);  // a second tower, so that the field never empties
    Wait(0.8f);
    EXPECT_EQ(Coins(), 100);
    Wait(0.3f);
    EXPECT_EQ(Coins(), 103);
    betweenWaves = true;
    Wait(2.f);
    EXPECT_EQ(Coins(), 103) << "its timer waits between waves";
    t->cooldownRsc = 0;  // a tick that is due fires all the same
    Frames(2);
    EXPECT_EQ(Coins(), 106);
}

TEST_F(TowerFunctions, AnAreaPulseWithNothingInRangeChecksAgainSoon) {
    UnitTower* t = Ready(8, 0);
    Frames(3);
    EXPECT_NEAR(t->cooldownAOE, 0.1f, 0.03f);
    StillCreep* near = CreepAt(t->GetPos() + engine::Vec3(1, 0, 0));
    StillCreep* far = CreepAt(t->GetPos() + engine::Vec3(3, 0, 0));
    Wait(0.15f);
    EXPECT_FLOAT_EQ(near->hp, 98);
    EXPECT_FLOAT_EQ(far->hp, 100);
    EXPECT_GT(t->cooldownAOE, 0.7f);
}

TEST_F(TowerFunctions, AMineHitsTheFirstCreepAndGoesWithoutCostingLife) {
    UnitTower* mine = Ready(10, 3);
    Place(2, 0);
    engine::Ref<UnitTower> ref(mine);
    StillCreep* first = CreepAt(mine->GetPos());
    StillCreep* second = CreepAt(mine->GetPos() + engine::Vec3(0.1f, 0, 0));
    Frames(3);
    EXPECT_FLOAT_EQ(first->hp, 95);
    EXPECT_FLOAT_EQ(second->hp, 100);
    EXPECT_FALSE(ref);
    EXPECT_EQ(TowerOn(3), nullptr);
    EXPECT_EQ(GameControl::GetLife(), 10);
}

TEST_F(TowerFunctions, NothingHappensBeforeTheBattleStarts) {
    StartField();
    UnitTower* t = Place(8, 0);
    Wait(0.6f);
    StillCreep* c = CreepAt(t->GetPos());
    Wait(1.f);
    EXPECT_FLOAT_EQ(c->hp, 100);
}

}  // namespace
}  // namespace game::test
