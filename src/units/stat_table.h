/*
 * Two X-macro lists hold stat names as tokens and produce nothing until a user passes a macro that
 * says what each entry becomes. The first lists 37 floats, the second 35 of them; hpRate and
 * shRate are missing there and so have no UnitStat. With base 10, modifiers 2 and 1 and
 * multipliers 1.5 and 2, a stat resolves to 13 x 3 = 39 before its StatRule applies. UnitStat is
 * expanded from the second list, whose order differs from the first, so its values can't index the
 * floats by position.
 */
#pragma once
// The one table of stats. Every per-level float of a stat block, and every unit stat with its
// getter, its pair of effect accessors, its perk queries and its clamp, is listed here once;
// the folding of effects, the resets and the named unit getters are all produced from it.
#include <cstdint>
#include <string_view>

namespace game {

// Every float of a stat block from `hp` to `cooldown_Rsc`, in declaration order.
// X(field)
// clang-format off
#define RINGHOLD_STAT_FLOATS(X)                                                              \
    X(hp) X(sh) X(shRegen) X(shStagger) X(hpRate) X(shRate) X(speed) X(dodge) X(dmgReduc)    \
    X(critReduc) X(hit) X(damageMin) X(damageMax) X(attackRange) X(aoeRange) X(cooldown)     \
    X(critChance) X(critMultiplier) X(effectOnHitChance) X(hit_AOE) X(damageMin_AOE)         \
    X(damageMax_AOE) X(attackRange_AOE) X(cooldown_AOE) X(critChance_AOE)                    \
    X(critMultiplier_AOE) X(effectOnHitChance_AOE) X(hit_Mine) X(damageMin_Mine)             \
    X(damageMax_Mine) X(aoeRange_Mine) X(cooldown_Mine) X(critChance_Mine)                   \
    X(critMultiplier_Mine) X(effectOnHitChance_Mine) X(attackRange_Support) X(cooldown_Rsc)
// clang-format on

// The stats a unit resolves: (base + effect modifier + perk modifier) x (effect multiplier x
// perk multiplier), then the rule.
// X(getter, field, modAccessor, mulAccessor, perkModQuery, perkMulQuery, rule)
#define RINGHOLD_UNIT_STATS(X)                                                                   \
    X(GetFullHP, hp, GetModHP, GetMulHP, GetModUnitHP, GetMulUnitHP, Plain)                      \
    X(GetFullSH, sh, GetModSH, GetMulSH, GetModUnitSH, GetMulUnitSH, Plain)                      \
    X(GetSHRegen, shRegen, GetModSHRegen, GetMulSHRegen, GetModUnitSHRegen, GetMulUnitSHRegen,   \
      Plain)                                                                                     \
    X(GetSHStagger, shStagger, GetModSHStagger, GetMulSHStagger, GetModUnitSHStagger,            \
      GetMulUnitSHStagger, Plain)                                                                \
    X(GetSpeed, speed, GetModSpeed, GetMulSpeed, , , CreepSpeed)                                 \
    X(GetDodge, dodge, GetModDodge, GetMulDodge, GetModUnitDodge, GetMulUnitDodge, AtLeastZero)  \
    X(GetDmgReduction, dmgReduc, GetModDmgReduc, GetMulDmgReduc, GetModUnitDmgReduc,             \
      GetMulUnitDmgReduc, ZeroToOne)                                                             \
    X(GetCritReduction, critReduc, GetModCritReduc, GetMulCritReduc, GetModUnitCritReduc,        \
      GetMulUnitCritReduc, AtLeastZero)                                                          \
    X(GetDamageMin, damageMin, GetModDmgMin, GetMulDmgMin, GetModUnitDmgMin, GetMulUnitDmgMin,   \
      Plain)                                                                                     \
    X(GetDamageMax, damageMax, GetModDmgMax, GetMulDmgMax, GetModUnitDmgMax, GetMulUnitDmgMax,   \
      Plain)                                                                                     \
    X(GetAttackRange, attackRange, GetModAttackRange, GetMulAttackRange, GetModUnitAttackRange,  \
      GetMulUnitAttackRange, Plain)                                                              \
    X(GetAOERange, aoeRange, GetModAOE, GetMulAOE, GetModUnitAOE, GetMulUnitAOE, Plain)          \
    X(GetCooldown, cooldown, GetModCD, GetMulCD, GetModUnitCD, GetMulUnitCD, Plain)              \
    X(GetHit, hit, GetModHit, GetMulHit, GetModUnitHit, GetMulUnitHit, Plain)                    \
    X(GetCritChance, critChance, GetModCritChance, GetMulCritChance, GetModUnitCrit,             \
      GetMulUnitCrit, Plain)                                                                     \
    X(GetCritMultiplier, critMultiplier, GetModCritMul, GetMulCritMul, GetModUnitCritMul,        \
      GetMulUnitCritMul, Plain)                                                                  \
    X(GetDamageMin_AOE, damageMin_AOE, GetModDmgMin_AOE, GetMulDmgMin_AOE, GetModUnitDmgMin_AOE, \
      GetMulUnitDmgMin_AOE, Plain)                                                               \
    X(GetDamageMax_AOE, damageMax_AOE, GetModDmgMax_AOE, GetMulDmgMax_AOE, GetModUnitDmgMax_AOE, \
      GetMulUnitDmgMax_AOE, Plain)                                                               \
    X(GetAttackRange_AOE, attackRange_AOE, GetModAttackRange_AOE, GetMulAttackRange_AOE,         \
      GetModUnitAttackRange_AOE, GetMulUnitAttackRange_AOE, Plain)                               \
    X(GetCooldown_AOE, cooldown_AOE, GetModCD_AOE, GetMulCD_AOE, GetModUnitCD_AOE,               \
      GetMulUnitCD_AOE, Plain)                                                                   \
    X(GetHit_AOE, hit_AOE, GetModHit_AOE, GetMulHit_AOE, GetModUnitHit_AOE, GetMulUnitHit_AOE,   \
      Plain)                                                                                     \
    X(GetCritChance_AOE, critChance_AOE, GetModCritChance_AOE, GetMulCritChance_AOE,             \
      GetModUnitCrit_AOE, GetMulUnitCrit_AOE, Plain)                                             \
    X(GetCritMultiplier_AOE, critMultiplier_AOE, GetModCritMul_AOE, GetMulCritMul_AOE,           \
      GetModUnitCritMul_AOE, GetMulUnitCritMul_AOE, Plain)                                       \
    X(GetAttackRange_Support, attackRange_Support, GetModAttackRange_Support,                    \
      GetMulAttackRange_Support, GetModUnitAttackRange_Support, GetMulUnitAttackRange_Support,   \
      Plain)                                                                                     \
    X(GetDamageMin_Mine, damageMin_Mine, GetModDmgMin_Mine, GetMulDmgMin_Mine,                   \
      GetModUnitDmgMin_Mine, GetMulUnitDmgMin_Mine, Plain)                                       \
    X(GetDamageMax_Mine, damageMax_Mine, GetModDmgMax_Mine, GetMulDmgMax_Mine,                   \
      GetModUnitDmgMax_Mine, GetMulUnitDmgMax_Mine, Plain)                                       \
    X(GetAOERange_Mine, aoeRange_Mine, GetModAOE_Mine, GetMulAOE_Mine, GetModUnitAOE_Mine,       \
      GetMulUnitAOE_Mine, Plain)                                                                 \
    X(GetCooldown_Mine, cooldown_Mine, GetModCD_Mine, GetMulCD_Mine, GetModUnitCD_Mine,          \
      GetMulUnitCD_Mine, Plain)                                                                  \
    X(GetHit_Mine, hit_Mine, GetModHit_Mine, GetMulHit_Mine, GetModUnitHit_Mine,                 \
      GetMulUnitHit_Mine, Plain)                                                                 \
    X(GetCritChance_Mine, critChance_Mine, GetModCritChance_Mine, GetMulCritChance_Mine,         \
      GetModUnitCrit_Mine, GetMulUnitCrit_Mine, Plain)                                           \
    X(GetCritMultiplier_Mine, critMultiplier_Mine, GetModCritMul_Mine, GetMulCritMul_Mine,       \
      GetModUnitCritMul_Mine, GetMulUnitCritMul_Mine, Plain)                                     \
    X(GetCooldown_Rsc, cooldown_Rsc, GetModCD_Rsc, GetMulCD_Rsc, GetModUnitCD_Rsc,               \
      GetMulUnitCD_Rsc, Plain)                                                                   \
    X(GetEffectOnHitChance, effectOnHitChance, GetModEffectOnHitC, GetMulEffectOnHitC,           \
      GetModUnitEffOnHitChance, GetMulUnitEffOnHitChance, Plain)                                 \
    X(GetEffectOnHitChance_AOE, effectOnHitChance_AOE, GetModEffectOnHitC_AOE,                   \
      GetMulEffectOnHitC_AOE, GetModUnitEffOnHitChance_AOE, GetMulUnitEffOnHitChance_AOE, Plain) \
    X(GetEffectOnHitChance_Mine, effectOnHitChance_Mine, GetModEffectOnHitC_Mine,                \
      GetMulEffectOnHitC_Mine, GetModUnitEffOnHitChance_Mine, GetMulUnitEffOnHitChance_Mine,     \
      Plain)

// How a resolved unit stat is finished.
enum class StatRule : uint8_t {
    // No bounds apply: a base of 1 with a modifier of -3 and multipliers of 1 stays -2. The
    // critChance and hit stats use this rule too, so code that reads them as probabilities has to
    // expect values outside 0..1.
    Plain,        // as resolved
    // Used by dodge and critReduc. Only the low end is cut: 0.1 with a modifier of -0.3 gives -0.2
    // and reads as 0, while 1.2 stays 1.2. The cut comes after the multipliers, not between sum
    // and product.
    AtLeastZero,  // negative results read as 0
    // Used by dmgReduc alone. (0.6 + 0.3) x 1.5 = 1.35 becomes 1, and a negative result becomes 0,
    // so 1 minus the value also stays within 0..1.
    ZeroToOne,    // clamped to 0..1
    // Used by speed alone, whose entry leaves both perk query arguments empty. A macro that
    // expands the table has to cope with that, since pasting the empty tokens in as function names
    // would not give a valid call. A resolved speed of 2 with a factor of 0.5 ends as 1.
    CreepSpeed,   // times the creep's own speed factor
};

// One value per unit stat, named after its stat-block field.
enum class UnitStat : uint8_t {
// Keeps the second argument and drops the other six, so the GetFullHP entry becomes the enumerator
// hp. The empty perk arguments of speed do no harm here because they are not used. Enumerators
// share the spelling of the stat-block fields, so renaming a field means changing its entry in
// both lists.
#define RINGHOLD_UNIT_STAT_ENUM(getter, field, mod, mul, pmod, pmul, rule) field,
    // Values follow table order: hp is 0, speed is 4 and effectOnHitChance_Mine is 34. Inserting
    // or moving an entry shifts those after it, so a number stored earlier would then mean another
    // stat. Listing a field twice fails to compile, as an enumerator can't be declared twice.
    RINGHOLD_UNIT_STATS(RINGHOLD_UNIT_STAT_ENUM)
#undef RINGHOLD_UNIT_STAT_ENUM
        Count
};

// Count follows the expansion, so it equals the number of entries, 35, and grows with the table by
// itself. An array of this size can be indexed by each UnitStat except Count, which lies one past
// the end.
inline constexpr int kUnitStatCount = int(UnitStat::Count);

}  // namespace game
