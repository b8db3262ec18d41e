// The game's starter towers from data/: each loads with at least five levels and does its job
// against a creep standing in range.
#include <gtest/gtest.h>

#include "tower_creeps.h"
#include "units/tower_db.h"

namespace game::test {
namespace {

class StarterTowers : public CreepField {
protected:
    StarterTowers() : CreepField(RINGHOLD_DATA_DIR) {}
    // The tower on the centre pedestal, built, with a battle running.
    UnitTower* Fighting(int prefabID) {
        // The order matters: the field must exist before a tower is placed, and the wait lets
        // construction finish before the battle starts.
        StartField();
        UnitTower* t = Place(prefabID, 0);
        Wait(1.5f);
        GameControl::StartGame();
        return t;
    }
    // Looks for the effect by prefabID alone and ignores its source and remaining time.
    static bool Carries(const Unit& u, int effectID) {
        for (auto& e : u.allEffectList)
            if (e.prefabID == effectID) return true;
        return false;
    }
};

TEST_F(StarterTowers, SixKindsWithFiveLevelsAndTheStartingTower) {
    StartField();
    auto db = Tower_DB::Load(world);
    ASSERT_NE(db, nullptr);
    std::vector<UnitTower*> list = db->GetList();
    // This must stop the test on a short list, because front() on an empty vector is undefined.
    ASSERT_GE(list.size(), 6u);
    EXPECT_EQ(list.front()->prefabID, 1) << "the first buildable is what the bench buys";
    // The counts overlap: a turret with an area range and an on-hit effect adds to turrets, splash
    // and slow alike.
    int turrets = 0, splash = 0, slow = 0, pulse = 0, support = 0, resource = 0;
    for (UnitTower* t : list) {
        EXPECT_GE(t->LevelCount(), 5) << t->unitName;
        EXPECT_FALSE(t->icon.empty()) << t->unitName;
        ASSERT_TRUE(t->pedestalTurret && t->cannonHolder && t->uiStar) << t->unitName;
        if (t->IsTurret()) {
            ++turrets;
            EXPECT_TRUE(t->shootObject) << t->unitName;
            if (t->CurrentStats().aoeRange > 0) ++splash;
            if (!t->CurrentStats().effectOnHitIDList.empty()) ++slow;
        }
        pulse += t->IsAOE();
        support += t->IsSupport();
        resource += t->IsResource() || t->IsMine();
    }
    EXPECT_GE(turrets, 3);
    EXPECT_GE(splash, 1);
    EXPECT_GE(slow, 1);
    EXPECT_GE(pulse, 1);
    EXPECT_GE(support, 1);
    EXPECT_GE(resource, 1);
}

// Every level has a price in coins that grows with the level, and a sale gives back less than
// that price, so upgrading a tower and selling it never makes coins.
TEST_F(StarterTowers, EveryLevelHasAPriceAndASaleGivesBackLess) {
    StartField();
    auto db = Tower_DB::Load(world);
    ASSERT_NE(db, nullptr);
    for (UnitTower* t : db->GetList()) {
        SCOPED_TRACE(t->unitName);
        // Starting from 0 makes the first level's check demand a price above zero, and later
        // levels must each cost more than the one before.
        float previous = 0;
        for (int lvl = 0; lvl < t->LevelCount(); ++lvl) {
            const Stats& stats = t->statsList()[size_t(lvl)];
            ASSERT_EQ(stats.cost.size(), 1u);
            ASSERT_EQ(stats.sellValue.size(), 1u);
            const float cost = stats.cost[0], sell = stats.sellValue[0];
            EXPECT_GT(cost, previous) << "level " << lvl;
            EXPECT_GT(sell, 0) << "level " << lvl;
            EXPECT_LT(sell, cost) << "level " << lvl;
            previous = cost;
        }
    }
}

struct Shooter {
    int prefabID;
    // 0 is a real effect id, which is why -1 stands for none and the test checks for >= 0.
    int effect;  // carried by its hits, -1 none
};

class StarterShooters : public StarterTowers, public ::testing::WithParamInterface<Shooter> {};

// One creep stands 1.5 from the tower and the other 9 away, so the test shows both that the tower
// fires and that its range holds. With 1000 hit points the creeps are meant to outlast the four
// seconds, since they are read afterwards through plain pointers.
TEST_P(StarterShooters, HitACreepInRange) {
    UnitTower* t = Fighting(GetParam().prefabID);
    StillCreep* near = CreepAt(t->GetPos() + engine::Vec3(1.5f, 0, 0), 1000);
    StillCreep* far = CreepAt(t->GetPos() + engine::Vec3(0, 0, 9), 1000);
    Wait(4.f);
    EXPECT_LT(near->hp, 1000) << t->unitName;
    EXPECT_FLOAT_EQ(far->hp, 1000);
    if (GetParam().effect >= 0) {
        EXPECT_TRUE(Carries(*near, GetParam().effect)) << t->unitName;
    }
}

// Only tower 3 is expected to leave an effect on its target, the one with id 0.
INSTANTIATE_TEST_SUITE_P(StarterTowers, StarterShooters,
                         ::testing::Values(Shooter{1, -1}, Shooter{2, -1}, Shooter{3, 0},
                                           Shooter{4, -1}));

// No battle is started here, so the banner's effect 3 has to arrive from construction alone. The
// banner itself must stay without it.
TEST_F(StarterTowers, TheBannerRalliesItsNeighbours) {
    StartField();
    UnitTower* banner = Place(5, 0);
    UnitTower* cannon = Place(1, 1);
    Wait(1.5f);
    EXPECT_TRUE(Carries(*cannon, 3));
    EXPECT_FALSE(Carries(*banner, 3));
}

TEST_F(StarterTowers, TheGoldMineDigsCoinsDuringAWave) {
    Fighting(6);
    // Read after the mine is built, so its price is already gone from the count and any rise comes
    // from digging.
    const int before = Coins();
    Wait(4.5f);
    EXPECT_GT(Coins(), before);
}

}  // namespace
}  // namespace game::test
