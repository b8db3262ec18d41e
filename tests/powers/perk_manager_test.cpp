// The perk manager: creation with the carry-over cache, start, purchases and their log line,
// wave grants and wave-cleared gains, the folded queries of towers, abilities and effects,
// upgrade unlocks, the resource-gain queries and the stored progress.
#include <gtest/gtest.h>

#include "battle/td_save.h"
#include "perk_fixture.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace game::powers_test {
namespace {

// Checks the perk manager from waking to teardown, mostly through its static queries and the seams
// it connects for towers, abilities, effects and waves. Some tests buy the perks of the test data,
// which runs the price, the log line and the id lists. Others build a perk with AddBought, fill in
// its numbers and pass it to Register, so that the folded queries can be checked on chosen values.
// The carry-over cache, the id lists and the gain scalars are static and outlive a manager, so
// several tests destroy one manager and wake another to see what is kept. The fixture resets this
// state around each test.
class PerkManagerTest : public PerkTest {};

// A perk made in the test, registered as if bought.
Perk& AddBought(PerkManager& m, int id, _PerkType type, Perk::_EffType form) {
    // The perk goes into the manager's own list but is not yet marked as purchased. The caller
    // fills in ids and stats through the returned reference and then calls Register.
    Perk p;
    p.prefabID = id;
    p.name = "P" + std::to_string(id);
    p.type = type;
    p.effType = form;
    // The effect takes the same form as the perk before it is reset. Stats a test does not name
    // then stay neutral, 0 for a modifier and 1 for a multiplier.
    p.effect.effType = form == Perk::_EffType::Modifier ? Effect::_EffType::Modifier
                                                        : Effect::_EffType::Multiplier;
    p.effect.Reset(true);
    m.perkList.push_back(p);
    return m.perkList.back();
}
void Register(Perk& p) {
    // Stands in for a purchase without its price, log line or entry in purchasedPrefabIDList. The
    // status matters because a perk's callbacks answer neutrally until it is purchased.
    p.status = Perk::_Status::Purchased;
    p.SetupCallback();
    // The id goes into the list for the perk's type, and a perk of another type is added to none
    // of them.
    if (p.type == _PerkType::ModifyTower) PerkManager::AddUnitPerkID(p.prefabID);
    if (p.type == _PerkType::ModifyAbility) PerkManager::AddAbilityPerkID(p.prefabID);
    if (p.type == _PerkType::ModifyEffect) PerkManager::AddEffectPerkID(p.prefabID);
    if (p.type == _PerkType::UnlockTowerUpgrade) PerkManager::AddTowerUpgradePerkID(p.prefabID);
}

TEST_F(PerkManagerTest, TheListHoldsCloneOfEveryOfferedPerkHiddenOnesIncluded) {
    // The exclusion is set in the setup callback, before the manager wakes and builds its list.
    PerkManager* m = MakeManager([](PerkManager& m) { m.unavailablePrefabIDList = {2}; });
    EXPECT_EQ(m->perkList.size(), 10u);
    EXPECT_EQ(PerkManager::GetPerk(2), nullptr);
    EXPECT_NE(PerkManager::GetPerk(6), nullptr);  // hidden perks are offered too
    // GetPerk looks up a prefab id, GetPerkFromList a list index. An index outside the list, on
    // either side, gives null.
    EXPECT_EQ(PerkManager::GetPerkFromList(-1), nullptr);
    EXPECT_EQ(PerkManager::GetPerkFromList(99), nullptr);
    // IndexOfPerk returns -1 for a perk that is not offered, so buying an absent perk fails
    // quietly through this path.
    EXPECT_FALSE(PerkManager::PurchasePerk(-1));
    // Changing the manager's copy must leave the database entry alone, or one battle's changes
    // would reach the next.
    m->perkList[0].name = "Changed";
    EXPECT_EQ(Perk_DB::Load(world)->GetPrefab(0)->name, "Alpha");
}

TEST_F(PerkManagerTest, PurchaseLogsAddsTheIdOnceAndRaisesThePoints) {
    std::vector<int> points;
    Kestrom::onPerkRscChangedE.Subscribe([&](int v) { points.push_back(v); });
    MakeManager([](PerkManager& m) { m.rsc = 5; });
    engine::LogCapture log;
    ASSERT_TRUE(Buy(0));
    EXPECT_TRUE(log.Contains("_PurchasePerk   Alpha    0"));
    // Alpha costs 2, so 5 points become 3, and the last event carries the balance after the
    // charge.
    EXPECT_EQ(PerkManager::GetRsc(), 3);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), 3);
    // Putting the status back by hand lets the same perk through a second purchase, which is how
    // the duplicate id is provoked.
    PerkManager::GetPerk(0)->status = Perk::_Status::Ready;  // the screen never offers this
    PerkManager::GainRsc(2);
    ASSERT_TRUE(Buy(0));
    // The second purchase succeeds, yet the id is held once and the count stays 1.
    EXPECT_EQ(PerkManager::instance->purchasedPrefabIDList, std::vector<int>{0});
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 1);
}

