#pragma once
// Perk: one purchasable upgrade of the battle, cloned from the perk database. It unlocks or
// replaces a tower or an ability, changes the numbers of towers, abilities or status effects,
// changes life, resources or ability energy, or unlocks tower upgrades. Its status says whether
// it can be bought now; once bought in a battle its callbacks answer the perk manager's queries.
//
// Status: Ready or one of the "not yet" statuses (recomputed whenever asked) -> Purchased
// (final for the battle). Callbacks stay neutral until the perk is bought in a battle scene.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "powers/perk_stats.h"
#include "units/combat_records.h"
#include "units/combat_seams.h"
#include "units/effect.h"

namespace game {

enum class _PerkType : int32_t {
    NewTower = 0,
    NewAbility = 1,
    ModifyTower = 2,
    ModifyAbility = 3,
    ModifyEffect = 4,
    ModifyPerkCost = 5,
    GainLife = 6,
    LifeCap = 7,
    LifeRegen = 8,
    LifeGainWaveCleared = 9,
    GainRsc = 10,
    RscRegen = 11,
    RscGain = 12,
    RscGainCreepDestroyed = 13,
    RscGainWaveCleared = 14,
    RscGainResourceTower = 15,
    AbilityRscCap = 16,
    AbilityRscRegen = 17,
    AbilityRscGainWaveCleared = 18,
    UnlockTowerUpgrade = 19,
};

class Perk : public TDItem {
public:
    enum class _EffType : int32_t { Modifier = 0, Multiplier = 1 };
    enum class _Status : int32_t {
        Ready = 0,
        Purchased = 1,
        PrereqNoMet = 2,
        InsufficientPP = 3,
        InsufficientWave = 4,
        InsufficientLvl = 5,
    };

    // ---- copies and applicability ----
    // Every data field copied (status Ready, callbacks neutral).
    Perk Clone() const;
    // Whether the perk applies to a tower, ability, effect or perk id (by its kind).
    bool CheckID(int id) const;

    // ---- status ----
    // Level, then wave, then perk count, then prerequisites; each later test overrides.
    _Status UpdateStatus();
    bool IsAvailable() { return UpdateStatus() == _Status::Ready; }
    bool IsPurchased() const { return status == _Status::Purchased; }
    // The player's reason why the perk cannot be bought now ("" when it can).
    std::string GetDespUnavailable() const;
    // Drops the purchased ids from `prereq` (for good).
    void VerifyPrereq();

    // ---- prices ----
    bool HasSufficientRsc() const;
    int GetPurchaseCost() const;
    std::vector<float> GetPurchaseCostRsc() const;

    // ---- buying ----
    // Pays (when useRsc), marks purchased and, in a battle scene, applies the kind's effect.
    _Status Purchase(bool useRsc);
    void SetupCallback();
    // Raises the hit points and shields of the standing towers the perk applies to.
    void OnModifyTowerPurchased();

    // ---- callbacks (neutral until SetupCallback) ----
    float GetMod(PerkStat stat, int id) const;  // 0 when not set up or not applying
    float GetMul(PerkStat stat, int id) const;  // 1 when not set up or not applying
#define RINGHOLD_PERK_NAMED_CALLBACKS(name, field) \
    float GetMod##name(int id) const {             \
        return GetMod(PerkStat::name, id);         \
    }                                              \
    float GetMul##name(int id) const {             \
        return GetMul(PerkStat::name, id);         \
    }
    RINGHOLD_PERK_BLOCK_STATS(RINGHOLD_PERK_NAMED_CALLBACKS)
