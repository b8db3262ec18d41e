#pragma once
// The one table of the numbers a perk changes. Each entry is a stat whose value a purchased
// perk contributes to the perk queries: the perk's callbacks, the manager's tower and ability
// queries and the mapping from a unit's or an ability's stat are all produced from it.
#include <cstdint>
#include <optional>

#include "powers/ability_seams.h"
#include "units/combat_records.h"
#include "units/stat_table.h"

namespace game {

// The stats taken from the perk effect's stat block, in the order of the perk's callbacks.
// X(name, stat-block field)
// clang-format off
#define RINGHOLD_PERK_BLOCK_STATS(X)                                                         \
    X(BuildDur, buildDuration) X(SellDur, sellDuration) X(HP, hp) X(SH, sh)                  \
    X(SHRegen, shRegen) X(SHStagger, shStagger) X(Dodge, dodge) X(DmgReduc, dmgReduc)        \
    X(CritReduc, critReduc) X(DmgMin, damageMin) X(DmgMax, damageMax) X(Range, attackRange) \
    X(AOE, aoeRange) X(CD, cooldown) X(Hit, hit) X(EffOnHitChance, effectOnHitChance)        \
    X(EffOnHitChance_AOE, effectOnHitChance_AOE) X(Crit, critChance)                         \
    X(CritMul, critMultiplier) X(DmgMin_AOE, damageMin_AOE) X(DmgMax_AOE, damageMax_AOE)     \
    X(Range_AOE, attackRange_AOE) X(CD_AOE, cooldown_AOE) X(Hit_AOE, hit_AOE)                \
    X(Crit_AOE, critChance_AOE) X(CritMul_AOE, critMultiplier_AOE)                           \
    X(Range_Support, attackRange_Support) X(DmgMin_Mine, damageMin_Mine)                     \
    X(DmgMax_Mine, damageMax_Mine) X(AOE_Mine, aoeRange_Mine) X(CD_Mine, cooldown_Mine)      \
    X(Hit_Mine, hit_Mine) X(Crit_Mine, critChance_Mine) X(CritMul_Mine, critMultiplier_Mine) \
    X(CD_Rsc, cooldown_Rsc) X(EffOnHitChance_Mine, effectOnHitChance_Mine)
// clang-format on

// Every single-number stat of a perk: the use limit (from `gain`, modifier only), the ability
// cost change (from `costMul`), then the stat-block stats.
enum class PerkStat : uint8_t {
    UseLimit,
    Cost,
#define RINGHOLD_PERK_STAT_ENUM(name, field) name,
    RINGHOLD_PERK_BLOCK_STATS(RINGHOLD_PERK_STAT_ENUM)
#undef RINGHOLD_PERK_STAT_ENUM
        Count
};

inline constexpr int kPerkStatCount = int(PerkStat::Count);

// The stat-block field a perk stat reads, or nullptr (UseLimit, Cost).
constexpr float Stats::*PerkStatField(PerkStat stat) {
    switch (stat) {
#define RINGHOLD_PERK_STAT_FIELD(name, field) \
    case PerkStat::name:                      \
        return &Stats::field;
        RINGHOLD_PERK_BLOCK_STATS(RINGHOLD_PERK_STAT_FIELD)
#undef RINGHOLD_PERK_STAT_FIELD
        default:
            return nullptr;
    }
}

// The perk stat behind a unit stat, found by the stat-block field both read; none for a stat
// perks do not touch (a creep's speed).
constexpr std::optional<PerkStat> PerkStatOf(UnitStat stat) {
    float Stats::*field = kUnitStatInfo[int(stat)].field;
    for (int i = 0; i < kPerkStatCount; ++i)
        if (PerkStatField(PerkStat(i)) == field) return PerkStat(i);
    return std::nullopt;
}

// The perk stat behind an ability number.
constexpr PerkStat PerkStatOf(AbilityStat stat) {
    switch (stat) {
        case AbilityStat::Cooldown:
            return PerkStat::CD;
        case AbilityStat::DamageMin:
            return PerkStat::DmgMin;
        case AbilityStat::DamageMax:
            return PerkStat::DmgMax;
        case AbilityStat::AOE:
            return PerkStat::AOE;
        case AbilityStat::Hit:
            return PerkStat::Hit;
        case AbilityStat::Crit:
            return PerkStat::Crit;
        case AbilityStat::CritMul:
            return PerkStat::CritMul;
        case AbilityStat::EffOnHitChance:
            return PerkStat::EffOnHitChance;
        case AbilityStat::Cost:
            return PerkStat::Cost;
        case AbilityStat::UseLimit:
            return PerkStat::UseLimit;
    }
    return PerkStat::UseLimit;
}

// The unit table and this one agree: a unit stat has a perk stat exactly when the unit table
// names perk queries for it.
constexpr bool UnitTableMatchesPerkTable() {
    for (int i = 0; i < kUnitStatCount; ++i)
        if (kUnitStatInfo[i].perkMod.empty() == PerkStatOf(UnitStat(i)).has_value()) return false;
    return true;
}
static_assert(UnitTableMatchesPerkTable(), "a unit stat's perk queries have no perk stat");

}  // namespace game
