// Battle resources: the table, list arithmetic, gains with halves to even, payments,
// regeneration and carry-over between battles.
#include <gtest/gtest.h>

#include <vector>

#include "battle_fixture.h"
#include "platform/log.h"

using namespace game;
using battle_test::AddConfigured;
using Gain = RscManager::_GainType;

namespace {

// Tests for the resource table and the manager, which are reached mostly through static functions
// and therefore share state between tests. The statics are reset before and after each test, and
// `events` records the list sent with each change, so a test can check both the amounts held and
// how often listeners were told. The default world uses a table of two types, Coin and Ore.
class RscTest : public ::testing::Test {
protected:
    void SetUp() override {
        battle_test::ResetBattleStatics();
        // Subscribed after the reset, so that a reset which clears the hub cannot drop this
        // handler.
        Kestrom::onRscChangedE.Subscribe(
            [this](const std::vector<int>& l) { events.push_back(l); });
    }
    void TearDown() override { battle_test::ResetBattleStatics(); }

    // The fields are set in the configuration callback, so the manager sees them when it starts.
    // `held` is only the starting value: a list that does not match the table is fitted to it.
    RscManager* AddManager(engine::World& w, std::vector<int> held, bool carryOver = false) {
        return AddConfigured<RscManager>(w, "RscManager", [&](RscManager& m) {
            m.rscList = held;
            m.carryOver = carryOver;
        });
    }

    engine::World world{battle_test::Options("two")};
    std::vector<std::vector<int>> events;
};

TEST_F(RscTest, TheTableIsLoadedWithLabels) {
    Rsc_DB::Init(world);
    EXPECT_EQ(Rsc_DB::GetCount(), 2);
    EXPECT_EQ(Rsc_DB::GetName(1), "Ore");
    EXPECT_FALSE(Rsc_DB::GetItem(1)->enableCarry);
    // Ids are positions in the table, so with two types both 2 and -1 are out of range and give
    // null.
    EXPECT_EQ(Rsc_DB::GetItem(2), nullptr);
    EXPECT_EQ(Rsc_DB::GetItem(-1), nullptr);
    EXPECT_EQ(Rsc_DB::rsclb, (std::vector<std::string>{"0 - Coin", "1 - Ore"}));
}

TEST_F(RscTest, ListsAreMatchedToTheTable) {
    // The table is static and each `Init` replaces it, so the same test can go from three types to
    // one. Short lists are filled at the end with the given value, long ones are cut.
    engine::World three{battle_test::Options("three")};
    Rsc_DB::Init(three);
    std::vector<int> a{5};
    EXPECT_EQ(RscManager::MatchRscList(a, 0), (std::vector<int>{5, 0, 0}));
    engine::World one{battle_test::Options("one")};
    Rsc_DB::Init(one);
    std::vector<float> b{5, 7};
    EXPECT_EQ(RscManager::MatchRscList(b, 1.f), (std::vector<float>{5}));
}

TEST_F(RscTest, ListArithmetic) {
    std::vector<int> ints{10, 3, -4};
    // The modifier is truncated toward zero before it is added: 3 + (-2) = 1, whereas truncating
    // the sum 0.3 would give 0. The list is changed in place, which the next check relies on.
    EXPECT_EQ(RscManager::ApplyModifier(ints, {1.9f, -2.7f, 0.5f}), (std::vector<int>{11, 1, -4}));
    EXPECT_EQ(RscManager::ApplyModifier(ints, std::vector<float>{1}),
              (std::vector<int>{11, 1, -4}));  // length differs
    std::vector<int> halves{5, 7, 3};
    EXPECT_EQ(RscManager::ApplyMultiplier(halves, 0.5f),
              (std::vector<int>{2, 4, 2}));  // 2.5 3.5 1.5
    std::vector<float> f{1, 2};
    // The checks on `f` build on each other: {1, 2} becomes {1.5, 2.5}, then {3, 10}, stays so for
    // the list of another length, and is halved to {1.5, 5}.
    EXPECT_EQ(RscManager::ApplyModifier(f, {0.5f, 0.5f}), (std::vector<float>{1.5f, 2.5f}));
    EXPECT_EQ(RscManager::ApplyMultiplier(f, {2, 4}), (std::vector<float>{3, 10}));
    // A list with one entry is a length mismatch, not a factor for the whole list.
    EXPECT_EQ(RscManager::ApplyMultiplier(f, std::vector<float>{2}), (std::vector<float>{3, 10}));
    EXPECT_EQ(RscManager::ApplyMultiplier(f, 0.5f), (std::vector<float>{1.5f, 5}));
    EXPECT_EQ(RscManager::IntToFloatList({1, -2}), (std::vector<float>{1, -2}));
}

TEST_F(RscTest, GainsRoundHalvesToEven) {
    struct Case {
        float gain;
        int added;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0}, {1.5f, 2}, {2.4f, 2}, {-2.5f, -2}};
    RscManager* m = AddManager(world, {0, 0});
    for (auto c : cases) {
        m->rscList = {0, 0};
        // A gain list shorter than the held list is accepted and applies to the first types.
        RscManager::GainRsc(std::vector<float>{c.gain}, Gain::Generic);
        EXPECT_EQ(m->rscList[0], c.added) << c.gain;
    }
    // One event is raised per gain, even for 0.5, which rounds to 0 and adds nothing. Writing
    // `rscList` directly raises none.
    EXPECT_EQ(events.size(), std::size(cases));
}