#undef RINGHOLD_PERK_NAMED_CALLBACKS
    float GetModUseLimit(int id) const {
        return GetMod(PerkStat::UseLimit, id);
    }
    float GetModCost(int id) const {
        return GetMod(PerkStat::Cost, id);
    }
    float GetMulCost(int id) const {
        return GetMul(PerkStat::Cost, id);
    }
    std::optional<std::vector<float>> GetModCostRsc(int id) const;
    std::optional<std::vector<float>> GetMulCostRsc(int id) const;
    std::optional<std::vector<float>> GetModRscGain(int id) const;
    std::optional<std::vector<float>> GetMulRscGain(int id) const;
    std::optional<std::vector<int>> GetOverrideOnHitEff(OnHitKind kind, int id) const;
    std::optional<std::vector<int>> GetAppendOnHitEff(OnHitKind kind, int id) const;
    // Read by the perk-cost queries: neutral unless a purchased ModifyPerkCost perk has
    // feedPerkCost set, when they give its costMul and its effect's cost list.
    std::vector<float> GetCost(int id) const;
    float GetCostMul(int id) const;

    void Fields(engine::FieldVisitor& v);

    // ---- data ----
    _PerkType type = _PerkType::NewTower;
    int groupID = 0;
    bool hideInInspector = false;
    int autoUnlockOnLevel = -1;
    int autoUnlockOnWave = -1;   // > 0: granted free once that wave number is reached
    int cost = 0;                // perk points
    std::vector<float> costRsc;  // battle resources, when perks cost them
    int minLevel = 0;
    int minWave = 0;
    int minPerkCount = 0;
    std::vector<int> prereq;  // perk ids still to be purchased first
    bool repeatable = false;
    _EffType effType = _EffType::Multiplier;
    int newTowerPID = -1;
    int newAbilityPID = -1;
    int replaceTowerPID = -1;
    int replaceAbilityPID = -1;
    bool applyToAll = false;
    std::vector<int> towerPIDList;
    std::vector<int> abilityPIDList;
    std::vector<int> perkPIDList;
    std::vector<int> effectPIDList;
    Effect effect;  // the stat changes; its form follows effType unless the data says
    float costMul = 1;
    float gain = 0;
    std::vector<float> gainList;
    // ModifyPerkCost: the perk really changes the prices of the perks it applies to
    // (otherwise it only registers, and prices stay as they are).
    bool feedPerkCost = false;
    bool unlockAllUpgrade = false;
    std::vector<int> towerUpgradeList;
    _Status status = _Status::Ready;
    int purchasedCount = 0;

private:
    enum class Callbacks : uint8_t { Neutral, Modifier, Multiplier };

    float Source(PerkStat stat) const;
    const std::vector<float>* SourceList(bool rscGain) const;
    std::optional<std::vector<float>> ListCallback(bool multiplier, bool rscGain, int id) const;
    std::optional<std::vector<int>> OnHitCallback(OnHitKind kind, int id, bool override) const;
    void ApplyEffectOfKind();
    void ApplyGainKind(float g);
    bool FeedsPerkCost(int id) const;

    Callbacks callbacks_ = Callbacks::Neutral;
    bool onHitSet_ = false;
};

}  // namespace game

template <>
struct engine::EnumNames<game::_PerkType> {
    static constexpr std::string_view names[] = {"NewTower",
                                                 "NewAbility",
                                                 "ModifyTower",
                                                 "ModifyAbility",
                                                 "ModifyEffect",
                                                 "ModifyPerkCost",
                                                 "GainLife",
                                                 "LifeCap",
                                                 "LifeRegen",
                                                 "LifeGainWaveCleared",
                                                 "GainRsc",
                                                 "RscRegen",
                                                 "RscGain",
                                                 "RscGainCreepDestroyed",
                                                 "RscGainWaveCleared",
                                                 "RscGainResourceTower",
                                                 "AbilityRscCap",
                                                 "AbilityRscRegen",
                                                 "AbilityRscGainWaveCleared",
                                                 "UnlockTowerUpgrade"};
};
template <>
struct engine::EnumNames<game::Perk::_EffType> {
    static constexpr std::string_view names[] = {"Modifier", "Multiplier"};
};
template <>
struct engine::EnumNames<game::Perk::_Status> {
    static constexpr std::string_view names[] = {
        "Ready",          "Purchased",        "PrereqNoMet",
        "InsufficientPP", "InsufficientWave", "InsufficientLvl"};
};
