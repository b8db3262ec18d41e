#pragma once
// Ability: one player power of the battle (an area strike, a freezing nova, a rally), cloned
// from the ability database. It costs energy (or battle resources), has a cooldown and maybe a
// use limit, is aimed at a point or a unit, and when fired rolls an attack on every unit it
// reaches. Its numbers pass through the perk queries (AbilityPerkHooks) keyed by its prefabID.
//
// Per ability: ready -> on cooldown (after activation; currentCD counts down in physics steps)
// -> ready; a use limit, once reached, lasts for the battle.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "powers/ability_seams.h"
#include "units/attack_info.h"
#include "units/combat_records.h"
#include "units/effect.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class Unit;

class Ability : public TDItem {
public:
    enum class _TargetType { Hostile = 0, Friendly = 1, All = 2 };
    enum class _EffectType { Default = 0, Custom = 1 };
    enum class _Status { Ready = 0, OnCooldown = 1, InsufficientRsc = 2, UseLimitReached = 3 };

    Ability();

    // ---- set-up ----
    // A copy for the battle: stats and visuals deep, indicator and sound shared.
    Ability Clone() const { return *this; }
    // Takes list index `index`; fresh uses and cooldown; normalised stats; own indicator copy
    // under `holder` (the manager's object), hidden.
    void Init(int index, engine::GameObject& holder);

    // ---- readiness ----
    // OnCooldown, then UseLimitReached, then InsufficientRsc, else Ready.
    _Status IsReady() const;
    bool OnCooldown() const { return currentCD > 0; }
    // 1 - currentCD / cooldown; 1 when the cooldown is 0 or less (nothing to wait for).
    float GetCDRatio() const;
    bool UseLimitReached() const;
    int GetUseLimit() const;
    // "2/3" (uses left / limit) when the ability has a limit, else "".
    std::string GetUseLimitText() const;
    // The player's message for a status that is not Ready ("" for Ready).
    static std::string StatusMessage(_Status status);

    // ---- numbers (base, then perks) ----
    int GetCost() const;
    std::vector<float> GetCostRsc() const;
    float GetCooldown() const { return Stat(AbilityStat::Cooldown, stats.cooldown); }
    float GetDamageMin() const { return Stat(AbilityStat::DamageMin, stats.damageMin); }
    float GetDamageMax() const { return Stat(AbilityStat::DamageMax, stats.damageMax); }
    float GetAOERange() const { return Stat(AbilityStat::AOE, stats.aoeRange); }
    float GetHit() const { return Stat(AbilityStat::Hit, stats.hit); }
    float GetCrit() const { return Stat(AbilityStat::Crit, stats.critChance); }
    float GetCritMultiplier() const { return Stat(AbilityStat::CritMul, stats.critMultiplier); }
    float GetEffectOnHitChance() const {
        return Stat(AbilityStat::EffOnHitChance, stats.effectOnHitChance);
    }
    // Fresh effects (perk-adjusted) stamped with their list position and this ability.
    // An id the effect database does not hold is left out with one warning.
    std::vector<Effect> GetEffectOnHit(engine::World& world) const;
    // Everything an attack of this ability is rolled from.
    AbilityAttackSource AttackSource(engine::World& world) const;

    // ---- firing ----
    // Counts the use, starts the cooldown, pays, spawns the activation visual and sound, and
    // starts the effect routine on the manager (Default effect type only).
    void Activate(engine::Vec3 pos);

    void Fields(engine::FieldVisitor& v);

    // ---- data ----
    bool requireTargetSelection = true;  // aimed before it fires
    bool requireUnitAsTarget = false;    // aiming must hit a unit
    _TargetType targetType = _TargetType::Hostile;
    int useLimit = -1;  // uses per battle; below 1: unlimited
    float cost = 10;    // energy, when the manager's own energy pays
    _EffectType effectType = _EffectType::Default;
    float effectDelay = 0;  // seconds from activation to the effect
    Stats stats;
    engine::Ref<engine::GameObject> tgtSelectIndicator;  // own aiming ring; shared one if empty
    VisualObject effectOnActivate;                       // at the target point
    VisualObject effectOnTarget;                         // at each affected unit
    engine::ToneRecipe soundOnActivate;                  // no notes: silent
    engine::Color iconColor = engine::Color::White();    // tint of the icon sprite
    bool hideInInspector = false;                        // left out of the battle's list

    // ---- state ----
    int useCount = 0;
    float currentCD = 0;                           // seconds; > 0 on cooldown
    std::shared_ptr<engine::AudioClip> soundClip;  // made from soundOnActivate, shared

private:
    float Stat(AbilityStat stat, float base) const;
    std::vector<int> EffectIds() const;

    mutable std::set<int> missingEffectsReported_;  // effect ids already warned about
};

// A targeting result: a valid point, a point that is not a valid target, or a unit.
struct TargetingInfo {
    bool valid = false;
    bool hit = false;  // the ray met something (an empty result has no point)
    engine::Vec3 pos;
    engine::Ref<Unit> tgtUnit;
};

}  // namespace game

template <>
struct engine::EnumNames<game::Ability::_TargetType> {
    static constexpr std::string_view names[] = {"Hostile", "Friendly", "All"};
};
template <>
struct engine::EnumNames<game::Ability::_EffectType> {
    static constexpr std::string_view names[] = {"Default", "Custom"};
};
