// The ability record: readiness in its order, the numbers through the perk queries, the use
// limit and its text, the cooldown ratio, and the effects an ability carries.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "powers_fixture.h"

namespace game::powers_test {
namespace {

using Status = Ability::_Status;

// Drives single ability records from the test data through the manager's list and compares their
// answers with numbers worked out by hand. MakeManager comes first in the tests that need a
// record, because GetAbility returns one from the woken manager. A test then writes cooldown, use
// count or energy straight into the record or manager, or installs a lambda in AbilityPerkHooks in
// place of a real perk. Those hooks are shared process state, and the fixture resets them before
// and after each test.
class AbilityTest : public PowersTest {};

TEST_F(AbilityTest, ReadinessIsCheckedCooldownFirstThenLimitThenCost) {
    MakeManager();
    Ability& quake = *AbilityManager::GetAbility(IndexOf("Quake"));  // limit 2, cost 50
    struct Case {
        float cd;
        int uses;
        int energy;
        Status expected;
    } cases[] = {
        {1, 2, 0, Status::OnCooldown},       {0, 2, 0, Status::UseLimitReached},
        {0, 1, 49, Status::InsufficientRsc}, {0, 1, 50, Status::Ready},
        {0.01f, 0, 100, Status::OnCooldown}, {-0.01f, 0, 100, Status::Ready},
    };
    for (const Case& c : cases) {
        quake.currentCD = c.cd;
        quake.useCount = c.uses;
        AbilityManager::instance->rsc = c.energy;
        EXPECT_EQ(quake.IsReady(), c.expected) << c.cd << " " << c.uses << " " << c.energy;
    }
}

TEST_F(AbilityTest, WithBattleResourcesTheResourceListDecides) {
    MakeManager([](AbilityManager& m) { m.useRscManagerForCost = true; });
    Ability& strike = *AbilityManager::GetAbility(IndexOf("Strike"));
    strike.stats.cost = {5, 2};
    AbilityManager::instance->rsc = 0;  // energy plays no part
    RscManager::instance->rscList = {5, 1};
    EXPECT_EQ(strike.IsReady(), Status::InsufficientRsc);
    RscManager::instance->rscList = {5, 2};
    EXPECT_EQ(strike.IsReady(), Status::Ready);
    // Activation charges the same list that readiness tested: {5, 2} less {5, 2} leaves {0, 0}.
    ASSERT_TRUE(AbilityManager::ActivateAbility(IndexOf("Strike"), {}));
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{0, 0}));
}

TEST_F(AbilityTest, UseLimitTextAndPerkBonusRoundHalvesToEven) {
    MakeManager();
    Ability& quake = *AbilityManager::GetAbility(IndexOf("Quake"));
    quake.useCount = 1;
    EXPECT_EQ(quake.GetUseLimitText(), "1/2");
    float bonus = 0;
    // The lambda holds bonus by reference, so later assignments change the limit without
    // installing the hook again.
    AbilityPerkHooks::Get().mod = [&](AbilityStat s, int, float start) {
        return s == AbilityStat::UseLimit ? start + bonus : start;
    };
    // On the base limit of 2 the sums are 3.5, 4.5 and 2.4. Both halves go to the even 4, where
    // rounding up would make the second 5.
    for (auto [b, limit] : {std::pair{1.5f, 4}, {2.5f, 4}, {0.4f, 2}}) {
        bonus = b;
        EXPECT_EQ(quake.GetUseLimit(), limit) << b;
    }
    bonus = 1.5f;
    // The text is uses left over the limit with perks: 4 less the 1 already used gives 3/4.
    EXPECT_EQ(quake.GetUseLimitText(), "3/4");
    // No limit: never reached, no text, whatever the count or a perk says.
    for (int limit : {0, -1}) {
        // The bonus of 1.5 is still active, so 0 + 1.5 would round to a limit of 2 if the perk
        // were added before the test for no limit.
        quake.useLimit = limit;
        quake.useCount = 50;
        EXPECT_FALSE(quake.UseLimitReached()) << limit;
        EXPECT_EQ(quake.GetUseLimitText(), "") << limit;
    }
}

