// Towers: construction, upgrade and sale timers (each completing once), upgrades and their
// hit points, the tower functions' timing, and support buffs between towers.
#include <gtest/gtest.h>

#include "../building/tower_field.h"
#include "platform/animator.h"
#include "units/effect.h"

namespace game::test {
namespace {

// The tower manager's small battlefield on the building tests' towers.
class TowerUnit : public TowerField {
protected:
    TowerUnit() : TowerField(std::string(RINGHOLD_TEST_FIXTURES) + "/../../building/fixtures") {}
    // Fixed steps of exactly a quarter second: timers of 0.5 s land on 0 exactly.
    void QuarterSteps() { world.SetFixedDeltaTime(0.25f); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.25f);
    }
};

TEST_F(TowerUnit, InitOneFrameLaterStartsTheBuild) {
    StartField();
    int constructing = 0, newUnits = 0;
    Kestrom::onTowerConstructingE.Subscribe([&](UnitTower*) { ++constructing; });
    Kestrom::onNewUnitE.Subscribe([&](Unit*) { ++newUnits; });
    UnitTower* t = Place(1, 1);
    EXPECT_EQ(t->typeID, 1) << "counted under its template id from registration on";
    EXPECT_EQ(constructing, 0);
    Frames(1);
    EXPECT_EQ(constructing, 1);
    EXPECT_EQ(newUnits, 1);
    EXPECT_TRUE(t->InConstruction());
    EXPECT_FLOAT_EQ(t->constructDuration, 0.5f);
    EXPECT_FLOAT_EQ(t->hp, 10);
    Wait(0.25f);
    EXPECT_GT(t->GetConstructionStatus(), 0.3f);
    EXPECT_LT(t->GetConstructionStatus(), 0.7f);
    Wait(0.35f);
    EXPECT_FALSE(t->InConstruction());
}

TEST_F(TowerUnit, AnUpgradeLandingExactlyOnZeroCompletesOnce) {
    StartField();
    QuarterSteps();
    UnitTower* t = Place(1, 1);
    Steps(4);  // built
    int completions = 0;
    Kestrom::onTowerConstructingE.Subscribe([&](UnitTower*) { ++completions; });
    t->Upgrade(0);
    EXPECT_EQ(t->GetDisplayLevel(), 2);
    Steps(2);  // 0.5 - 0.25 - 0.25 == 0 exactly
    EXPECT_EQ(t->level, 1);
    Steps(4);
    EXPECT_EQ(t->level, 1) << "one upgrade, one level";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Coins(), 100 - 20);
}

TEST_F(TowerUnit, ASaleLandingExactlyOnZeroPaysOnceAndTheTowerIsGone) {
    StartField();
    QuarterSteps();
    UnitTower* t = Place(1, 1);
    Steps(4);
    engine::Ref<UnitTower> ref(t);
    t->Sell();
    t->Sell();  // a second sale while one runs is refused
    world.SetTimeScale(4);
    world.Frame(
        0.25f);  // four steps in one frame, done after the second: the tower goes at its end
    EXPECT_EQ(Coins(), 105);
    EXPECT_FALSE(ref);
    EXPECT_EQ(TowerOn(1), nullptr);
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
}

TEST_F(TowerUnit, ADestroyedTowerConstructsNothing) {
    StartField();
    UnitTower* t = Place(1, 1);
    Wait(0.6f);
    // Destroyed by an attack while selling: its object stays for the destroyed animation.
    t->animator = t->gameObject().AddComponent<engine::Animator>();
    t->clipDestroyed = {"Die", 2.f};
    engine::Ref<UnitTower> ref(t);
    t->Sell();
    t->hp = 0;
    t->Destroyed(true, true);
    Wait(0.8f);
    ASSERT_TRUE(ref) << "still showing its destruction";
    EXPECT_EQ(Coins(), 100) << "a destroyed tower's sale pays nothing";
    t->Upgrade(0);
    t->Build(false);
    Wait(0.6f);
    ASSERT_TRUE(ref);
    EXPECT_EQ(t->level, 0);
    EXPECT_EQ(Coins(), 100);
    Wait(0.8f);
    EXPECT_FALSE(ref);
}