TEST_F(RscTest, GainsPassThePerkModifiersOfTheirType) {
    RscManager* m = AddManager(world, {0, 0});
    std::vector<Gain> seen;
    // The hook takes the list by value and its result is what gets added. Gains given as integers
    // reach it as floats, so both overloads pass through the same modifiers.
    RscManager::perkGain = [&](std::vector<float> list, Gain type) {
        seen.push_back(type);
        for (float& v : list) v *= 2;
        return list;
    };
    RscManager::GainRsc(std::vector<int>{3, 1}, Gain::CreepKilled);
    RscManager::GainRsc(std::vector<float>{1.25f}, Gain::RscTower);
    EXPECT_EQ(m->rscList, (std::vector<int>{8, 2}));  // 6 + round(2.5) = 8
    EXPECT_EQ(seen, (std::vector<Gain>{Gain::CreepKilled, Gain::RscTower}));
    RscManager::GainRsc(std::vector<int>{1, 1, 1}, Gain::WaveCleared);  // longer than held: ignored
    EXPECT_EQ(m->rscList, (std::vector<int>{8, 2}));
    // The list that was too long was refused before the hook ran, so `seen` did not grow.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(RscTest, SpendingRefusesWhatCannotBePaid) {
    RscManager* m = AddManager(world, {25, 0});
    EXPECT_FALSE(RscManager::SpendRsc(std::vector<int>{30}));
    EXPECT_EQ(m->rscList, (std::vector<int>{25, 0}));
    EXPECT_TRUE(events.empty());
    m->rscList = {30, 0};
    // A cost equal to the held amount can be paid. The single event carries the list as it is
    // after the payment.
    EXPECT_TRUE(RscManager::SpendRsc(std::vector<int>{30}));
    EXPECT_EQ(m->rscList, (std::vector<int>{0, 0}));
    EXPECT_EQ(events, (std::vector<std::vector<int>>{{0, 0}}));
}

TEST_F(RscTest, CostListsShorterOrLongerThanTheHeldList) {
    RscManager* m = AddManager(world, {5, 50});
    EXPECT_FALSE(RscManager::HasSufficientRsc(std::vector<int>{10}));
    EXPECT_TRUE(RscManager::HasSufficientRsc(std::vector<int>{0, 10}));
    // A cost list longer than the held list is refused even when its extra entry is 0.
    EXPECT_FALSE(RscManager::HasSufficientRsc(std::vector<int>{0, 10, 0}));
    EXPECT_FALSE(RscManager::SpendRsc(std::vector<float>{0, 10, 0}));
    EXPECT_TRUE(RscManager::SpendRsc(std::vector<float>{4.5f}));  // takes round(4.5) = 4
    EXPECT_EQ(m->rscList, (std::vector<int>{1, 50}));
    // 1 is left and does not cover 1.5.
    EXPECT_FALSE(RscManager::HasSufficientRsc(std::vector<float>{1.5f}));
}

