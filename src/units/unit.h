#pragma once
// Unit: the component every combatant carries; towers and creeps derive from it. It holds the
// per-level stat blocks, resolves every effective stat from base, effects and perks, keeps hit
// points and shield with stagger and regeneration, takes attacks, keeps status effects, and
// finds, aims at and attacks targets.
//
// Per physics step (FixedUpdate): effects age; shield and hit points regenerate or take damage
// over time; unless stunned, cooldowns run down and an attacking unit scans and attacks.
// Per frame (Update): a turret aims once its post-shot pause (aimCD) is over.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/gameobject.h"
#include "units/attack_info.h"
#include "units/combat_records.h"
#include "units/combat_seams.h"
#include "units/damage_table.h"
#include "units/effect.h"
#include "units/stat_table.h"

namespace game {

class ShootObject;
class UnitTower;
class UnitCreep;

// The named getter and the two accessors of one unit stat, produced from the stat table.
// clang-format off
#define RINGHOLD_UNIT_STAT_GETTERS(getter, field, mod, mul, pmod, pmul, rule)  \
    float getter() const { return GetStat(UnitStat::field); }                  \
    float mod() const { return GetStatMod(UnitStat::field); }                  \
    float mul() const { return GetStatMul(UnitStat::field); }
// clang-format on

class Unit : public engine::Component {
public:
    enum class _UnitType { Tower = 0, Creep = 1 };
    enum class _TargetMode {
        NearestToDestination = 0,
        NearestToSelf = 1,
        MostHP = 2,
        LeastHP = 3,
        Random = 4
    };

    Unit();

    // ---- identity ----
    Unit* GetUnit() { return this; }
    engine::GameObject* GetObj() const { return &gameObject(); }
    engine::Transform* GetT() const { return &transform(); }
    engine::Vec3 GetPos() const;
    engine::Vec3 GetTargetPoint() const;
    float GetRadius() const { return unitRadius; }

    // ---- type queries (overridden by towers and creeps) ----
    virtual _UnitType GetUnitType() const { return _UnitType::Tower; }
    virtual bool IsTower() const { return false; }
    virtual bool IsCreep() const { return false; }
    virtual UnitTower* GetTower() { return nullptr; }
    virtual UnitCreep* GetCreep() { return nullptr; }
    virtual void CreepAttackCount() {}
    virtual bool CreepIsOnAttackCD() const { return false; }
    virtual float GetCreepSpeedMul() const { return 1; }
    virtual bool IsPreview() const { return false; }
    virtual bool InConstruction() const { return false; }
    virtual void Destroyed(bool /*spawnEffDestroyed*/, bool /*destroyedByAttack*/) {}
    virtual bool IsTurret() const { return false; }
    virtual bool IsAOE() const { return false; }
    virtual bool IsSupport() const { return false; }
    virtual bool IsResource() const { return false; }
    virtual bool IsMine() const { return false; }
    virtual bool IsMainTower() const { return false; }
    virtual bool IsSpawner() const { return false; }
    virtual int GetTargetGroup() const { return 0; }
    virtual bool IsFlying() const { return false; }
    virtual float GetPathDist() const { return 0; }
    virtual int GetWPIdx() const { return 0; }
    virtual int GetSubWPIdx() const { return 0; }
    virtual float GetDistToNextWP() const { return 0; }
    virtual float GetDistToTargetPos() const { return 0; }

    // ---- engine hooks ----
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void Fields(engine::FieldVisitor& v) override;
    // Lines from the unit to each target, for a debug drawer.
    std::vector<std::pair<engine::Vec3, engine::Vec3>> DebugTargetLines() const;

    // ---- hit points and shield ----
    float GetHP() const { return hp; }
    float GetSH() const { return sh; }
    float GetHPRatio() const;
    float GetSHRatio() const;
    float GetEffHPRate() const;
    float GetEffSHRate() const;
    bool IsDestroyed() const;
    // The shield absorbs dmg; returns what is left.
    float ApplyShieldDamage(float dmg);