TEST_F(PerkManagerTest, WaveThresholdsGrantPerksFree) {
    MakeManager();
    EXPECT_FALSE(PerkManager::GetPerk(5)->IsPurchased());
    PerkManager::WaveCleared(1);  // the first wave cleared: wave number 2 reached
    EXPECT_FALSE(PerkManager::GetPerk(5)->IsPurchased());
    // Clearing the second wave reaches wave number 3, which is this perk's threshold.
    PerkManager::WaveCleared(2);
    EXPECT_TRUE(PerkManager::GetPerk(5)->IsPurchased());
    EXPECT_EQ(PerkManager::GetRsc(), 0);
    // Granted: life on wave cleared x1.5; with a modifier of 1, a wave worth 3 gives 5
    // (4.5 rounds to 4, halves to even, plus 1).
    PerkManager::lifeGainOnWaveClearedMod = 1;
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(3), 5);
    // The wave reward hook must give the same 5 as the direct query, because waves ask through the
    // hook.
    EXPECT_EQ(Wave::rewardHooks.perkLifeGainOnWaveCleared(3), 5);
}

TEST_F(PerkManagerTest, ACarriedListIsACopySoALostBattlesPurchasesAreNotKept) {
    // The cache is filled before the manager wakes: cached marks it as present, and carryOver
    // makes the new manager take it.
    PerkManager::cached = true;
    PerkManager::cachedRsc = 4;
    PerkManager::cachedPurchasedIDList = {0};
    PerkManager* m = MakeManager([](PerkManager& m) { m.carryOver = true; });
    EXPECT_EQ(PerkManager::GetRsc(), 4);
    EXPECT_TRUE(PerkManager::GetPerk(0)->IsPurchased());  // bought again, without paying
    EXPECT_EQ(PerkManager::uPIDList, std::vector<int>{0});
    // Beta costs 3, so this battle's balance falls from 4 to 1 while the cached list keeps its
    // single id.
    ASSERT_TRUE(Buy(1));
    EXPECT_EQ(PerkManager::cachedPurchasedIDList, std::vector<int>{0});
    Destroy(m);  // the battle is lost or restarted: nothing writes the cache
    MakeManager([](PerkManager& m) { m.carryOver = true; });
    EXPECT_EQ(PerkManager::instance->purchasedPrefabIDList, std::vector<int>{0});
    EXPECT_FALSE(PerkManager::GetPerk(1)->IsPurchased());
    // The new manager starts from the cached 4, not from the 1 left when the previous battle
    // ended.
    EXPECT_EQ(PerkManager::GetRsc(), 4);
    // The static id list is rebuilt for the new manager. Leftovers would show as a repeated 0 or
    // the 1 from the lost battle.
    EXPECT_EQ(PerkManager::uPIDList, std::vector<int>{0});
    // A won level writes the cache: then the purchase is carried.
    ASSERT_TRUE(Buy(1));
    // Copies the running balance and purchases into the cache, so 4 less Beta's 3 is carried as 1.
    PerkManager::CachedProgress();
    EXPECT_EQ(PerkManager::cachedPurchasedIDList, (std::vector<int>{0, 1}));
    EXPECT_EQ(PerkManager::cachedRsc, 1);
}

