// Status-effect records: forms, folding, source identity, clones and the database.
#include "units/effect.h"

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/world.h"
#include "units/combat_seams.h"
#include "units/damage_table.h"

namespace game {
namespace {

// Checks the Effect record on its own: its additive and multiplicative forms, folding one effect
// into another, comparing sources, cloning, and loading from the database. Most tests build
// effects in place and compare exact values, while the database tests load a world, first with the
// test fixtures and then with the game's own data. CombatSeams is shared state that a test may
// change, so the fixture resets it both before and after each of its tests. The shipped-data test
// uses no fixture.
class EffectTest : public ::testing::Test {
protected:
    EffectTest() { CombatSeams::Reset(); }
    ~EffectTest() override { CombatSeams::Reset(); }
};

TEST_F(EffectTest, FreshEffectAndItsResets) {
    Effect e;
    EXPECT_TRUE(e.IsMultiplier());
    EXPECT_EQ(e.duration, 1);
    // Set first, so that the check after SetAsModifier shows the flag being cleared and not just
    // its starting value.
    e.stun = true;
    e.SetAsModifier(true);
    EXPECT_FALSE(e.IsMultiplier());
    EXPECT_FALSE(e.stun);
    // Walking the member pointers covers each listed float. The neutral value is 0 for a form that
    // adds and 1 for one that multiplies.
    for (float Stats::*f : kStatFloats) EXPECT_EQ(e.stats.*f, 0);
    EXPECT_EQ(e.duration, 1);  // the duration is reset only for perk effects
    e.SetAsMultiplier(true);
    for (float Stats::*f : kStatFloats) EXPECT_EQ(e.stats.*f, 1);
    EXPECT_EQ(e.duration, 1);
    e.SetAsModifier(false);
    // Passing true takes the perk route, where the duration goes to the form's neutral value as
    // well: 0 for a modifier here, 1 for a multiplier below.
    e.Reset(true);
    EXPECT_EQ(e.duration, 0);
    e.SetAsMultiplier(false);
    e.Reset(true);
    EXPECT_EQ(e.duration, 1);
}

TEST_F(EffectTest, FoldingAModifierScalesOnlyTheHpRate) {
    Effect sum;
    sum.SetAsModifier(true);
    Effect burn;
    burn.SetAsModifier(true);
    burn.stats.hpRate = -10;
    burn.stats.speed = -1;
    burn.stats.cooldown_Rsc = 2;
    burn.stun = true;
    burn.duration = 3;
    // The 0.5 reaches hpRate only: -10 * 0.5 = -5, while speed and cooldown_Rsc are added in full.
    sum.ApplyModifier(burn, 0.5f);
    EXPECT_EQ(sum.stats.hpRate, -5);
    EXPECT_EQ(sum.stats.speed, -1);
    EXPECT_EQ(sum.stats.cooldown_Rsc, 2);
    EXPECT_TRUE(sum.stun);
    // The sum keeps its starting duration of 1, since setting the form leaves it alone, so adding
    // an unscaled 3 gives 4.
    EXPECT_EQ(sum.duration, 4);
}

TEST_F(EffectTest, FoldingAMultiplierIncludesHpRateAndLeavesStun) {
    Effect product;
    product.SetAsMultiplier(true);
    product.stats.hpRate = 2;
    Effect m;
    m.SetAsMultiplier(true);
    m.stats.hpRate = 3;
    m.stats.speed = 0.5f;
    m.duration = 2;
    m.stun = true;
    product.ApplyMultiplier(m);
    EXPECT_EQ(product.stats.hpRate, 6);
    EXPECT_EQ(product.stats.speed, 0.5f);
    // Durations multiply here: 1 * 2 = 2, where adding them as ApplyModifier does would give 3.
    EXPECT_EQ(product.duration, 2);
    // Unlike ApplyModifier, this fold does not carry the stun flag over.
    EXPECT_FALSE(product.stun);
}

TEST_F(EffectTest, FoldingNeverTouchesListsTypesOrFlags) {
    Effect sum;
    sum.SetAsModifier(true);
    sum.stats.rscGain = {1, 2};
    sum.stats.armorType = 1;
    Effect other;
    other.SetAsModifier(true);
    other.stats.rscGain = {10, 10};
    other.stats.cost = {3};
    other.stats.armorType = 2;
    other.stats.damageType = 2;
    other.stats.effectOnHitIDList = {1};
    other.stats.overrideExistingEffect = true;
    other.stats.buildDuration = 5;
    other.stats.expToNextUpgrade = 5;
    // The cost list is compared with a copy taken before the folds, so the test does not depend on
    // how many resource types are set up.
    const std::vector<float> cost = sum.stats.cost;
    sum.ApplyModifier(other, 1);
    // Both folds run on the same sum, so the checks below hold for either way of combining. The
    // listed floats may change; the fields checked here must not.
    sum.ApplyMultiplier(other);
    EXPECT_EQ(sum.stats.rscGain, (std::vector<float>{1, 2}));
    EXPECT_EQ(sum.stats.cost, cost);
    EXPECT_EQ(sum.stats.armorType, 1);
    EXPECT_EQ(sum.stats.damageType, 0);
    EXPECT_TRUE(sum.stats.effectOnHitIDList.empty());
    EXPECT_FALSE(sum.stats.overrideExistingEffect);
    EXPECT_EQ(sum.stats.buildDuration, 0);
}

TEST_F(EffectTest, SimilarSourceComparesIdKindAndTemplate) {
    Effect a, b;
    a.ID = b.ID = 2;
    a.srcType = b.srcType = Effect::_SrcType::Tower;
    a.srcPrefabID = b.srcPrefabID = 5;
    a.prefabID = 1;
    b.prefabID = 2;  // a different effect from the same source is still a similar source
    EXPECT_TRUE(Effect::FromSimilarSource(a, b));
    // Each step spoils one field and puts the previous one back, so every mismatch has a single
    // cause.
    b.ID = 3;
    EXPECT_FALSE(Effect::FromSimilarSource(a, b));
    b.ID = 2;
    b.srcType = Effect::_SrcType::Creep;
    EXPECT_FALSE(Effect::FromSimilarSource(a, b));
    b.srcType = Effect::_SrcType::Tower;
    b.srcPrefabID = 6;
    EXPECT_FALSE(Effect::FromSimilarSource(a, b));
    // Changes the kind of b from Tower to Ability, so it no longer counts as coming from a tower.
    b.SetTypeAbility(2, 5);
    EXPECT_EQ(b.srcType, Effect::_SrcType::Ability);
    EXPECT_FALSE(b.FromTower());
}

TEST_F(EffectTest, CloneCopiesDeeplyWithoutTheTimeLeft) {
    Effect e;
    e.prefabID = 4;
    e.name = "Slow";
    e.ID = 1;
    e.srcType = Effect::_SrcType::Creep;
    e.srcPrefabID = 8;
    e.stackable = true;
    e.duration = 5;
    // Differs from both the duration and the 1 expected in the clone, so a copied value would show
    // up.
    e.durationRemain = 0.25f;
    e.stun = true;
    e.stats.effectOnHitIDList = {1};
    Effect c = e.Clone();
    EXPECT_EQ(c.prefabID, 4);
    EXPECT_EQ(c.name, "Slow");
    EXPECT_EQ(c.ID, 1);
    EXPECT_TRUE(c.FromCreep());
    EXPECT_EQ(c.srcPrefabID, 8);
    EXPECT_TRUE(c.stackable);
    EXPECT_EQ(c.duration, 5);
    EXPECT_EQ(c.durationRemain, 1);
    EXPECT_TRUE(c.stun);
    // Growing the clone's list must leave the source's list at one entry; a shared list would make
    // it two.
    c.stats.effectOnHitIDList.push_back(2);
    EXPECT_EQ(e.stats.effectOnHitIDList.size(), 1u);
}

TEST_F(EffectTest, ModifyWithPerkAddsASecondWithoutPerks) {
    Effect e;
    e.duration = 2;
    e.stats.speed = 0.5f;
    // With no perk hook set, the result is a copy whose duration is one longer: 2 + 1 = 3.
    Effect m = e.ModifyWithPerk();
    EXPECT_EQ(m.duration, 3);
    EXPECT_EQ(m.stats.speed, 0.5f);
    EXPECT_EQ(e.duration, 2);  // the source is untouched

    // The hook edits the returned effect in place: 0.5 * 0.5 = 0.25. The fixture's destructor
    // removes it again.
    CombatSeams::Get().perkModifyEffect = [](Effect& eff) { eff.stats.speed *= 0.5f; };
    EXPECT_EQ(e.ModifyWithPerk().stats.speed, 0.25f);
}

TEST_F(EffectTest, DatabaseQueriesAndNeutralDefaults) {
    engine::World world(engine::WorldOptions{RINGHOLD_TEST_FIXTURES, "", 1});
    auto db = Effect_DB::Load(world);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->GetPrefabIDList(), (std::vector<int>{10, 11, 12, 13}));
    // An index is a position in the list, so ID 12, the third entry, has index 2. An unknown ID
    // gives -1 here and null from GetPrefab.
    EXPECT_EQ(db->GetPrefabIndex(12), 2);
    EXPECT_EQ(db->GetPrefabIndex(99), -1);
    EXPECT_EQ(db->GetPrefab(99), nullptr);
    // GetItem takes a position, not an ID. With four entries, -1 and 4 lie just outside both ends.
    EXPECT_EQ(db->GetItem(-1), nullptr);
    EXPECT_EQ(db->GetItem(4), nullptr);
    ASSERT_NE(db->GetPrefab(10), nullptr);
    // Fields the data leaves out are neutral for the effect's form.
    const Effect& slow = *db->GetPrefab(10);
    EXPECT_TRUE(slow.IsMultiplier());
    EXPECT_EQ(slow.stats.speed, 0.5f);
    EXPECT_EQ(slow.stats.hp, 1);
    EXPECT_EQ(slow.stats.sh, 1);
    const Effect& burn = *db->GetPrefab(12);
    EXPECT_FALSE(burn.IsMultiplier());
    EXPECT_EQ(burn.stats.hpRate, -10);
    EXPECT_EQ(burn.stats.hp, 0);
    EXPECT_EQ(burn.stats.damageType, 2);
    EXPECT_TRUE(burn.stackable);
    EXPECT_TRUE(db->GetPrefab(11)->stun);
}

TEST(EffectData, ShippedDatabasesLoad) {
    engine::World world;  // the game's own data folder
    auto db = Effect_DB::Load(world);
    ASSERT_TRUE(db);
    // Lower bounds rather than exact counts let the shipped data grow without breaking the test.
    EXPECT_GE(db->GetList().size(), 4u);
    auto table = world.resources().Load<DamageTable_DB>("DB/DamageTableDB");
    ASSERT_TRUE(table);
    EXPECT_GE(table->damageTypeList.size(), 3u);
    ASSERT_GE(table->armorTypeList.size(), 3u);
    // Each armour needs one modifier per damage type. GetModifier answers 1 for an absent entry,
    // so a list that is too short would otherwise go unnoticed in play.
    for (const auto& armor : table->armorTypeList)
        EXPECT_EQ(armor.modifiers.size(), table->damageTypeList.size()) << armor.name;
}

}  // namespace
}  // namespace game
