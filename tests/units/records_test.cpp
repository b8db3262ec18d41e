// Stat blocks, the damage table, visual descriptors and fixed attacks.
#include <gtest/gtest.h>

#include "battle/rsc_db.h"
#include "platform/log.h"
#include "platform/world.h"
#include "runtime/object_pool.h"
#include "units/attack_info.h"
#include "units/combat_records.h"
#include "units/damage_table.h"

namespace game {
namespace {

// The fixture's resource table has two types.
class RecordsTest : public ::testing::Test {
protected:
    // The world member is built before the body runs, so the resource table can be loaded from it
    // here. Resetting a stat block then sizes cost and rscGain to the table's two types.
    RecordsTest() : world(engine::WorldOptions{RINGHOLD_TEST_FIXTURES, "", 1}) {
        Rsc_DB::Init(world);
    }
    engine::World world;
};

// Fills the fields outside kStatFloats with recognisable values, so a test can tell a kept field
// from a reset one. The one entry in cost and the three in rscGain are both wrong for two resource
// types, so a reset has to resize them as well as fill them.
Stats Marked() {
    Stats s;
    s.expToNextUpgrade = 42;
    s.sellValue = {7, 8};
    s.armorType = 2;
    s.damageType = 1;
    s.editTurret = true;
    s.effectOnHitIDList = {4};
    s.effectOnHitIDList_Support = {5};
    s.cost = {1};
    s.rscGain = {9, 9, 9};
    return s;
}

TEST_F(RecordsTest, ResetSetsEveryFloatAndDurationButKeepsTheRest) {
    for (bool mul : {true, false}) {
        Stats s = Marked();
        s.Reset(mul);
        const float v = mul ? 1.f : 0.f;
        for (float Stats::*f : kStatFloats) EXPECT_EQ(s.*f, v);
        EXPECT_EQ(s.buildDuration, v);
        EXPECT_EQ(s.sellDuration, v);
        // One entry has grown to two and, on the next line, three have shrunk to two, each holding
        // the neutral value of the form.
        EXPECT_EQ(s.cost, std::vector<float>(2, v));
        EXPECT_EQ(s.rscGain, std::vector<float>(2, v));
        EXPECT_EQ(s.expToNextUpgrade, 42);
        // Of the resource lists, sellValue is left as it was, in both length and content.
        EXPECT_EQ(s.sellValue, (std::vector<float>{7, 8}));
        EXPECT_EQ(s.armorType, 2);
        EXPECT_EQ(s.damageType, 1);
        EXPECT_TRUE(s.editTurret);
        EXPECT_EQ(s.effectOnHitIDList, std::vector<int>{4});
        EXPECT_EQ(s.effectOnHitIDList_Support, std::vector<int>{5});
    }
}

TEST_F(RecordsTest, ResetAsBaseStatLeavesTheCoreStatsAtOne) {
    Stats s = Marked();
    s.ResetAsBaseStat();
    for (float Stats::*f : kStatFloats) {
        // Comparing member pointers picks out the seven core stats that stay at 1; the other
        // listed floats must be 0.
        bool core = f == &Stats::hp || f == &Stats::speed || f == &Stats::hit ||
                    f == &Stats::damageMin || f == &Stats::damageMax || f == &Stats::attackRange ||
                    f == &Stats::cooldown;
        EXPECT_EQ(s.*f, core ? 1.f : 0.f);
    }
    EXPECT_EQ(s.buildDuration, 0);
    EXPECT_EQ(s.expToNextUpgrade, 42);
}

TEST_F(RecordsTest, VerifyBaseStatsCorrectsWithTheWarnings) {
    // The capture has to exist before VerifyBaseStats runs, or its warnings would be missed.
    engine::LogCapture log;
    Stats s;
    s.hp = 0;
    s.cooldown = -1;
    s.hit = 0;
    s.VerifyBaseStats(true, true, true);
    EXPECT_EQ(s.hp, 1);
    EXPECT_EQ(s.cooldown, 1);
    EXPECT_EQ(s.hit, 1);
    // An exact count of one also fails if a correction is reported twice.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Unit hp is set as 0. Adjust it to 1 instead"),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "Unit cooldown is set to equal or less than 0. Adjust it to 1 instead"),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "Unit/Item hit chance is set to equal or less than 0. Adjust it to 1 "
                        "instead"),
              1);
    // After the call, cost holds a zero for each of the fixture's two resource types.
    EXPECT_EQ(s.cost, std::vector<float>(2, 0.f));

