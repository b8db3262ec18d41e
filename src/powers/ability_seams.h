#pragma once
// Calls from abilities into the perk manager, which connects them when it exists. An unset hook
// leaves the ability's own numbers: a modifier query answers its start (0), a multiplier query
// its start (1), the list queries and the effect lists answer "no change".
#include <functional>
#include <optional>
#include <vector>

namespace game {

// The ability numbers that perks touch, each with a modifier and a multiplier query.
enum class AbilityStat : uint8_t {
    Cooldown,
    DamageMin,
    DamageMax,
    AOE,
    Hit,
    Crit,
    CritMul,
    EffOnHitChance,
    Cost,
    UseLimit,  // modifier only
};

struct AbilityPerkHooks {
    // GetModAbility* (sum from `start`) and GetMulAbility* (product from `start`).
    std::function<float(AbilityStat stat, int prefabID, float start)> mod, mul;
    // GetModAbilityCostRsc / GetMulAbilityCostRsc: per-resource lists, or nothing.
    std::function<std::optional<std::vector<float>>(int prefabID)> modCostRsc, mulCostRsc;
    // GetAbilityOverrideOnHitEff / GetAbilityAppendOnHitEff: effect ids, or nothing.
    std::function<std::optional<std::vector<int>>(int prefabID)> overrideOnHit, appendOnHit;

    // The hooks in use (they stand in for static perk manager calls, so there is one set).
    static AbilityPerkHooks& Get();
    static void Reset() { Get() = AbilityPerkHooks{}; }
};

}  // namespace game
