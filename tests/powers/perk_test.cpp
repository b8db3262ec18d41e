// The perk record: status in its order, the reasons shown to the player, prices and the
// affordability test, what buying each kind does, and the per-stat callbacks.
#include <gtest/gtest.h>

#include "perk_fixture.h"
#include "platform/log.h"

namespace game::powers_test {
namespace {

class PerkModelTest : public PerkTest {};

TEST_F(PerkModelTest, StatusTestsRunInOrderAndTheReasonsReadAsWritten) {
    MakeManager();
    Perk* delta = PerkManager::GetPerk(3);  // wave 3 and two perks
    Perk* gamma = PerkManager::GetPerk(2);  // requires Alpha and Beta
    Perk* three = PerkManager::GetPerk(9);  // wave 3 only
    AtWave(1);
    EXPECT_EQ(three->UpdateStatus(), Perk::_Status::InsufficientWave);
    EXPECT_EQ(three->GetDespUnavailable(), "available after wave 3");
    AtWave(2);
    EXPECT_EQ(three->UpdateStatus(), Perk::_Status::Ready);
    EXPECT_EQ(three->GetDespUnavailable(), "");
    // Failing both the wave and the perk count reports the count.
    AtWave(0);
    EXPECT_EQ(delta->UpdateStatus(), Perk::_Status::InsufficientPP);
    EXPECT_EQ(delta->GetDespUnavailable(), "available after 2 perks has been purchased");
    EXPECT_EQ(gamma->UpdateStatus(), Perk::_Status::PrereqNoMet);
    EXPECT_EQ(gamma->GetDespUnavailable(), "require Alpha, Beta");
    PerkManager::GainRsc(10);
    ASSERT_TRUE(Buy(0));
    EXPECT_EQ(gamma->UpdateStatus(), Perk::_Status::PrereqNoMet);
    EXPECT_EQ(gamma->GetDespUnavailable(), "require Beta");
    ASSERT_TRUE(Buy(1));
    EXPECT_TRUE(gamma->IsAvailable());
    EXPECT_TRUE(gamma->prereq.empty());  // met prerequisites leave the list for good
    EXPECT_EQ(delta->UpdateStatus(), Perk::_Status::InsufficientWave);
    GameControl::highestLevelID = 0;
    delta->minLevel = 4;
    AtWave(5);
    EXPECT_EQ(delta->UpdateStatus(), Perk::_Status::InsufficientLvl);
    EXPECT_EQ(delta->GetDespUnavailable(), "available in later game");
    // A purchased perk stays purchased whatever else changes.
    EXPECT_EQ(PerkManager::GetPerk(0)->UpdateStatus(), Perk::_Status::Purchased);
}

TEST_F(PerkModelTest, APrerequisiteNamingNoPerkIsDroppedWithAWarning) {
    engine::LogCapture log;
    MakeManager();
    Perk* ghost = PerkManager::GetPerk(4);
    EXPECT_TRUE(ghost->prereq.empty());
    EXPECT_TRUE(ghost->IsAvailable());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "requires perk 99"), 1);
    // The database keeps its own list.
    EXPECT_EQ(Perk_DB::Load(world)->GetPrefab(4)->prereq, std::vector<int>{99});
}

TEST_F(PerkModelTest, AffordabilityIsTestedOnThePriceThatIsCharged) {
    MakeManager();
    PerkManager::GainRsc(1);
    ASSERT_TRUE(Buy(10));  // Alpha's price is now 2 x 1.5 = 3
    EXPECT_EQ(PerkManager::GetPerk(0)->GetPurchaseCost(), 3);
    PerkManager::GainRsc(1);  // 2 held: the base price would pass
    messages.clear();
    EXPECT_FALSE(Buy(0));
    EXPECT_EQ(messages, std::vector<std::string>{"Insufficient Resource"});
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    EXPECT_FALSE(PerkManager::GetPerk(0)->IsPurchased());
    PerkManager::GainRsc(1);
    EXPECT_TRUE(Buy(0));
    EXPECT_EQ(PerkManager::GetRsc(), 0);
}

TEST_F(PerkModelTest, PerksPaidWithBattleResourcesChargeThoseAndShowOnePricePerType) {
    MakeManager([](PerkManager& m) { m.useRscManagerForCost = true; });
    RscManager::instance->rscList = {5, 5};
    Perk* alpha = PerkManager::GetPerk(0);
    alpha->costRsc = {4, 1};
    EXPECT_EQ(alpha->GetPurchaseCostRsc(), (std::vector<float>{4, 1}));
    EXPECT_TRUE(Buy(0));
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{1, 4}));
    PerkManager::GetPerk(1)->costRsc = {2, 0};
    EXPECT_FALSE(Buy(1));
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{1, 4}));
}