TEST_F(PerkManagerTest, GainScalarsStartNeutralForEachManagerSoCarriedPerksDoNotCompound) {
    PerkManager::cached = true;
    // Perk 7 doubles every gain and raises the second resource by a further 1.5, so carrying it
    // applies both factors again at each start.
    PerkManager::cachedPurchasedIDList = {7};
    for (int restart = 0; restart < 3; ++restart) {
        PerkManager* m = MakeManager([](PerkManager& m) { m.carryOver = true; });
        // Without a fresh start the scalar would read 2, 4, 8 over the three rounds, and the
        // second list entry would grow from 1.5 to 2.25.
        EXPECT_FLOAT_EQ(PerkManager::rscGainMul, 2) << "restart " << restart;
        EXPECT_EQ(PerkManager::rscGainMulList, (std::vector<float>{1, 1.5f}));
        Destroy(m);
    }
}

TEST_F(PerkManagerTest, TowerQueriesSumModifiersAndMultiplyMultipliersById) {
    PerkManager* m = MakeManager();
    // Two modifiers and two multipliers name tower 7, so each fold has more than one perk to
    // combine. Tower 4 is named by none and serves as the control.
    Perk& a = AddBought(*m, 20, _PerkType::ModifyTower, Perk::_EffType::Modifier);
    a.towerPIDList = {7};
    a.effect.stats.hp = 10;
    Perk& b = AddBought(*m, 21, _PerkType::ModifyTower, Perk::_EffType::Modifier);
    b.towerPIDList = {7};
    b.effect.stats.hp = 5;
    Perk& c = AddBought(*m, 22, _PerkType::ModifyTower, Perk::_EffType::Multiplier);
    c.towerPIDList = {7};
    c.effect.stats.hp = 1.2f;
    Perk& d = AddBought(*m, 23, _PerkType::ModifyTower, Perk::_EffType::Multiplier);
    d.towerPIDList = {7};
    d.effect.stats.hp = 1.5f;
    d.effect.stats.cost = {0.5f, 1};
    for (Perk* p : {&a, &b, &c, &d}) Register(*p);
    // The last argument is the start value, 0 for a sum and 1 for a product: 0 + 10 + 5 = 15, and
    // 1 x 1.2 x 1.5 = 1.8 below.
    EXPECT_FLOAT_EQ(PerkManager::GetModUnit(PerkStat::HP, 7, 0), 15);
    EXPECT_FLOAT_EQ(PerkManager::GetMulUnit(PerkStat::HP, 7, 1), 1.8f);
    EXPECT_FLOAT_EQ(PerkManager::GetModUnit(PerkStat::HP, 4, 0), 0);
    EXPECT_FLOAT_EQ(PerkManager::GetMulUnit(PerkStat::HP, 4, 1), 1);
    // Only d names a cost. The other multiplier contributes 1 to each entry, so the product is d's
    // own list.
    EXPECT_EQ(PerkManager::GetMulUnitCost(7), (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(PerkManager::GetMulUnitCost(4), (std::vector<float>{1, 1}));
    EXPECT_EQ(PerkManager::GetModUnitCost(7), (std::vector<float>{0, 0}));
    // The combat hooks ask the same queries, by unit stat.
    EXPECT_FLOAT_EQ(CombatSeams::Get().perkMod(UnitStat::hp, 7, 0), 15);
    EXPECT_FLOAT_EQ(CombatSeams::Get().perkMul(UnitStat::hp, 7, 1), 1.8f);
    // None of the four perks names speed, so the start value comes back.
    EXPECT_FLOAT_EQ(CombatSeams::Get().perkMul(UnitStat::speed, 7, 1), 1);
}

TEST_F(PerkManagerTest, OnHitEffectsOverrideByTheLastPerkAndAppendInOrder) {
    PerkManager* m = MakeManager();
    // Both kinds of perk use the same id list field, and the override flag decides whether the
    // list replaces or extends the tower's own effects.
    auto add = [&](int id, bool override, std::vector<int> list) {
        Perk& p = AddBought(*m, id, _PerkType::ModifyTower, Perk::_EffType::Modifier);
        p.towerPIDList = {3};
        p.effect.stats.overrideExistingEffect_AOE = override;
        p.effect.stats.effectOnHitIDList_AOE = std::move(list);
        return &p;
    };
    Perk* o1 = add(30, true, {1});
    Perk* a1 = add(31, false, {2});
    Perk* o2 = add(32, true, {4, 5});
    Perk* a2 = add(33, false, {0});
    // Overrides and appends are registered alternately, so the test can tell registration order
    // from grouping by kind.
    for (Perk* p : {o1, a1, o2, a2}) Register(*p);
    // The last override wins whole: {4, 5}, with nothing merged from the earlier {1}. The appends
    // on either side of it are joined as {2, 0}.
    EXPECT_EQ(PerkManager::GetUnitOverrideOnHitEff(OnHitKind::AOE, 3), (std::vector<int>{4, 5}));
    EXPECT_EQ(PerkManager::GetUnitAppendOnHitEff(OnHitKind::AOE, 3), (std::vector<int>{2, 0}));
    // A kind or tower that no perk touches gives nullopt rather than an empty list, so a caller
    // can tell no answer from a list with no effects.
    EXPECT_EQ(PerkManager::GetUnitOverrideOnHitEff(OnHitKind::Standard, 3), std::nullopt);
    EXPECT_EQ(PerkManager::GetUnitAppendOnHitEff(OnHitKind::AOE, 9), std::nullopt);
}

TEST_F(PerkManagerTest, UpgradeUnlocksFollowTheListsOrAll) {
    PerkManager* m = MakeManager();
    Perk& p = AddBought(*m, 40, _PerkType::UnlockTowerUpgrade, Perk::_EffType::Modifier);
    p.towerPIDList = {5};
    // The list is out of order and holds a repeat on purpose. Asked for 2, the query returns {2,
    // 0}, which keeps the perk's order and does not sort.
    p.towerUpgradeList = {2, 0, 2, 1};
    Register(p);
    EXPECT_EQ(PerkManager::GetTowerUpgradeUnlockedList(5, 2), (std::vector<int>{2, 0}));
    // Tower 6 is not in the perk's tower list, so nothing is unlocked for it yet.
    EXPECT_EQ(PerkManager::GetTowerUpgradeUnlockedList(6, 3), std::vector<int>{});
    Perk& all = AddBought(*m, 41, _PerkType::UnlockTowerUpgrade, Perk::_EffType::Modifier);
    all.applyToAll = true;
    all.unlockAllUpgrade = true;
    Register(all);
    // Once a perk unlocks everything, the result is each index below the given count, in rising
    // order, and tower 5's own list no longer shapes it.
    EXPECT_EQ(PerkManager::GetTowerUpgradeUnlockedList(5, 3), (std::vector<int>{0, 1, 2}));
    // Tower 6 is named by no perk and gets the full list through applyToAll, here asked through
    // the seam that towers use.
    EXPECT_EQ(TowerLinks::upgradeUnlockedList(6, 3), (std::vector<int>{0, 1, 2}));
}

TEST_F(PerkManagerTest, AbilityAndEffectPerksChangeTheNumbersTheyApplyTo) {
    PerkManager* m = MakeManager();
    Perk& ab = AddBought(*m, 50, _PerkType::ModifyAbility, Perk::_EffType::Multiplier);
    ab.abilityPIDList = {0};
    // The cost factor sits on the perk itself, while the damage factor sits in its effect's stats.
    // Both must come out of the same mul hook.
    ab.costMul = 0.5f;
    ab.effect.stats.damageMin = 2;
    Perk& uses = AddBought(*m, 51, _PerkType::ModifyAbility, Perk::_EffType::Modifier);
    uses.abilityPIDList = {0};
    // For an ability modifier, gain is what the use limit query adds: 0 + 2 = 2 below.
    uses.gain = 2;
    Perk& eff = AddBought(*m, 52, _PerkType::ModifyEffect, Perk::_EffType::Modifier);
    eff.effectPIDList = {1};
    eff.effect.duration = 1.5f;
    eff.effect.stun = true;
    eff.effect.stats.hpRate = -2;
    for (Perk* p : {&ab, &uses, &eff}) Register(*p);
    AbilityPerkHooks& h = AbilityPerkHooks::Get();
    EXPECT_FLOAT_EQ(h.mul(AbilityStat::DamageMin, 0, 1), 2);
    EXPECT_FLOAT_EQ(h.mul(AbilityStat::Cost, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(h.mod(AbilityStat::UseLimit, 0, 0), 2);
    // Ability 1 is in neither perk's list, so the start value is returned.
    EXPECT_FLOAT_EQ(h.mul(AbilityStat::DamageMin, 1, 1), 1);
    // An applying modifier adds its numbers and its stun; the fresh modifier's duration of 1
    // is added whether or not a perk applies.
    Effect target;
    target.prefabID = 1;
    target.SetAsModifier(true);
    target.duration = 2;
    Effect out = target.ModifyWithPerk();
    EXPECT_FLOAT_EQ(out.duration, 2 + 1 + 1.5f);
    EXPECT_TRUE(out.stun);
    EXPECT_FLOAT_EQ(out.stats.hpRate, -2);
    // The same target is used again under an id no perk names. Its duration comes out as 2 + 1 =
    // 3, which also shows that the first call left the target's own 2 unchanged.
    target.prefabID = 2;
    out = target.ModifyWithPerk();
    EXPECT_FLOAT_EQ(out.duration, 3);
    EXPECT_FALSE(out.stun);
}

TEST_F(PerkManagerTest, GainQueriesAddThenMultiplyBySource) {
    MakeManager();
    PerkManager::GainRsc(5);
    ASSERT_TRUE(Buy(8));  // wave-cleared gains: +1 to every entry (1.9 cut), +2 coins
    ASSERT_TRUE(Buy(7));  // every gain x2, gems x1.5 more
    using G = RscManager::_GainType;
    // The additions come first: coins (10 + 1 + 2) x 2 = 26 and gems (10 + 1) x 2 x 1.5 = 33.
    // Multiplying first would give coins 10 x 2 + 3 = 23.
    EXPECT_EQ(PerkManager::ApplyRscGain({10, 10}, G::WaveCleared), (std::vector<float>{26, 33}));
    // The additions belong to cleared waves alone, so other sources see just the factors: 10 x 2 =
    // 20 and 10 x 2 x 1.5 = 30.
    EXPECT_EQ(PerkManager::ApplyRscGain({10, 10}, G::CreepKilled), (std::vector<float>{20, 30}));
    EXPECT_EQ(PerkManager::ApplyRscGain({10, 10}, G::Generic), (std::vector<float>{20, 30}));
}

TEST_F(PerkManagerTest, StoredProgressUsesTheKeysAndIsReadOncePerRun) {
    engine::Preferences prefs;
    PerkManager* m = MakeManager([](PerkManager& m) { m.rsc = 6; });
    // Beta is bought before Alpha, so the stored order can be told apart from the purchase order.
    // The prices 3 and 2 leave 1 of the 6 points.
    ASSERT_TRUE(Buy(1));
    ASSERT_TRUE(Buy(0));
    m->Save(prefs);
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkRsc"), 1);
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkCount"), 2);
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkID_0"), 0);  // in list order
    EXPECT_EQ(prefs.GetInt("Kestrom_PerkID_1"), 1);
    PerkManager::Load(prefs);
    EXPECT_TRUE(PerkManager::cached);
    EXPECT_EQ(PerkManager::cachedRsc, 1);
    EXPECT_EQ(PerkManager::cachedPurchasedIDList, (std::vector<int>{0, 1}));
    // The store changes after the first Load. The cached 1 must survive the second call, since a
    // later read would overwrite progress made during the run.
    prefs.SetInt("Kestrom_PerkRsc", 9);
    PerkManager::Load(prefs);
    EXPECT_EQ(PerkManager::cachedRsc, 1);
    // A broken store reads as nothing rather than as debt or a flood of ids.
    engine::Preferences broken;
    broken.SetInt("Kestrom_PerkRsc", -5);
    broken.SetInt("Kestrom_PerkCount", -3);
    // Clearing the flag makes Load read again. The cache still holds 1 point and two ids, so the
    // zero and the empty list below come from this read.
    PerkManager::loaded = false;
    PerkManager::Load(broken);
    EXPECT_EQ(PerkManager::cachedRsc, 0);
    EXPECT_TRUE(PerkManager::cachedPurchasedIDList.empty());
}

TEST_F(PerkManagerTest, SavingManagersStoreEveryChangeAndTheNextOneBuysItAgain) {
    // Saving is switched on before the manager wakes, and this test never calls Save itself: the
    // values checked below are written by the gain and the purchase.
    PerkManager* m = MakeManager([](PerkManager& m) {
        m.carryOver = true;
        m.saveProgress = true;
    });
    PerkManager::GainRsc(4);
    ASSERT_TRUE(Buy(0));
    EXPECT_EQ(world.prefs().GetInt("Kestrom_PerkRsc"), 2);
    EXPECT_EQ(world.prefs().GetInt("Kestrom_PerkCount"), 1);
    Destroy(m);
    // A new program run reads the store again.
    PerkManager::ResetProcessState();
    MakeManager([](PerkManager& m) {
        m.carryOver = true;
        m.saveProgress = true;
    });
    // The balance is the stored 2, which is 4 less Alpha's price. Restoring the perk does not
    // charge for it a second time.
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    EXPECT_TRUE(PerkManager::GetPerk(0)->IsPurchased());
    EXPECT_EQ(PerkManager::uPIDList, std::vector<int>{0});
}

}  // namespace
}  // namespace game::powers_test

namespace game::powers_test {
namespace {

// The perk seams (the save's perk progress, the battle control's and the combat's perk
// queries) are process wide. They go with the manager that connected them: none is left once it
// is gone with its World, and a manager of a scene being replaced, going at the end of the
// frame, leaves its successor's in place.
TEST_F(PerkManagerTest, TheSeamsGoWithTheirManager) {
    {
        // A second World in its own scope, so its manager is torn down with the World at the
        // closing brace and not by an explicit Destroy.
        engine::World earlier(engine::WorldOptions{RINGHOLD_TEST_FIXTURES, "", 7});
        engine::GameObject* o = earlier.CreateObject("PerkManager");
        o->AddComponent<PerkManager>();
        earlier.Frame(1.f / 60);
        EXPECT_TRUE(TDSave::perkProgress);
    }
    EXPECT_FALSE(TDSave::perkProgress) << "nothing answers for a World that is gone";
    EXPECT_FALSE(GameControl::seams.perkGainRsc || GameControl::seams.perkCachedProgress);
    EXPECT_FALSE(CombatSeams::Get().perkMod);

    PerkManager* leaving = MakeManager();
    // Calls the world directly because the fixture's Destroy also runs a frame, which would remove
    // the old manager before its successor exists. Here both are present until the frame inside
    // MakeManager ends.
    world.Destroy(&leaving->gameObject());
    PerkManager* next = MakeManager();
    EXPECT_EQ(PerkManager::instance.Get(), next) << "the leaving manager does not count";
    // The old manager has gone by now, so seams that are still set belong to the new one. A
    // teardown that cleared them regardless of owner would fail here.
    ASSERT_TRUE(TDSave::perkProgress);
    EXPECT_TRUE(GameControl::seams.perkGainRsc);
    EXPECT_TRUE(CombatSeams::Get().perkMod);
}

}  // namespace
}  // namespace game::powers_test
