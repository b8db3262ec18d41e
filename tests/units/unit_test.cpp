// The unit core: stats, taking attacks, shield and hit points, effects, and the physics step.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "platform/log.h"

namespace game::test {
namespace {

using V = engine::Vec3;

class UnitTest : public CombatTest {};

// An effect that adds `value` to every stat (modifier) or multiplies every stat by it.
Effect EveryStat(Effect::_EffType type, float value, int prefabID) {
    Effect e;
    if (type == Effect::_EffType::Modifier)
        e.SetAsModifier(true);
    else
        e.SetAsMultiplier(true);
    e.prefabID = prefabID;
    e.duration = 100;
    // Walks the table of stat members, so a float stat added to kStatFloats gets the value without
    // a change here.
    for (float Stats::*f : kStatFloats) e.stats.*f = value;
    return e;
}

// Every stat from the table resolves the same way, with its clamp.
TEST_F(UnitTest, EveryStatResolvesFromBaseEffectsAndPerks) {
    // A speed factor other than 1 makes the CreepSpeed rule visible in the expected value.
    auto* u = MakeUnit({}, [](TestUnit& t) { t.creepSpeedMul = 0.5f; });
    auto& seams = CombatSeams::Get();
    // The amount differs per stat, 0.01 for the first and 0.02 for the second, so a getter that
    // asks for the wrong stat gives a wrong sum.
    seams.perkMod = [](UnitStat s, int, float start) { return start + 0.01f * float(int(s) + 1); };
    seams.perkMul = [](UnitStat, int, float start) { return start * 2; };
    CombatSeams::PerksChanged();  // the hooks were swapped under a live unit
    u->ApplyEffect(EveryStat(Effect::_EffType::Modifier, 0.25f, 1));
    u->ApplyEffect(EveryStat(Effect::_EffType::Multiplier, 1.5f, 2));
    for (int i = 0; i < kUnitStatCount; ++i) {
        const UnitStat s = UnitStat(i);
        const UnitStatInfo& info = InfoOf(s);
        // A stat whose table entry has no perkMod name is expected to ignore both perk hooks.
        const bool perks = !info.perkMod.empty();
        const float mod = 0.25f + (perks ? 0.01f * float(i + 1) : 0.f);
        const float mul = 1.5f * (perks ? 2.f : 1.f);
        // Additions come before multiplication. For the first stat, if it takes perks, a base of 5
        // gives (5 + 0.25 + 0.01) * (1.5 * 2) = 15.78. The clamps below apply to this finished
        // value, not to its parts.
        float expected = (u->CurrentStats().*info.field + mod) * mul;
        if (info.rule == StatRule::AtLeastZero) expected = std::max(0.f, expected);
        if (info.rule == StatRule::ZeroToOne) expected = engine::Clamp01(expected);
        if (info.rule == StatRule::CreepSpeed) expected *= 0.5f;
        EXPECT_FLOAT_EQ(u->GetStatMod(s), mod) << info.getter;
        EXPECT_FLOAT_EQ(u->GetStatMul(s), mul) << info.getter;
        EXPECT_FLOAT_EQ(u->GetStat(s), expected) << info.getter;
    }
    // The named getters are the same queries.
    EXPECT_EQ(u->GetFullHP(), u->GetStat(UnitStat::hp));
    EXPECT_EQ(u->GetModCD_Rsc(), u->GetStatMod(UnitStat::cooldown_Rsc));
    EXPECT_EQ(u->GetMulEffectOnHitC_Mine(), u->GetStatMul(UnitStat::effectOnHitChance_Mine));
    // Speed takes no perk here: 3.25 * 1.5 * 0.5 = 2.4375, and these factors are exact in binary,
    // so EXPECT_EQ is enough.
    EXPECT_EQ(u->GetSpeed(), (3 + 0.25f) * 1.5f * 0.5f);
}

// A perk for every tower (keyed by prefabID) leaves a creep with the same prefabID as it is.
TEST_F(UnitTest, TowerPerksDoNotReachCreeps) {
    // Tower and creep share prefabID 0 on purpose, so the id alone cannot tell them apart and the
    // creep flag has to.
    auto* tower = MakeUnit({}, [](TestUnit& t) { t.prefabID = 0; });
    auto* creep = MakeUnit({}, [](TestUnit& t) {
        t.creep = true;
        t.prefabID = 0;
    });
    auto& seams = CombatSeams::Get();
    seams.perkMod = [](UnitStat s, int, float start) {
        return start + (s == UnitStat::hp ? 20 : 0);
    };
    seams.perkMul = [](UnitStat s, int, float start) {
        return start * (s == UnitStat::hp ? 2 : 1);
    };
    CombatSeams::PerksChanged();
    const float base = tower->CurrentStats().hp;
    // The perk's addition is multiplied too: a base of 5 would give (5 + 20) * 2 = 50, not 5 * 2 +
    // 20 = 30.
    EXPECT_FLOAT_EQ(tower->GetFullHP(), (base + 20) * 2);
    EXPECT_FLOAT_EQ(creep->GetFullHP(), creep->CurrentStats().hp);
    Effect boost;
    boost.SetAsModifier(true);
    boost.stats.hp = 5;
    creep->ApplyEffect(boost);  // an effect on the creep still counts
    EXPECT_FLOAT_EQ(creep->GetFullHP(), creep->CurrentStats().hp + 5);
}

TEST_F(UnitTest, ClampedStats) {
    auto* u = MakeUnit({}, [](TestUnit& t) {
        // The three values lie outside their ranges: dodge -2 rises to 0, dmgReduc 3 falls to 1
        // and critReduc -1 rises to 0.
        t.EditStats()[0].dodge = -2;
        t.EditStats()[0].dmgReduc = 3;
        t.EditStats()[0].critReduc = -1;
    });
    EXPECT_EQ(u->GetDodge(), 0);
    EXPECT_EQ(u->GetDmgReduction(), 1);
    EXPECT_EQ(u->GetCritReduction(), 0);
    EXPECT_FALSE(u->GetImmunedToCrit());
    // Crit immunity is an infinite critReduc rather than a flag of its own. Going through
    // EditStats also makes the unit drop the value it resolved above.
    u->EditStats()[0].critReduc = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(u->GetImmunedToCrit());
    EXPECT_EQ(u->GetStatsDescription(), "Damage: 2-2\nCooldown: 1s\n");
}

TEST_F(UnitTest, CreationCorrectsStatsAndMuzzles) {
    // The capture has to exist before MakeUnit, because the warnings are logged while the unit is
    // being created.
    engine::LogCapture log;
    auto* u = MakeUnit({}, [](TestUnit& t) {
        t.turret = true;
        // Zero hit points and a zero cooldown are both raised to 1 at creation, and so is a target
        // count of 0. The log holds two warnings for the three corrections.
        t.EditStats()[0].hp = 0;
        t.EditStats()[0].cooldown = 0;
        t.targetCountPerAttack = 0;
        t.snapAiming = false;
    });
    EXPECT_EQ(u->statsList()[0].hp, 1);
    EXPECT_EQ(u->statsList()[0].cooldown, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_EQ(u->targetCountPerAttack, 1);
    // With no muzzle authored, the unit's own object becomes the single shoot point, so code that
    // indexes shootPoint has an entry to use.
    ASSERT_EQ(u->shootPoint.size(), 1u);
    EXPECT_EQ(u->shootPoint[0].Get(), &u->gameObject());
    EXPECT_TRUE(u->aimed);  // no turret pivot: always aimed
}

TEST_F(UnitTest, ALevelOutsideTheListNeverReadsPastIt) {
    auto* u = MakeUnit({}, [](TestUnit& t) {
        t.EditStats()->resize(2);
        t.EditStats()[1].hp = 40;
    });
    // Level 5 of two blocks falls back to the last one, with 40 hit points, and level -1 to the
    // first, with 5. An empty list still yields a usable default of 5.
    u->level = 5;
    EXPECT_EQ(u->GetFullHP(), 40);
    u->level = -1;
    EXPECT_EQ(u->GetFullHP(), 5);
    u->EditStats()->clear();
    EXPECT_EQ(u->GetFullHP(), 5);
}

// Stats are kept resolved between reads: every way a stat can change is seen by the next read
// (each case reads first, so a cache that missed the change would answer the old value).
TEST_F(UnitTest, EveryChangeOfAStatIsSeenByTheNextRead) {
    // Builds an effect that touches hit points only. All of them share prefabID 7, which does no
    // harm because a new unit is made for each case.
    auto hpEffect = [](Effect::_EffType type, float value, float duration) {
        Effect e;
        if (type == Effect::_EffType::Modifier)
            e.SetAsModifier(true);
        else
            e.SetAsMultiplier(true);
        e.prefabID = 7;
        e.stats.hp = value;
        e.duration = duration;
        return e;
    };
    const auto mod = Effect::_EffType::Modifier, mul = Effect::_EffType::Multiplier;
    auto fullHP = [](const Unit& u) { return u.GetFullHP(); };
    struct Case {
        const char* name;
        // A case makes one change to a unit whose stats are already resolved, then reads one stat
        // and compares it with want.
        std::function<void(TestUnit&)> change;
        std::function<float(const Unit&)> read;
        float want;
    };
    const Case cases[] = {
        {"a modifier effect on", [&](TestUnit& u) { u.ApplyEffect(hpEffect(mod, 5, 10)); }, fullHP,
         15},
        {"a multiplier effect on", [&](TestUnit& u) { u.ApplyEffect(hpEffect(mul, 2, 10)); },
         fullHP, 20},
        {"an effect runs out",
         [&](TestUnit& u) {
             // The effect lasts 0.05 s and a step is 0.02 s, so it is gone by the third of the
             // five steps. The read in between proves it had counted: 10 + 5 = 15.
             u.ApplyEffect(hpEffect(mod, 5, 0.05f));
             EXPECT_EQ(u.GetFullHP(), 15);
             Steps(5);
         },
         fullHP, 10},
        {"the effects cleared",
         [&](TestUnit& u) {
             u.ApplyEffect(hpEffect(mod, 5, 10));
             EXPECT_EQ(u.GetFullHP(), 15);
             u.ClearAllEffect();
         },
         fullHP, 10},
        {"a damage-over-time effect on",
         [&](TestUnit& u) {
             // The hit point part is 0, so only the shield rate changes. This covers the rates,
             // which are read through their own getter.
             Effect burn = hpEffect(mod, 0, 10);
             burn.stats.shRate = -2;
             u.ApplyEffect(burn);
         },
         [](const Unit& u) { return u.GetEffSHRate(); }, -2},
        {"a level up", [](TestUnit& u) { u.level = 1; }, fullHP, 40},
        {"a designer's edit of the blocks", [](TestUnit& u) { u.EditStats()[0].hp = 25; }, fullHP,
         25},
        {"a named edit, once it ends",
         [](TestUnit& u) {
             // The edit is held in a named object and ends with the lambda, so this case covers a
             // write made well after EditStats returned. The read comes after that end.
             auto edit = u.EditStats();
             edit[0].hp = 30;
         },
         fullHP, 30},
        {"a perk bought",
         [](TestUnit&) {
             CombatSeams::Get().perkMod = [](UnitStat s, int, float start) {
                 return start + (s == UnitStat::hp ? 3.f : 0.f);
             };
             // Replacing a hook does not by itself tell a unit that its resolved stats are stale.
             // This call does.
             CombatSeams::PerksChanged();
         },
         fullHP, 13},
        {"another template",
         [](TestUnit& u) {
             // This perk applies to template 4 only. The unit first reads 10 under its old id, so
             // the later 13 can come only from the change of prefabID being noticed.
             CombatSeams::Get().perkMod = [](UnitStat s, int id, float start) {
                 return start + (s == UnitStat::hp && id == 4 ? 3.f : 0.f);
             };
             CombatSeams::PerksChanged();
             EXPECT_EQ(u.GetFullHP(), 10);
             u.prefabID = 4;
         },
         fullHP, 13},
        {"the creep's own speed factor", [](TestUnit& u) { u.creepSpeedMul = 0.5f; },
         [](const Unit& u) { return u.GetSpeed(); }, 1.5f},
    };
    for (const Case& c : cases) {
        // Earlier cases leave their perk hook installed. Without this reset the next unit would
        // not start from 10.
        CombatSeams::Get().perkMod = nullptr;
        CombatSeams::PerksChanged();
        auto* u = MakeUnit({}, [](TestUnit& t) {
            t.EditStats()->resize(2);
            t.EditStats()[0].hp = 10;
            t.EditStats()[1].hp = 40;
        });
        // Every stat read once, so the unit holds them resolved.
        EXPECT_EQ(u->GetFullHP(), 10) << c.name;
        // Reading the speed and the shield rate here matters for the cases that change them, since
        // a value never resolved could not be stale.
        EXPECT_EQ(u->GetSpeed(), 3) << c.name;
        EXPECT_EQ(u->GetEffSHRate(), 0) << c.name;
        c.change(*u);
        EXPECT_FLOAT_EQ(c.read(*u), c.want) << c.name;
    }
}

// The first numbers are the shield, hit points and damage before the attack, and the After fields
// are what must be left. An empty texts list means that nothing is shown.
struct HitCase {
    const char* name;
    float sh, hp, damage;
    bool hit;
    std::vector<std::string> texts;
    std::vector<std::string> kinds;  // what the floating-text overlay is told each text is
    float shAfter, hpAfter;
    bool staggered;
};

TEST_F(UnitTest, ShieldTakesTheHitFirst) {
    // In the first case the shield takes 10 of 30 and the other 20 come off the hit points, 50 to
    // 30. In the heal case 8 + 5 would be 13, but healing stops at the full 10.
    const HitCase cases[] = {
        {"through the shield", 10, 50, 30, true, {"30"}, {"damage"}, 0, 30, true},
        {"absorbed", 10, 50, 5, true, {"5"}, {"damage"}, 5, 50, true},
        {"missed", 10, 50, 30, false, {"missed"}, {"missed"}, 10, 50, false},
        {"nothing", 10, 50, 0, true, {}, {}, 10, 50, false},
        {"heal capped", 0, 8, -5, true, {"+5"}, {"heal"}, 0, 10, false},
        {"fraction", 0, 50, 12.5f, true, {"12.5"}, {"damage"}, 0, 37.5f, true},
    };
    for (const HitCase& c : cases) {
        overlays.clear();
        // Full hit points are 10 although most cases start at 50. Only healing looks at the full
        // value, so the larger start is left alone.
        auto* u = MakeCreep({}, [&](TestUnit& t) {
            t.EditStats()[0].hp = 10;
            t.EditStats()[0].shStagger = 3;
        });
        u->sh = c.sh;
        u->hp = c.hp;
        u->ApplyAttack(FixedAttack(nullptr, u, c.damage, c.hit));
        EXPECT_EQ(Texts(), c.texts) << c.name;
        EXPECT_EQ(Kinds(), c.kinds) << c.name;
        EXPECT_FLOAT_EQ(u->sh, c.shAfter) << c.name;
        EXPECT_FLOAT_EQ(u->hp, c.hpAfter) << c.name;
        // The regeneration delay starts when damage lands, even if the shield absorbs it all. A
        // miss, a zero or a heal leaves it at 0.
        EXPECT_EQ(u->shStagger, c.staggered ? 3.f : 0.f) << c.name;
        EXPECT_EQ(u->destroyedCalls, 0) << c.name;
    }
}

TEST_F(UnitTest, ExactlyZeroHitPointsDestroysOnce) {
    auto* u = MakeCreep({});
    u->hp = 10;
    // 10 - 10 lands on 0 exactly, which already counts as destroyed. The hit points need not go
    // below zero.
    u->ApplyAttack(FixedAttack(nullptr, u, 10));
    EXPECT_EQ(u->hp, 0);
    EXPECT_EQ(u->destroyedCalls, 1);
    // These two record that the destruction was reported as an attack and with its spawn effect
    // wanted.
    EXPECT_TRUE(u->lastSpawnEff && u->lastByAttack);
    EXPECT_TRUE(u->IsDestroyed());
    u->ApplyAttack(FixedAttack(nullptr, u, 10));  // a destroyed unit takes nothing more
    EXPECT_EQ(u->destroyedCalls, 1);
}

// Halves the speed for two seconds, 100 steps of 0.02 s. On the usual base speed of 3 this gives
// 1.5.
Effect MakeSlow(int prefabID = 1) {
    Effect e;
    e.prefabID = prefabID;
    e.SetAsMultiplier(true);
    e.stats.speed = 0.5f;
    e.duration = 2;
    return e;
}

TEST_F(UnitTest, MissAndZeroDamageStillCarryEffects) {
    for (float dmg : {30.f, 0.f}) {
        auto* u = MakeCreep({});
        // Both rounds are misses, one with 30 damage and one with none. The effect list is applied
        // either way.
        AttackInfo a = FixedAttack(nullptr, u, dmg, /*hit=*/false);
        a.effectList.push_back(MakeSlow());
        u->ApplyAttack(a);
        EXPECT_EQ(u->allEffectList.size(), 1u) << dmg;
        EXPECT_FLOAT_EQ(u->GetSpeed(), 1.5f) << dmg;
    }
    // The overlay list is not cleared between rounds, so a single entry shows that the miss with
    // zero damage displays no text.
    EXPECT_EQ(Texts(), std::vector<std::string>{"missed"});
}

TEST_F(UnitTest, ImmuneTargetShowsImmunedAndTakesNothing) {
    // Immunity is checked before both damage and effects, so the slow attached to the attack must
    // not arrive either.
    auto* u = MakeCreep({}, [](TestUnit& t) { t.canBeAttacked = false; });
    AttackInfo a = FixedAttack(nullptr, u, 30);
    a.effectList.push_back(MakeSlow());
    u->ApplyAttack(a);
    EXPECT_EQ(Texts(), std::vector<std::string>{"immuned"});
    EXPECT_EQ(Kinds(), std::vector<std::string>{"immune"});
    EXPECT_EQ(u->hp, 10);
    EXPECT_TRUE(u->allEffectList.empty());
}

// ---- splash ----

class SplashTest : public UnitTest {
protected:
    // The tower's minimum and maximum damage are both 4, so a fresh roll has a known result. With
    // a splash radius of 2, the creep at distance 1 is inside and the one at 5 is outside.
    void SetUp() override {
        tower = MakeUnit({0, 0, -5}, [](TestUnit& t) {
            t.EditStats()[0].damageMin = t.EditStats()[0].damageMax = 4;
        });
        primary = MakeCreep({0, 0, 0});
        near = MakeCreep({1, 0, 0});
        far = MakeCreep({5, 0, 0});
    }
    // The direct damage defaults to 7, unlike the tower's 4, so the remaining hit points tell
    // which of the two a creep received.
    AttackInfo Splashing(Unit* src, float dmg = 7) {
        AttackInfo a = FixedAttack(src, primary, dmg);
        a.aoeRange = 2;
        return a;
    }
    TestUnit *tower, *primary, *near, *far;
};

TEST_F(SplashTest, SplashesOthersWithFreshStandardRolls) {
    primary->ApplyAttack(Splashing(tower));
    // The primary target takes the attack's own damage once, 10 - 7 = 3, and no splash on top.
    EXPECT_EQ(primary->hp, 3);
    EXPECT_EQ(near->hp, 6);  // the tower's own standard roll, not the primary's damage
    EXPECT_EQ(far->hp, 10);
}

TEST_F(SplashTest, SplashesEvenWhenThePrimaryIsImmuneOrDead) {
    primary->canBeAttacked = false;
    primary->ApplyAttack(Splashing(tower));
    EXPECT_EQ(near->hp, 6);
    primary->canBeAttacked = true;
    // Hit points are set to 0 directly, so the unit is dead without having gone through Destroyed.
    // The attack must not call it now. The neighbour pays 4 for each attack: 10, 6, 2.
    primary->hp = 0;
    primary->ApplyAttack(Splashing(tower));
    EXPECT_EQ(near->hp, 2);
    EXPECT_EQ(primary->destroyedCalls, 0);
}

// The attack still carries a radius of 2 and a neighbour stands within it, so the source being a
// creep is what stops the splash.
TEST_F(SplashTest, ACreepSourceNeverSplashes) {
    auto* creepSrc = MakeCreep({0, 0, -3});
    primary->ApplyAttack(Splashing(creepSrc));
    EXPECT_EQ(near->hp, 10);
}

TEST_F(SplashTest, ASourceGoneBeforeTheHitSplashesWithItsRolledValues) {
    // The radius is set in the tower's stats because this attack is built from the tower itself
    // and copies the value while rolling.
    tower->EditStats()[0].aoeRange = 2;
    AttackInfo shot(tower, primary, 0, true);  // rolled while the tower stands
    ASSERT_TRUE(shot.hit);
    ASSERT_EQ(shot.aoeRange, 2);
    tower->DestroyThis();
    // Destruction takes effect during the frame. After it the attack's reference to its source
    // reads as empty, and the splash has to use the rolled 4 for both creeps.
    world.Frame(0.01f);
    ASSERT_FALSE(shot.srcUnit);  // sold before the shot lands
    primary->ApplyAttack(shot);
    EXPECT_EQ(primary->hp, 6);
    EXPECT_EQ(near->hp, 6);
}

// ---- the physics step ----

TEST_F(UnitTest, ShieldRegeneratesOnlyAfterTheStaggerUncapped) {
    // At 150 a second a step restores 3 points, and the delay of 0.1 s covers five steps.
    auto* u = MakeCreep({}, [](TestUnit& t) {
        t.EditStats()[0].sh = 10;
        t.EditStats()[0].shRegen = 150;
        t.EditStats()[0].shStagger = 0.1f;
    });
    u->sh = 10;
    u->ApplyAttack(FixedAttack(nullptr, u, 4));
    EXPECT_EQ(u->sh, 6);
    Steps(4);  // 0.08 s: still staggered
    EXPECT_EQ(u->sh, 6);
    Steps(2);
    EXPECT_GT(u->sh, 6);
    // The full shield is checked before adding, not after: from 6 the steps give 9 and then 12,
    // and regeneration stops there.
    Steps(3);
    EXPECT_GT(u->sh, 10);  // one step may overshoot the full shield
}

// The rate is -10 a second, so a step of 0.02 s takes 0.2. After the first step 0.9 hit points
// remain, which is gone in five more.
TEST_F(UnitTest, DamageOverTimeGoesThroughTheShieldAndCanDestroy) {
    auto* u = MakeCreep({});
    u->sh = 0.1f;
    u->hp = 1;
    Effect burn;
    burn.SetAsModifier(true);
    burn.prefabID = 12;
    burn.stats.hpRate = -10;
    burn.duration = 5;
    u->ApplyEffect(burn);
    Steps(1);  // 0.2 damage: 0.1 from the shield, 0.1 from hit points
    EXPECT_EQ(u->sh, 0);
    EXPECT_FLOAT_EQ(u->hp, 0.9f);
    Steps(10);
    // The effect still has time left after the unit dies, so the remaining steps must not destroy
    // it a second time.
    EXPECT_EQ(u->destroyedCalls, 1);
}

TEST_F(UnitTest, DamageOverTimeFollowsTheDamageTable) {
    auto* u = MakeCreep({});  // armour 0 takes 0.5 of damage type 2
    Effect burn;
    burn.SetAsModifier(true);
    burn.stats.hpRate = -10;
    burn.stats.damageType = 2;
    burn.duration = 5;
    u->ApplyEffect(burn);
    // The table applies to the rate itself: -10 * 0.5 = -5.
    EXPECT_FLOAT_EQ(u->GetEffHPRate(), -5);
}

TEST_F(UnitTest, StunStopsCooldownsButNotRegeneration) {
    auto* u = MakeUnit({}, [](TestUnit& t) {
        t.turret = true;
        t.EditStats()[0].sh = 10;
        t.EditStats()[0].shRegen = 10;
    });
    u->cooldown = 1;
    Effect stun;
    stun.SetAsMultiplier(true);  // a multiplier stuns as well as a modifier
    stun.stun = true;
    stun.duration = 1;
    u->ApplyEffect(stun);
    ASSERT_TRUE(u->IsStunned());
    // Ten steps are 0.2 s, worth 2 points of shield at 10 a second, so the check against 1.5
    // leaves room for rounding. The cooldown must not have moved at all.
    Steps(10);
    EXPECT_EQ(u->cooldown, 1);
    EXPECT_GT(u->sh, 1.5f);
    // Together with the first ten this makes 55 steps, or 1.1 s, past the stun's one second. The
    // last steps run unstunned and bring the cooldown below 1.
    Steps(45);  // the stun wears off
    EXPECT_FALSE(u->IsStunned());
    EXPECT_LT(u->cooldown, 1);
}

TEST_F(UnitTest, ResourceTimerWaitsBetweenWaves) {
    bool between = true;
    // The hook holds the local variable by reference, so assigning to it below changes the answer
    // without installing a new hook.
    CombatSeams::Get().isBetweenWaves = [&] { return between; };
    auto* u = MakeUnit({});
    u->cooldownRsc = 1;
    Steps(5);
    EXPECT_EQ(u->cooldownRsc, 1);
    between = false;
    Steps(5);
    // Five steps take 0.1 s off the timer once the wave runs. Before that it is held, not reset.
    EXPECT_NEAR(u->cooldownRsc, 0.9f, 1e-5);
}

TEST_F(UnitTest, NothingRunsBeforeTheGameStartsOrWhilePaused) {
    // The state is set before the unit is made, so no step can run for it while the game is
    // playing.
    GameControl::SetGameState(GameControl::_GameState::Init);
    auto* u = MakeUnit({});
    u->cooldown = 1;
    Steps(5);
    EXPECT_EQ(u->cooldown, 1);
    GameControl::SetGameState(GameControl::_GameState::Paused);
    Steps(5);
    EXPECT_EQ(u->cooldown, 1);
    GameControl::SetGameState(GameControl::_GameState::Playing);
    Steps(5);
    EXPECT_LT(u->cooldown, 1);
}

// ---- effects on a unit ----

Effect FromTower(Effect e, int level, int srcPrefab) {
    // The source's level goes into ID. Together with the source type, the source's prefabID and
    // the effect's own prefabID it decides whether two effects count as the same.
    e.ID = level;
    e.srcType = Effect::_SrcType::Tower;
    e.srcPrefabID = srcPrefab;
    return e;
}

TEST_F(UnitTest, NonStackableRefreshesStackableAdds) {
    auto* u = MakeCreep({});
    u->ApplyEffect(FromTower(MakeSlow(), 0, 3));
    Steps(25);  // half a second
    EXPECT_NEAR(u->allEffectList[0].durationRemain, 1.5f, 1e-4);
    // The same effect from the same source resets the remaining time from 1.5 to the full 2
    // seconds and adds no entry, so the speed is halved once.
    u->ApplyEffect(FromTower(MakeSlow(), 0, 3));
    ASSERT_EQ(u->allEffectList.size(), 1u);
    EXPECT_FLOAT_EQ(u->allEffectList[0].durationRemain, 2);
    EXPECT_FLOAT_EQ(u->GetSpeed(), 1.5f);

    u->ApplyEffect(FromTower(MakeSlow(), 1, 3));   // another level: another source
    u->ApplyEffect(FromTower(MakeSlow(2), 0, 3));  // another effect from the same source
    EXPECT_EQ(u->allEffectList.size(), 3u);

    auto* v = MakeCreep({});
    Effect s = FromTower(MakeSlow(), 0, 3);
    // With stackable set, two identical effects both stay and multiply: 3 * 0.5 * 0.5 = 0.75.
    s.stackable = true;
    v->ApplyEffect(s);
    v->ApplyEffect(s);
    EXPECT_EQ(v->allEffectList.size(), 2u);
    EXPECT_FLOAT_EQ(v->GetSpeed(), 0.75f);
}

TEST_F(UnitTest, EffectsAgeOutAndTheAggregatesFollow) {
    auto* u = MakeCreep({});
    Effect haste;
    haste.SetAsModifier(true);
    haste.prefabID = 5;
    haste.stats.speed = 1;
    haste.duration = 0.1f;
    u->ApplyEffect(haste);
    u->ApplyEffect(MakeSlow());
    // The addition comes first: (3 + 1) * 0.5 = 2. Multiplying first would give 2.5.
    EXPECT_FLOAT_EQ(u->GetSpeed(), 2);
    // The haste lasts five steps and the slow a hundred. Six steps remove the first entry while
    // the second keeps its effect, and a hundred more remove that too.
    Steps(6);
    EXPECT_EQ(u->allEffectList.size(), 1u);
    EXPECT_FLOAT_EQ(u->GetSpeed(), 1.5f);
    Steps(100);
    EXPECT_TRUE(u->allEffectList.empty());
    EXPECT_FLOAT_EQ(u->GetSpeed(), 3);
}

TEST_F(UnitTest, ImmunityIgnoresTheEffectEntirely) {
    // The list holds effect prefabIDs, and 1 is what MakeSlow uses by default.
    auto* u = MakeCreep({}, [](TestUnit& t) { t.effectImmunityList = {1}; });
    Effect slow = MakeSlow();
    engine::GameObject* frost = world.CreateTemplate("frost");
    engine::GameObject* aura = world.CreateTemplate("frost aura");
    slow.hitVisualEffect.obj = frost;
    slow.activeVisualEffect = aura;
    u->ApplyEffect(slow);
    EXPECT_TRUE(u->allEffectList.empty());
    // A null pool means that nothing was ever spawned from the template, so the refusal comes
    // before both the hit visual and the lasting one.
    EXPECT_EQ(PoolOf(frost), nullptr);
    EXPECT_EQ(PoolOf(aura), nullptr);
    EXPECT_EQ(u->GetSpeed(), 3);
}

TEST_F(UnitTest, ActiveVisualsGoBackToThePool) {
    auto* u = MakeCreep({});
    Effect slow = MakeSlow();
    engine::GameObject* frost = world.CreateTemplate("frost");
    engine::GameObject* auraTemplate = world.CreateTemplate("frost aura");
    slow.hitVisualEffect.obj = frost;
    slow.activeVisualEffect = auraTemplate;
    u->ApplyEffect(slow);
    EXPECT_EQ(Out(frost), 1);
    ASSERT_EQ(Out(auraTemplate), 1);
    // On the unit's own copy of the effect this field holds the spawned instance, no longer the
    // template. It has to be fetched now, because the list entry disappears when the effect ends.
    engine::GameObject* aura = u->allEffectList[0].activeVisualEffect.Get();
    ASSERT_NE(aura, nullptr);
    EXPECT_NE(aura, auraTemplate);
    EXPECT_EQ(aura->transform().parent(), &u->transform());
    // The effect lasts 100 steps, and the extra one allows for rounding in the remaining time.
    Steps(101);
    EXPECT_TRUE(Parked(aura));
    EXPECT_TRUE(u->allEffectList.empty());
}

TEST_F(UnitTest, DestroyingAUnitReturnsItsPooledVisualsFirst) {
    auto* u = MakeCreep({});
    Effect slow = MakeSlow();
    slow.activeVisualEffect = world.CreateTemplate("frost aura");
    u->ApplyEffect(slow);
    engine::Ref<engine::GameObject> aura = u->allEffectList[0].activeVisualEffect;
    // The visual is a child of the unit and would be destroyed with it, so it must be handed back
    // to the pool before the unit's object goes.
    u->DestroyThis();
    world.Frame(0.01f);
    EXPECT_TRUE(aura);  // the pool still has it
    EXPECT_TRUE(Parked(aura.Get()));
}

TEST_F(UnitTest, ClearAllEffectResetsEverything) {
    auto* u = MakeCreep({});
    Effect slow = MakeSlow();
    slow.activeVisualEffect = world.CreateTemplate("frost aura");
    slow.stun = true;
    u->ApplyEffect(slow);
    // Kept from before the clearing, since afterwards there is no list entry left to reach the
    // visual through.
    engine::GameObject* aura = u->allEffectList[0].activeVisualEffect.Get();
    u->ClearAllEffect();
    EXPECT_TRUE(u->allEffectList.empty());
    EXPECT_FALSE(u->IsStunned());
    EXPECT_EQ(u->GetSpeed(), 3);
    EXPECT_TRUE(Parked(aura));
}

TEST_F(UnitTest, ResourceGainFoldsEffectsAndPerks) {
    auto* u = MakeUnit({}, [](TestUnit& t) { t.EditStats()[0].rscGain = {10, 20}; });
    Effect bonus;
    bonus.SetAsModifier(true);
    bonus.stats.rscGain = {1, 2};
    bonus.stackable = true;
    u->ApplyEffect(bonus);
    Effect doubled;
    doubled.SetAsMultiplier(true);
    doubled.stats.rscGain = {2, 1};
    doubled.prefabID = 9;
    u->ApplyEffect(doubled);
    CombatSeams::Get().perkModRscGain = [](int) { return std::vector<float>{1, 1}; };
    // Resources are folded entry by entry, with the perk's addition ahead of the multiplier: (10 +
    // 1 + 1) * 2 = 24 and (20 + 2 + 1) * 1 = 23.
    EXPECT_EQ(u->GetRscGain(), (std::vector<float>{24, 23}));
}

// ---- animation ----

TEST_F(UnitTest, AnimationCallsSetTheControllerParameters) {
    auto* bare = MakeUnit({});
    EXPECT_EQ(bare->AnimPlayDestroyed(), 0);  // no controller: nothing, and no time
    EXPECT_EQ(bare->AnimPlayAttack(), 0);

    engine::GameObject* model = world.CreateObject("model");
    auto* anim = model->AddComponent<engine::Animator>();
    auto* u = MakeUnit({}, [&](TestUnit& t) {
        t.animatorT = model;
        // Only the destroyed and hit clips are given, so the other calls show what happens when a
        // clip is absent.
        t.clipDestroyed = {"Die", 1.25f, false};
        t.clipHit = {"Flinch", 0.2f, false};
        t.animationAttackDelay = 0.3f;
    });
    EXPECT_EQ(u->AnimPlayDestroyed(), 1.25f);
    EXPECT_TRUE(anim->GetBool("Destroyed"));
    // The unit's clip is installed under the controller's own clip name, so its length of 1.25 is
    // found there and not under Die.
    EXPECT_EQ(anim->GetClipLength("DummyDestroyed"), 1.25f);
    EXPECT_EQ(u->AnimPlayDestination(), 0);  // no clip for it
    EXPECT_FALSE(anim->GetBool("Destination"));
    // Callers time the shot by this return value, so it must not depend on whether a clip exists.
    // The trigger does depend on it.
    EXPECT_EQ(u->AnimPlayAttack(), 0.3f);  // the delay, with or without the clip
    EXPECT_FALSE(anim->IsTriggerSet("Attack"));
    u->AnimPlayHit();
    EXPECT_TRUE(anim->IsTriggerSet("Hit"));
    u->AnimPlayIdle();
    EXPECT_FALSE(anim->IsTriggerSet("ToIdle"));
    u->AnimPlayMove(2.5f);
    // Speed is written even though no move clip was set, unlike the triggers above.
    EXPECT_EQ(anim->GetFloat("Speed"), 2.5f);
    u->AnimReset();
    EXPECT_FALSE(anim->GetBool("Destroyed"));
}

// ---- effect-on-hit lists ----

TEST_F(UnitTest, TowerOnHitListsGoThroughPerks) {
    auto* t = MakeUnit({}, [](TestUnit& u) {
        u.prefabID = 3;
        // Level 1 reads the second block, and the same number comes back below as the effect's ID,
        // which marks the level that applied it.
        u.level = 1;
        u.EditStats()->resize(2);
        u.EditStats()[1].effectOnHitIDList = {10, 99};
    });
    auto list = t->GetEffectOnHit();
    ASSERT_EQ(list.size(), 1u);  // an id the database lacks yields nothing
    EXPECT_EQ(list[0].prefabID, 10);
    EXPECT_EQ(list[0].duration, 3);  // through ModifyWithPerk
    EXPECT_EQ(list[0].ID, 1);
    EXPECT_TRUE(list[0].FromTower());
    EXPECT_EQ(list[0].srcPrefabID, 3);

    auto& s = CombatSeams::Get();
    // An empty optional means that the perk leaves this kind of list alone. For the standard list,
    // id 11 joins the tower's own 10, giving two effects.
    s.perkAppendOnHit = [](OnHitKind k, int) {
        return k == OnHitKind::Standard ? std::optional<std::vector<int>>(std::vector<int>{11})
                                        : std::nullopt;
    };
    EXPECT_EQ(t->GetEffectOnHit().size(), 2u);
    // An override replaces the list instead of extending it. The area list has no ids in the stats
    // here, so both entries come from the perk.
    s.perkOverrideOnHit = [](OnHitKind, int) {
        return std::optional<std::vector<int>>(std::vector<int>{12, 13});
    };
    auto over = t->GetEffectOnHit_AOE();
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0].prefabID, 12);
}

TEST_F(UnitTest, CreepOnHitListsAreCachedWithoutPerks) {
    auto* c = MakeCreep({}, [](TestUnit& u) { u.EditStats()[0].effectOnHitIDList = {12}; });
    auto list = c->GetEffectOnHit();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].duration, 3);  // the database duration
    EXPECT_TRUE(list[0].FromCreep());
    ASSERT_TRUE(c->cachedEffOnHitList);
    // The cache stores positions in the effect database, not prefabIDs: 12 is found at index 2.
    EXPECT_EQ(*c->cachedEffOnHitList, std::vector<int>{2});
    // A creep resolves its ids on the first request only, so a later edit of the stats must not
    // show in the list.
    c->EditStats()[0].effectOnHitIDList = {10};  // the cache holds for the life of the object
    EXPECT_EQ(c->GetEffectOnHit()[0].prefabID, 12);
}

}  // namespace
}  // namespace game::test