    // ---- stats ----
    // (base + effect modifier + perk modifier) x (effect multiplier x perk multiplier), then
    // the stat's rule. Kept resolved: a read is an array lookup, resolved again after the
    // effects, the level, the template id, the perks or the stat blocks changed.
    float GetStat(UnitStat stat) const {
        if (!ResolvedCurrent()) ResolveStats();
        const float value = resolved_[size_t(stat)];
        return InfoOf(stat).rule == StatRule::CreepSpeed ? value * GetCreepSpeedMul() : value;
    }
    float GetStatMod(UnitStat stat) const;
    float GetStatMul(UnitStat stat) const;
    RINGHOLD_UNIT_STATS(RINGHOLD_UNIT_STAT_GETTERS)
    int GetArmorType() const { return CurrentStats().armorType; }
    int GetDamageType() const { return CurrentStats().damageType; }
    bool GetImmunedToCrit() const;
    std::vector<float> GetRscGain() const;
    std::string GetStatsDescription() const;
    // The current level's block; a level outside the list reads its nearest end, and a unit
    // with no blocks at all (a template from bad data) reads the default block.
    const Stats& CurrentStats() const {
        static const Stats kDefault;
        if (statsList_.empty()) return kDefault;
        return statsList_[size_t(std::clamp(level, 0, int(statsList_.size()) - 1))];
    }
    // The stat blocks, one per level.
    const std::vector<Stats>& statsList() const { return statsList_; }
    // Write access to the stat blocks (designers' tools, test fixtures, stat overrides): what
    // is changed through it is seen by the next stat read, as the edit ends (at the end of the
    // statement, or of the scope of a named edit) the resolved stats are marked stale.
    //   unit.EditStats()[0].hp = 40;   unit.EditStats()->resize(2);
    class StatsEdit {
    public:
        explicit StatsEdit(Unit& unit) : unit_(unit) {}
        ~StatsEdit() { unit_.StatsChanged(); }
        StatsEdit(const StatsEdit&) = delete;
        StatsEdit& operator=(const StatsEdit&) = delete;
        std::vector<Stats>* operator->() const { return &unit_.statsList_; }
        std::vector<Stats>& operator*() const { return unit_.statsList_; }
        Stats& operator[](size_t level) const { return unit_.statsList_[level]; }

    private:
        Unit& unit_;
    };
    StatsEdit EditStats() { return StatsEdit(*this); }
    // The stats are resolved again at the next read.
    void StatsChanged() const { resolvedValid_ = false; }
    const DamageTable& GetDamageTable() const { return damageTable_; }

    // ---- taking attacks and effects ----
    void ApplyAttack(AttackInfo aInfo);
    void ApplyEffect(Effect effect);
    void ClearAllEffect();
    bool IsStunned() const { return stunned_; }
    bool GetEffStun() const { return stunned_; }
    // Ages every effect by dt; expired ones go (and their visuals back to the pool).
    void IterateEffect(float dt);
    // Rebuilds the effect totals (modifiers summed, multipliers multiplied) from allEffectList.
    void UpdateActiveEffect();

    // ---- effect-on-hit lists (fresh effects, typed to this unit) ----
    std::vector<Effect> GetEffectOnHit();
    std::vector<Effect> GetEffectOnHit_AOE();
    std::vector<Effect> GetEffectOnHit_Support();
    std::vector<Effect> GetEffectOnHit_Mine();

    // ---- targeting and attacking (unit_targeting.cpp, unit_attack.cpp) ----
    void ScanForTarget();
    void Attack();
    void Aim();
    void SetAim(bool flag);
    void ResetAim();
    bool HasTarget() const { return GetTarget() != nullptr; }
    Unit* GetTarget() const;
    void ClearTarget() { attackTargetList.clear(); }
    void SetAttackTarget(Unit* tgt);
    bool CheckTargetLOS(const Unit& tgtUnit) const;
    float GetDetectionRange(const Unit& tgtUnit) const;
    bool UseDirectionalTargeting() const { return targetingFov > 0 && targetingFov < 360; }
    void CycleTargetMode();
    engine::Routine Shoot(AttackInfo aInfo);