TEST_F(AbilityTest, NumbersAreBasePlusPerkModifierTimesPerkMultiplier) {
    MakeManager();
    Ability& strike = *AbilityManager::GetAbility(IndexOf("Strike"));  // cooldown 5, cost 30
    // Strike has prefab id 0, and other ids get their start value back unchanged.
    AbilityPerkHooks::Get().mod = [](AbilityStat s, int id, float start) {
        if (id != 0) return start;
        return start + (s == AbilityStat::Cooldown ? -1.f : s == AbilityStat::Cost ? 1.5f : 2.f);
    };
    AbilityPerkHooks::Get().mul = [](AbilityStat s, int, float start) {
        return start * (s == AbilityStat::AOE ? 1.5f : 1.f);
    };
    EXPECT_FLOAT_EQ(strike.GetCooldown(), 4);
    EXPECT_FLOAT_EQ(strike.GetDamageMin(), 12);
    // The order matters: (2 + 2) x 1.5 is 6, while multiplying first would give 2 x 1.5 + 2 = 5.
    EXPECT_FLOAT_EQ(strike.GetAOERange(), (2 + 2) * 1.5f);
    EXPECT_EQ(strike.GetCost(), 32);  // 31.5 rounds to the even 32
    strike.cost = 31;
    EXPECT_EQ(strike.GetCost(), 32);  // 32.5 rounds to the even 32
    // The per-resource cost: the list modifier added, then the list multiplier applied.
    strike.stats.cost = {10, 4};
    AbilityPerkHooks::Get().modCostRsc = [](int) { return std::vector<float>{2, 0}; };
    AbilityPerkHooks::Get().mulCostRsc = [](int) { return std::vector<float>{0.5f, 2}; };
    // Entry by entry: (10 + 2) x 0.5 = 6 and (4 + 0) x 2 = 8.
    EXPECT_EQ(strike.GetCostRsc(), (std::vector<float>{6, 8}));
}

TEST_F(AbilityTest, CooldownRatioNeverDividesByZero) {
    MakeManager();
    Ability& strike = *AbilityManager::GetAbility(IndexOf("Strike"));
    strike.currentCD = 2.5f;
    EXPECT_FLOAT_EQ(strike.GetCDRatio(), 0.5f);
    // A perk that takes the whole cooldown away leaves nothing to wait for.
    AbilityPerkHooks::Get().mul = [](AbilityStat s, int, float start) {
        return s == AbilityStat::Cooldown ? 0.f : start;
    };
    strike.currentCD = 0.3f;
    // With a cooldown of 0 the ratio is reported as 1 instead of 0.3 / 0.
    EXPECT_FLOAT_EQ(strike.GetCDRatio(), 1.f);
    EXPECT_TRUE(std::isfinite(AbilityManager::GetAbility(IndexOf("Quake"))->GetCDRatio()));
}

TEST_F(AbilityTest, EffectsAreStampedWithTheirPlaceAndTheAbility) {
    MakeManager();
    const Ability& strike = *AbilityManager::GetAbility(IndexOf("Strike"));
    auto perkAppend = std::vector<int>{11};
    AbilityPerkHooks::Get().appendOnHit = [&](int) { return perkAppend; };
    auto effects = strike.GetEffectOnHit(world);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].prefabID, 10);
    EXPECT_EQ(effects[1].prefabID, 11);
    for (int i = 0; i < 2; ++i) {
        // ID is the position in the returned list, counted on through the appended effects, while
        // prefabID names the database entry.
        EXPECT_EQ(effects[size_t(i)].ID, i);
        EXPECT_EQ(effects[size_t(i)].srcType, Effect::_SrcType::Ability);
        EXPECT_EQ(effects[size_t(i)].srcPrefabID, 0);
    }
    EXPECT_FLOAT_EQ(effects[0].duration, 3);  // the database's 2, and 1 from the perk fold
    // An override list replaces both the ability's list and the appended one.
    AbilityPerkHooks::Get().overrideOnHit = [](int) { return std::vector<int>{11}; };
    // The append hook is still installed here, so a size of 1 proves that its 11 was not added
    // after the override's.
    effects = strike.GetEffectOnHit(world);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].prefabID, 11);
}

TEST_F(AbilityTest, AnEffectIdThatNamesNothingIsLeftOutWithOneWarning) {
    MakeManager();
    const Ability& quake = *AbilityManager::GetAbility(IndexOf("Quake"));  // effects 11 and 99
    engine::LogCapture logs;
    for (int i = 0; i < 3; ++i) {
        auto effects = quake.GetEffectOnHit(world);
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].prefabID, 11);
    }
    // Three queries give one warning, so the report is remembered between calls and does not flood
    // the log.
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "names effect 99"), 1);
}

TEST_F(AbilityTest, StatusMessagesAreTheBarsTexts) {
    // No manager is made here: the texts depend on the status value alone.
    EXPECT_EQ(Ability::StatusMessage(Status::OnCooldown), "Ability is on cooldown");
    EXPECT_EQ(Ability::StatusMessage(Status::InsufficientRsc), "Insufficient resource");
    EXPECT_EQ(Ability::StatusMessage(Status::UseLimitReached), "Use limit exceeded");
    EXPECT_EQ(Ability::StatusMessage(Status::Ready), "");
}

}  // namespace
}  // namespace game::powers_test