TEST_F(PerkModelTest, CallbacksStayNeutralUntilBoughtAndAnswerOnlyTheirIds) {
    MakeManager();
    Perk* alpha = PerkManager::GetPerk(0);
    Perk* beta = PerkManager::GetPerk(1);
    EXPECT_EQ(alpha->GetModHP(3), 0);
    EXPECT_EQ(beta->GetMulHP(3), 1);
    PerkManager::GainRsc(10);
    Buy(0);
    Buy(1);
    EXPECT_EQ(alpha->GetModHP(3), 50);
    EXPECT_EQ(alpha->GetModHP(4), 0);
    EXPECT_EQ(alpha->GetMulHP(3), 1);  // a modifier has no multiplier
    EXPECT_FLOAT_EQ(beta->GetMulDmgMin(3), 1.2f);
    EXPECT_FLOAT_EQ(beta->GetMulHP(4), 1);
    EXPECT_EQ(beta->GetModHP(3), 0);
    alpha->applyToAll = true;
    EXPECT_EQ(alpha->GetModHP(4), 50);
    // Stats the data does not name are neutral for the perk's form.
    EXPECT_EQ(alpha->GetModDmgMax(3), 0);
    EXPECT_EQ(beta->GetMulCD(3), 1);
    EXPECT_FLOAT_EQ(PerkManager::GetModUnit(PerkStat::HP, 3, 0), 50);
    EXPECT_FLOAT_EQ(PerkManager::GetMulUnit(PerkStat::HP, 3, 1), 1.5f);
}

TEST_F(PerkModelTest, BuyingATowerPerkRaisesTheStandingTowersItAppliesTo) {
    MakeManager();
    UnitTower* three = MakeTower(3, 100, 10);
    UnitTower* four = MakeTower(4, 100, 10);
    three->hp = 60;                            // damaged
    EXPECT_FLOAT_EQ(three->GetFullHP(), 100);  // read before the purchase, kept until it
    PerkManager::GainRsc(10);
    Buy(0);  // +50 hp, +4 shield to tower 3
    EXPECT_FLOAT_EQ(three->GetFullHP(), 150);
    EXPECT_FLOAT_EQ(three->hp, 110);
    EXPECT_FLOAT_EQ(three->sh, 14);
    EXPECT_FLOAT_EQ(four->hp, 100);
    Buy(1);  // x1.5 hp: (1.5 - 1) x base 100 more
    EXPECT_FLOAT_EQ(three->hp, 160);
    EXPECT_FLOAT_EQ(four->hp, 100);
    // The unit's full hit points agree: (100 + 50) x 1.5.
    EXPECT_FLOAT_EQ(three->GetFullHP(), 225);
    EXPECT_FLOAT_EQ(four->GetFullHP(), 100);
}

TEST_F(PerkModelTest, LifeAndGainKindsReachTheBattle) {
    GameControl::instance->capLife = true;
    GameControl::instance->life = 5;
    GameControl::instance->lifeCap = 20;
    MakeManager();
    PerkManager::GainRsc(10);
    ASSERT_TRUE(Buy(4));  // Ghost: +1 life
    EXPECT_EQ(GameControl::GetLife(), 6);
    AtWave(4);
    PerkManager::GetPerk(3)->minPerkCount = 0;
    ASSERT_TRUE(Buy(3));  // Delta: cap + 5
    EXPECT_EQ(GameControl::GetLifeCap(), 25);
    ASSERT_TRUE(Buy(7));  // Coins: every gain x2, coins x1 and gems x1.5 more
    RscManager::instance->rscList = {0, 0};
    RscManager::GainRsc(std::vector<int>{10, 10});
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{20, 30}));
}

TEST_F(PerkModelTest, ABoughtPerkOutsideABattleOnlyChangesItsStatus) {
    MakeManager([](PerkManager& m) { m.inGameScene = false; });
    UnitTower* three = MakeTower(3, 100);
    PerkManager::GainRsc(10);
    ASSERT_TRUE(Buy(0));
    EXPECT_TRUE(PerkManager::GetPerk(0)->IsPurchased());
    EXPECT_FLOAT_EQ(three->hp, 100);
    EXPECT_TRUE(PerkManager::uPIDList.empty());
    EXPECT_EQ(PerkManager::GetRsc(), 8);
}

}  // namespace
}  // namespace game::powers_test