    // ---- animation ----
    void AnimPlayIdle();
    void AnimPlayHit();
    void AnimPlayMove(float speed);
    float AnimPlayDestroyed();
    float AnimPlayAttack();
    void AnimPlaySpawn();
    float AnimPlayDestination();
    void AnimPlayConstruct();
    void AnimPlayDeconstruct();
    void AnimReset();

    // ---- lifetime ----
    // Returns everything pooled that hangs on this unit (effect visuals, shots parented to a
    // muzzle) and then destroys the unit's object, after `delay` seconds.
    void DestroyThis(float delay = 0);
    // Effect visuals back to the pool; shots parented to the unit let go, keeping their pose.
    // A unit going back to its own pool calls this first.
    void ReleaseAttachedObjects();

    // ---- state read by every physics step: kept together on the unit's first cache lines,
    // so that a step of many units touches little memory ----
    alignas(64) float hp = 10;
    float sh = 0;
    float shStagger = 0;  // seconds before the shield may regenerate
    float cooldown = 0, cooldownAOE = 0, cooldownMine = 0, cooldownRsc = 0;  // seconds left
    int level = 0;      // index into the stat blocks
    int prefabID = -1;  // template id; key of every perk query

private:
    // False for a unit that takes no perks (a creep, known once it wakes): its stat reads skip
    // the perk folds.
    bool takesPerks_ = true;
    bool stunned_ = false;  // an effect on the unit stuns it
    // The resolved stats (ResolveStats): valid for the level, template id and perk version they
    // were resolved at, until the effects or the stat blocks change (StatsChanged).
    mutable bool resolvedValid_ = false;
    mutable int resolvedLevel_ = 0, resolvedPrefab_ = -1;
    mutable uint64_t resolvedPerks_ = 0;
    mutable float effHPRate_ = 0, effSHRate_ = 0;  // the effects' hit-point and shield rates

public:
    std::vector<Effect> allEffectList;

private:
    // Every unit stat resolved, before the creep's own speed factor (which changes as it walks).
    mutable std::array<float, kUnitStatCount> resolved_{};
    std::vector<Stats> statsList_{Stats{}};  // one block per level

public:
    bool resetTargetOnAttack = false;    // re-scan before every attack
    bool targetReset = true;             // bookkeeping for resetTargetOnAttack
    int instanceID = -1;                 // negative: a tower placed in the scene beforehand
    size_t activeListSlot = size_t(-1);  // its place in the spawner's list of creeps on the field
    std::string unitName;
    std::string icon;  // sprite path
    std::string desp = "unit description";
    // The unit's entry in the "units" text tables ("<textKey>_name", "<textKey>_desp"); empty:
    // the player sees unitName and desp as written.
    std::string textKey;
    bool canBeAttacked = true;                    // false: attacks show "immuned" and do nothing
    bool canBeTargeted = true;                    // false: scans skip the unit
    float unitRadius = 0.25f;                     // added to an attacker's range
    engine::Ref<engine::GameObject> targetPoint;  // aim and hit point; the unit's node when empty
    // Height over the unit's position at which its hit-point bar floats: over the top of its
    // model, so tall units do not hide their bar.
    float barHeight = 0.5f;

public:
    std::vector<int> effectImmunityList;  // effect template ids ignored
    std::vector<engine::Ref<Unit>> attackTargetList;
    engine::Ref<ShootObject> shootObject;                     // projectile template
    std::vector<engine::Ref<engine::GameObject>> shootPoint;  // muzzles
    float shootPointSpacing = 0.2f;  // seconds between muzzles of one volley
    VisualObject shootEffObj_AOE, shootEffObj_Resource, shootEffObj_Mine;
    float shootEffectDuration = 0;
    engine::Ref<engine::GameObject> turretPivot, barrelPivot;
    bool aimInXAxis = true;                           // aim in elevation too
    engine::Quat turretDefaultRot, barrelDefaultRot;  // local rotations at creation
    bool snapAiming = true;
    float aimSpeed = 20;
    bool aimed = false;
    float aimCD = 0;                    // seconds of suspended aiming after a shot
    engine::Ref<Unit> mainTowerTarget;  // picked by the player for the main tower
    bool turretShifted = false, resetingAim = false;
    _TargetMode targetMode = _TargetMode::NearestToDestination;
    int targetCountPerAttack = 1;
    bool useLOSTargeting = false;
    float targetingFov = 360;  // degrees
    float targetingDir = 0;    // degrees about the vertical axis
    std::optional<std::vector<int>> cachedEffOnHitList, cachedEffOnHitList_AOE,
        cachedEffOnHitList_Support, cachedEffOnHitList_Mine;  // creeps: database indices
    engine::Ref<engine::GameObject> animatorT;
    engine::Ref<engine::Animator> animator;
    engine::AnimationClip clipIdle, clipHit, clipDestroyed, clipAttack;
    float animationAttackDelay = 0;  // seconds from the attack animation to the shot
    engine::AnimationClip clipMove, clipSpawn, clipDestination, clipConstruct, clipDeconstruct;

protected:
    // The unit part of the physics step (towers run it inside their own).
    void UnitStep(float dt);
    // Called one frame after creation for towers (UnitTower::Init).
    virtual void InitTower() {}

private:
    void InitAnimation();
    engine::Routine InitTowerNextFrame();
    engine::Routine ResetAimRoutine();
    void PruneTargets();
    // The units in attack range not yet targeted, into `found`.
    void FindCandidates(std::vector<Unit*>& found);
    void PickTargets(std::vector<Unit*>& candidates, int needed);
    bool InFieldOfView(const Unit& candidate) const;
    void StepShieldAndHP(float dt);
    bool TakeDamageOverTime(float loss);
    std::vector<Effect> BuildTowerOnHit(OnHitKind kind, const std::vector<int>& ids);
    std::vector<Effect> BuildCreepOnHit(std::optional<std::vector<int>>& cache,
                                        const std::vector<int>& ids);
    void TypeToThis(std::vector<Effect>& effects) const;
    const Effect_DB* EffectDB();
    engine::Animator* AnimatorOrNull() const;