TEST_F(RscTest, RegenerationAddsWholeUnitsOneEventEach) {
    RscManager* m = AddConfigured<RscManager>(world, "RscManager", [](RscManager& r) {
        r.rscList = {0, 0};
        r.regenerateRsc = true;
        // The rate is modifier times multiplier, 0.5 * 1 = 0.5 units a second, so a whole unit
        // takes 2 s. After 1.9 s the accumulator is at about 0.95, and nothing is added or
        // announced.
        r.regenModList = {0.5f, 0};
        r.regenMulList = {1, 1};
    });
    world.RunFor(1.9);
    EXPECT_EQ(m->rscList[0], 0);
    world.RunFor(0.2);  // just over 2 s: the accumulator passes 1
    EXPECT_EQ(m->rscList[0], 1);
    EXPECT_EQ(events.size(), 1u);
    world.RunFor(2.0);
    EXPECT_EQ(m->rscList[0], 2);
    EXPECT_EQ(events.size(), 2u);

    // The values are added to the multipliers: type 0 goes from 1 to 2, and 0.5 * 2 = 1. An index
    // without a type has rate 0.
    RscManager::ModifyRegenMulRate({1, 0, 7});  // entries past the manager's lists are ignored
    EXPECT_FLOAT_EQ(m->GetRegenRate(0), 1.f);
    EXPECT_FLOAT_EQ(m->GetRegenRate(5), 0.f);
}

TEST_F(RscTest, ResourceListOfTheWrongLengthIsFittedWithItsRegenerationLists) {
    RscManager* m = AddManager(world, {100});
    EXPECT_EQ(m->rscList, (std::vector<int>{100, 0}));
    // The filled-in defaults are modifier 0 and multiplier 1, so a fitted list regenerates nothing
    // until a modifier is set.
    EXPECT_EQ(m->regenModList, (std::vector<float>{0, 0}));
    EXPECT_EQ(m->regenMulList, (std::vector<float>{1, 1}));
    EXPECT_EQ(m->regenCachedList, (std::vector<float>{0, 0}));
    EXPECT_EQ(RscManager::GetResourceCount(), 2);
    EXPECT_EQ(RscManager::GetRscName(0), "Coin");
    EXPECT_EQ(RscManager::GetRscName(9), "");
}

TEST_F(RscTest, CarryOverSkipsTypesThatDoNotCarry) {
    RscManager* m = AddManager(world, {40, 7}, true);
    m->rscList = {120, 9};
    RscManager::CachedRsc();
    // -1 marks a type that does not carry, here Ore, and keeps it distinct from a carried amount
    // of 0.
    EXPECT_EQ(RscManager::cachedList, (std::vector<int>{120, -1}));

    engine::World next{battle_test::Options("two")};
    RscManager* carried = AddManager(next, {40, 7}, true);
    // The static `cachedList` takes the values from one world to the next: 120 replaces the
    // configured 40, while -1 leaves the configured 7.
    EXPECT_EQ(carried->rscList, (std::vector<int>{120, 7}));
}

TEST_F(RscTest, ASecondManagerStaysInert) {
    RscManager* first = AddManager(world, {1, 1});
    // Capturing starts after the first manager, so the one warning counted comes from the second.
    engine::LogCapture log;
    AddManager(world, {9, 9});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Multiple RscManager in scene! "), 1);
    EXPECT_EQ(RscManager::instance.Get(), first);
}

TEST_F(RscTest, WithoutAManagerOrTableNothingBreaks) {
    engine::LogCapture log;
    EXPECT_FALSE(RscManager::Init(world));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No RscManager in scene!"), 1);
    // Without a manager even a cost of zero is refused, and a gain is dropped silently.
    EXPECT_FALSE(RscManager::SpendRsc(std::vector<int>{0}));
    RscManager::GainRsc(std::vector<int>{5});
    EXPECT_TRUE(RscManager::GetResourceList().empty());

    for (const char* table : {"empty", "broken", "missing"}) {
        engine::World w{battle_test::Options(table)};
        // None of these tables yields a type, so the configured {100} is cut to an empty list. An
        // empty cost still counts as payable against it.
        RscManager* m = AddManager(w, {100});
        EXPECT_TRUE(m->rscList.empty()) << table;
        EXPECT_TRUE(RscManager::HasSufficientRsc(std::vector<int>{}));
        RscManager::CachedRsc();
    }
}

}  // namespace