TEST_F(TowerUnit, UpgradesKeepDamageTakenAndNeverLowerHitPoints) {
    StartField();
    UnitTower* t = Place(1, 1);  // hp per level: 10, 20, 15, 25
    Wait(0.6f);
    t->hp = 7;
    t->Upgrade(0);
    Wait(0.6f);
    EXPECT_FLOAT_EQ(t->hp, 17);
    t->Upgrade(0);
    Wait(0.6f);
    EXPECT_EQ(t->level, 2);
    EXPECT_FLOAT_EQ(t->hp, 17);
    EXPECT_EQ(t->GetUpgradeType(), 0);
    t->Upgrade(0);
    Wait(0.6f);
    EXPECT_EQ(t->level, 3);
    EXPECT_EQ(t->GetUpgradeType(), -1);
    EXPECT_EQ(t->GetUpgradeOptionCount(), 0);
}

TEST_F(TowerUnit, UpgradeOptionsOfAReplacementTower) {
    StartField();
    UnitTower* t = Place(5, 1);
    Wait(0.6f);
    EXPECT_EQ(t->GetUpgradeType(), 1);
    EXPECT_EQ(t->GetUpgradeOptionCount(), 1);
    ASSERT_NE(t->GetUpgradeTower(0), nullptr);
    EXPECT_EQ(t->GetUpgradeTower(0)->prefabID, 6);
    EXPECT_EQ(t->GetUpgradeTower(1), nullptr);
    EXPECT_EQ(t->GetUpgradeCost(0), (std::vector<float>{7}));
    EXPECT_TRUE(t->ReadyForUpgrade(0));
    t->unlockUpgradeViaPerk = true;
    EXPECT_FALSE(t->ReadyForUpgrade(0));
    TowerLinks::upgradeUnlockedList = [](int, int) { return std::vector<int>{0}; };
    world.Frame(0.1f);  // a new game-time instant: the unlock list is fetched again
    EXPECT_TRUE(t->ReadyForUpgrade(0));
}

TEST_F(TowerUnit, SupportBuffsStayWhileOneEqualBannerRemains) {
    StartField();
    UnitTower* gun = Place(1, 0);
    UnitTower* a = Place(4, 1);  // banners 0.8 from the gun, range 2
    UnitTower* b = Place(4, 2);
    UnitTower* far = Place(1, 13);  // 2.4 and 2.1 from the banners: out of their range
    Wait(0.6f);
    auto rally = [](UnitTower& t) {
        int n = 0;
        for (auto& e : t.allEffectList)
            if (e.FromTower() && e.srcPrefabID == 4 && e.durationRemain > 0) ++n;
        return n;
    };
    EXPECT_EQ(rally(*gun), 1) << "the second banner only refreshes the first one's buff";
    EXPECT_EQ(gun->supportSrcList.size(), 2u);
    EXPECT_NEAR(gun->GetDamageMin(), gun->CurrentStats().damageMin * 1.2f, 1e-4f);
    EXPECT_EQ(a->supportTgtList.size(), 1u) << "banners do not buff banners";
    EXPECT_TRUE(far->supportSrcList.empty());
    EXPECT_EQ(rally(*far), 0);

    GameControl::StartGame();  // effects age while a battle runs
    a->Destroyed(false, false);
    Frames(2);
    EXPECT_EQ(rally(*gun), 1);
    b->Destroyed(false, false);
    Frames(2);
    EXPECT_EQ(rally(*gun), 0);
    EXPECT_TRUE(gun->supportSrcList.empty());
    EXPECT_NEAR(gun->GetDamageMin(), gun->CurrentStats().damageMin, 1e-4f);
}

TEST_F(TowerUnit, BuffAndUnbuffCallsOnATowerThatSupportsNothing) {
    StartField();
    UnitTower* a = Place(1, 0);
    UnitTower* b = Place(1, 1);
    engine::LogCapture logs;
    a->SupportBuffTower(*b);
    a->SupportUnbuffTower(*b, true);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "calling non support tower to buff?"), 1);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "calling non support tower to unbuff?"), 1);
    EXPECT_TRUE(b->allEffectList.empty());
}

}  // namespace
}  // namespace game::test
