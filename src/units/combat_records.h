#pragma once
// Plain records shared by all of combat: the item base of effects, abilities and perks, the
// per-level stat block, and the descriptor of a spawned visual effect.
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "units/stat_table.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

// Common base of effects, abilities and perks.
struct TDItem {
    // ---- operations ----
    // Copies the item fields.
    static void Clone(const TDItem& src, TDItem& tgt);
    void Fields(engine::FieldVisitor& v);

    // ---- state ----
    int prefabID = -1;  // template id in its database
    int instanceID = -1;
    std::string icon;  // sprite path
    std::string name = "Item";
    std::string desp = "Item's description";
    // The item's entry in its text table ("<textKey>_name", "<textKey>_desp"); empty: the
    // player sees name and desp as written.
    std::string textKey;
};

// How a stat block is meant: a unit's or ability's own values, or what an effect adds or
// multiplies. It decides the ranges its values are read with.
enum class StatsUse { Base, Modifier, Multiplier };

// One stat block: what a unit has at one level, what an effect changes, what an ability uses.
struct Stats {
    // ---- operations ----
    // Corrects non-positive hp, cooldown and hit (with a warning each) and sizes the lists.
    void VerifyBaseStats(bool checkHP, bool checkCD, bool checkHit);
    // Gives `cost` and `rscGain` one entry per resource type.
    void VerifyRscList(float fillValue);
    // Every float from hp to cooldown_Rsc and both durations to 1 (multiplier) or 0 (modifier);
    // the cost and gain lists become one 1 or 0 per resource type.
    void Reset(bool isMultiplier);
    // A neutral base: zeros except hp, speed, hit, damage, range and cooldown at 1.
    void ResetAsBaseStat();
    Stats Clone() const { return *this; }
    void Fields(engine::FieldVisitor& v) { Fields(v, StatsUse::Base); }
    void Fields(engine::FieldVisitor& v, StatsUse use);
    bool operator==(const Stats&) const = default;

    // ---- state ----
    bool editTurret = false, editAOE = false, editMine = false;  // editor display only
    float buildDuration = 1, sellDuration = 1;                   // seconds
    float expToNextUpgrade = 10;
    std::vector<float> cost, sellValue;  // per resource type
    float hp = 5, sh = 0;
    float shRegen = 0.5f, shStagger = 3;  // per second; seconds
    float hpRate = 0, shRate = 0;         // per-second change (effects)
    int armorType = 0, damageType = 0;    // damage table indices
    float speed = 3;
    float dodge = 0, dmgReduc = 0, critReduc = 0;
    float hit = 1;  // hit chance
    float damageMin = 2, damageMax = 2;
    float attackRange = 2, aoeRange = 0;
    float cooldown = 1;
    float critChance = 0, critMultiplier = 0;
    float effectOnHitChance = 1;
    bool overrideExistingEffect = false;
    std::vector<int> effectOnHitIDList;  // effect template ids
    float hit_AOE = 1, damageMin_AOE = 2, damageMax_AOE = 2, attackRange_AOE = 2, cooldown_AOE = 1;
    float critChance_AOE = 0, critMultiplier_AOE = 0, effectOnHitChance_AOE = 1;
    bool overrideExistingEffect_AOE = false;
    std::vector<int> effectOnHitIDList_AOE;
    float hit_Mine = 1, damageMin_Mine = 2, damageMax_Mine = 2, aoeRange_Mine = 0,
          cooldown_Mine = 1;
    float critChance_Mine = 0, critMultiplier_Mine = 0, effectOnHitChance_Mine = 1;
    bool overrideExistingEffect_Mine = false;
    std::vector<int> effectOnHitIDList_Mine;
    float attackRange_Support = 2;
    bool overrideExistingEffect_Support = false;
    std::vector<int> effectOnHitIDList_Support;
    float cooldown_Rsc = 1;
    std::vector<float> rscGain;  // per resource type
};

// Member pointers of the block's floats from hp to cooldown_Rsc, in order.
inline constexpr float Stats::*kStatFloats[] = {
#define RINGHOLD_STAT_FLOAT_PTR(field) &Stats::field,
    RINGHOLD_STAT_FLOATS(RINGHOLD_STAT_FLOAT_PTR)
#undef RINGHOLD_STAT_FLOAT_PTR
};

// What the unit stat table says about one stat.
struct UnitStatInfo {
    float Stats::*field;       // the stat-block field
    std::string_view getter;   // e.g. "GetFullHP"
    std::string_view perkMod;  // perk modifier query, empty when perks do not touch it
    std::string_view perkMul;  // perk multiplier query
    StatRule rule;
};

inline constexpr UnitStatInfo kUnitStatInfo[kUnitStatCount] = {
#define RINGHOLD_UNIT_STAT_INFO(getter, field, mod, mul, pmod, pmul, rule) \
    {&Stats::field, #getter, #pmod, #pmul, StatRule::rule},
    RINGHOLD_UNIT_STATS(RINGHOLD_UNIT_STAT_INFO)
#undef RINGHOLD_UNIT_STAT_INFO
};

inline const UnitStatInfo& InfoOf(UnitStat stat) {
    return kUnitStatInfo[int(stat)];
}

// A visual effect to spawn from the pool: a template, and how long the instance stays.
struct VisualObject {
    // ---- operations ----
    // The spawned instance, or nullptr (spawning nothing) when there is no template.
    engine::GameObject* Spawn(engine::World& world, engine::Vec3 pos,
                              engine::Quat rot = engine::Quat::Identity()) const;
    VisualObject Clone() const { return *this; }
    void Fields(engine::FieldVisitor& v);

    // ---- state ----
    engine::Ref<engine::GameObject> obj;  // template; may be empty
    bool autoDestroy = true;              // return to the pool after `duration`
    float duration = 1.5f;                // seconds
};

}  // namespace game