    Stats unchecked;
    unchecked.cooldown = 0;
    unchecked.hit = 0;
    // With the last two flags off, a cooldown and a hit chance of 0 are accepted and stay at 0.
    unchecked.VerifyBaseStats(true, false, false);
    EXPECT_EQ(unchecked.cooldown, 0);
    EXPECT_EQ(unchecked.hit, 0);
}

TEST_F(RecordsTest, CloneIsDeep) {
    Stats s = Marked();
    Stats c = s.Clone();
    // One list is grown and the other is edited in place; neither change may reach the source.
    c.effectOnHitIDList.push_back(99);
    c.rscGain[0] = 0;
    EXPECT_EQ(s.effectOnHitIDList, std::vector<int>{4});
    EXPECT_EQ(s.rscGain[0], 9);
}

TEST_F(RecordsTest, FixedDamageAttack) {
    // An attack made from a bare number hits without a roll being involved in the test, and has no
    // source unit and no effect to apply.
    AttackInfo a(25);
    EXPECT_TRUE(a.hit);
    EXPECT_FALSE(a.critical);
    EXPECT_EQ(a.damage, 25);
    EXPECT_FALSE(a.UseEffect());
    EXPECT_FALSE(a.srcUnit);
}

TEST_F(RecordsTest, DamageTableLookups) {
    DamageTable table = DamageTable::Load(world);
    ASSERT_TRUE(table.loaded());
    // A negative armour counts as the first one, so {-3, 1} gives the same 1.5 as {0, 1}. An index
    // past the end, such as armour 5 or damage 7, gives 1, which leaves damage unchanged.
    struct Case {
        int armor, dmg;
        float expected;
    } cases[] = {
        {0, 1, 1.5f},
        {0, 2, 0.5f},
        {-3, 1, 1.5f},
        {0, -3, 1.0f},
        {5, 0, 1.f},
        {0, 7, 1.f},
        {1, 0, 0.8f},
        // An armour whose list stops before the damage type: no entry means no change.
        {1, 2, 1.f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(table.GetModifier(c.armor, c.dmg), c.expected) << c.armor << "," << c.dmg;
    EXPECT_EQ(table.GetAllArmorType().size(), 2u);
    EXPECT_EQ(table.GetAllDamageType().size(), 3u);
}

TEST_F(RecordsTest, MissingDamageTableWarnsAndGivesOne) {
    engine::LogCapture log;
    // This local world hides the fixture's member of the same name, so the load below looks in a
    // folder that does not exist.
    engine::World world(engine::WorldOptions{"/nonexistent/ringhold-data", "", 1});
    DamageTable table = DamageTable::Load(world);
    EXPECT_FALSE(table.loaded());
    EXPECT_TRUE(log.Contains("Loading Damage Table failed"));
    // A table that failed to load can still be asked, and answers with the neutral 1.
    EXPECT_EQ(table.GetModifier(0, 0), 1.f);
    EXPECT_TRUE(table.GetAllArmorType().empty());
}

TEST_F(RecordsTest, VisualObjectsSpawnFromThePool) {
    // A descriptor without a template is valid: Spawn returns null and does not create the pool.
    VisualObject none;
    EXPECT_EQ(none.Spawn(world, {1, 2, 3}), nullptr);
    EXPECT_FALSE(ObjectPoolManager::instance);  // nothing spawned, not even a pool

    engine::GameObject* tmpl = world.CreateTemplate("spark");
    VisualObject spark{tmpl, true, 2.5f};
    engine::GameObject* inst = spark.Spawn(world, {1, 2, 3});
    ASSERT_NE(inst, nullptr);
    EXPECT_NE(inst, tmpl);
    EXPECT_EQ(inst->transform().position(), engine::Vec3(1, 2, 3));
    // The setting is read when an object spawns, so the instance already out still returns by
    // itself and only the next one stays.
    spark.autoDestroy = false;
    engine::GameObject* kept = spark.Spawn(world, {});
    // The two runs bracket the duration of 2.5 s: the instance is still active at 2.4 s and gone
    // by 2.6 s.
    world.RunFor(2.4);
    EXPECT_TRUE(inst->activeSelf());
    world.RunFor(0.2);
    EXPECT_FALSE(inst->activeSelf());  // back in the pool after its duration
    EXPECT_TRUE(kept->activeSelf());   // kept until someone returns it
}

}  // namespace
}  // namespace game