    // The perk hooks' answers per stat, asked once per perk change instead of at every read.
    struct PerkFold {
        float mod = 0, mul = 1;
        bool hasMod = false, hasMul = false;  // a hook answered (else the stat takes no perk)
    };
    const PerkFold& PerkFoldOf(UnitStat stat) const;
    mutable std::array<PerkFold, kUnitStatCount> perkFolds_{};
    mutable uint64_t perkFoldsVersion_ = 0;  // CombatSeams::perkVersion they hold (0: none)
    mutable int perkFoldsPrefab_ = -1;       // prefabID they were asked for

    // The stat of the current level with the effect totals and the perk folds, and its rule,
    // but not the creep's speed factor.
    float ResolveStat(UnitStat stat) const;
    void ResolveStats() const;
    bool ResolvedCurrent() const {
        return resolvedValid_ && resolvedLevel_ == level && resolvedPrefab_ == prefabID &&
               (!takesPerks_ || resolvedPerks_ == CombatSeams::perkVersion);
    }

    Effect activeEffectMod;  // sum of the modifier effects
    Effect activeEffectMul;  // product of the multiplier effects
    DamageTable damageTable_;                    // loaded at creation
    std::shared_ptr<const Effect_DB> effectDB_;  // loaded on first use
};

#undef RINGHOLD_UNIT_STAT_GETTERS

}  // namespace game

template <>
struct engine::EnumNames<game::Unit::_TargetMode> {
    static constexpr std::string_view names[] = {"NearestToDestination", "NearestToSelf", "MostHP",
                                                 "LeastHP", "Random"};
};
