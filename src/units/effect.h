#pragma once
// Status effects: a timed change of a unit's stats (stun, slow, damage over time, buff), kept
// on the unit that receives it. The stat block is either a modifier (added) or a multiplier
// (multiplied). Database effects are never changed; every use takes a clone.
#include <memory>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "units/combat_records.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class Unit;

class Effect : public TDItem {
public:
    enum class _SrcType { Tower = 0, Ability = 1, Creep = 2, Perk = 3, None = 4 };
    enum class _EffType { Modifier = 0, Multiplier = 1 };

    // ---- form ----
    bool IsMultiplier() const { return effType == _EffType::Multiplier; }
    void SetAsModifier(bool reset);
    void SetAsMultiplier(bool reset);
    // Stun off; the stats become neutral for the form; the duration too for perk effects.
    void Reset(bool isPerkEffect);

    // ---- source identity ----
    void SetType(int id, const Unit& unit);
    // Abilities pass their own id and template id.
    void SetTypeAbility(int id, int abilityPrefabID);
    static bool FromSimilarSource(const Effect& eff1, const Effect& eff2);
    bool FromTower() const { return srcType == _SrcType::Tower; }
    bool FromCreep() const { return srcType == _SrcType::Creep; }

    // ---- folding ----
    // Adds a modifier into this one; its hpRate is scaled by hpRateMultiplier.
    void ApplyModifier(const Effect& effMod, float hpRateMultiplier);
    // Multiplies a multiplier into this one (stun is left alone).
    void ApplyMultiplier(const Effect& effMul);

    // ---- copies ----
    // A deep copy without the time left on a holder.
    Effect Clone() const;
    // A clone adjusted by the perks that apply to this effect (PerkManager::ModifyEffect).
    Effect ModifyWithPerk() const;

    void Fields(engine::FieldVisitor& v);

    // ---- state ----
    int ID = 0;  // source discriminator: a unit's level, an ability's id
    _SrcType srcType = _SrcType::None;
    int srcPrefabID = 0;       // template id of the source
    bool stackable = false;    // a similar copy adds instead of refreshing
    float duration = 1;        // seconds
    float durationRemain = 1;  // seconds left on the holder
    _EffType effType = _EffType::Multiplier;
    bool stun = false;
    Stats stats;
    VisualObject hitVisualEffect;  // spawned once when applied
    // Template of the visual kept on the holder; on the holder's copy, the spawned instance.
    engine::Ref<engine::GameObject> activeVisualEffect;
};

// The asset at "DB/EffectDB".
class Effect_DB {
public:
    static std::shared_ptr<const Effect_DB> Load(engine::World& world);

    const std::vector<Effect>& GetList() const { return effectList; }
    const Effect* GetItem(int index) const;  // nullptr outside the list
    const Effect* GetPrefab(int pID) const;  // first effect with that prefabID, or nullptr
    int GetPrefabIndex(int pID) const;       // its index, or -1
    std::vector<int> GetPrefabIDList() const;

    void Fields(engine::FieldVisitor& v) { v("effectList", effectList); }

    std::vector<Effect> effectList;
};

}  // namespace game

template <>
struct engine::EnumNames<game::Effect::_SrcType> {
    static constexpr std::string_view names[] = {"Tower", "Ability", "Creep", "Perk", "None"};
};
template <>
struct engine::EnumNames<game::Effect::_EffType> {
    static constexpr std::string_view names[] = {"Modifier", "Multiplier"};
};
