/*
 * Works out what an ability costs, when it may fire and what its attack carries, then books an
 * activation. Base numbers from the data pass through the shared perk hooks each time they are
 * asked for, so a changed perk shows at the next call. Init must run before a battle uses the
 * ability; callers ask IsReady before Activate, which pays without checking again. Activate then
 * hands the ability to the manager, and AttackSource gathers the perk-adjusted numbers and effects
 * for the attack roll.
 */
#include "powers/ability.h"

#include <fmt/format.h>

#include "battle/rsc_manager.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/world.h"
#include "powers/ability_manager.h"
#include "runtime/audio_manager.h"
#include "runtime/r.h"

namespace game {

// One instance, built on the first call and returned by reference, so a hook set here applies to
// every ability.
AbilityPerkHooks& AbilityPerkHooks::Get() {
    static AbilityPerkHooks hooks;
    return hooks;
}

Ability::Ability() {
    soundOnActivate.notes.clear();  // silent unless the data gives notes
}

// useCount and currentCD are visited along with the data, but Init sets both back to zero.
void Ability::Fields(engine::FieldVisitor& v) {
    TDItem::Fields(v);
    v("requireTargetSelection", requireTargetSelection);
    v("requireUnitAsTarget", requireUnitAsTarget);
    v("targetType", targetType);
    v("useLimit", useLimit);
    v("useCount", useCount);
    v("currentCD", currentCD);
    v("cost", cost);
    v("effectType", effectType);
    v("effectDelay", effectDelay);
    v("stats", stats);
    v("tgtSelectIndicator", tgtSelectIndicator);
    v("effectOnActivate", effectOnActivate);
    v("effectOnTarget", effectOnTarget);
    v("soundOnActivate", soundOnActivate);
    v("iconColor", iconColor);
    v("hideInInspector", hideInInspector);
}

// ---- set-up ----

void Ability::Init(int index, engine::GameObject& holder) {
    instanceID = index;
    useCount = 0;
    currentCD = 0;
    stats.VerifyBaseStats(false, false, true);
    if (!requireTargetSelection || !tgtSelectIndicator) return;
    // A battle after the first finds its copy already made.
    if (tgtSelectIndicator->transform().parent() == &holder.transform()) return;
    engine::GameObject* copy =
        holder.world().Instantiate(*tgtSelectIndicator, &holder.transform(), false);
    if (!copy) return;
    copy->SetActive(false);
    // Storing the copy is what lets the parent test above recognise it next time; without this
    // each battle would add another copy under the holder.
    tgtSelectIndicator = copy;
}

// ---- readiness ----

Ability::_Status Ability::IsReady() const {
    if (currentCD > 0) return _Status::OnCooldown;
    if (UseLimitReached()) return _Status::UseLimitReached;
    if (AbilityManager::UseRscManagerForCost()) {
        if (!RscManager::HasSufficientRsc(GetCostRsc())) return _Status::InsufficientRsc;
    } else if (!AbilityManager::HasSufficientRsc(float(GetCost()))) {
        return _Status::InsufficientRsc;
    }
    return _Status::Ready;
}

std::string Ability::StatusMessage(_Status status) {
    switch (status) {
        case _Status::OnCooldown:
            return R::Text("ability_on_cooldown");
        case _Status::InsufficientRsc:
            return R::Text("ability_insufficient_rsc");
        case _Status::UseLimitReached:
            return R::Text("ability_use_limit");
        case _Status::Ready:
            break;
    }
    return "";
}

// With a cooldown of 8 and currentCD at 2 the ratio is 1 - 2/8 = 0.75. The early return also
// avoids dividing by zero.
float Ability::GetCDRatio() const {
    float cd = GetCooldown();
    if (cd <= 0) return 1;
    return 1 - currentCD / cd;
}

bool Ability::UseLimitReached() const {
    // The raw useLimit is tested first, so a perk bonus cannot put a limit on an unlimited
    // ability: -1 with a bonus of 2 would otherwise give a limit of 1.
    return useLimit >= 1 && useCount >= GetUseLimit();
}

int Ability::GetUseLimit() const {
    auto& mod = AbilityPerkHooks::Get().mod;
    float bonus = mod ? mod(AbilityStat::UseLimit, prefabID, 0) : 0.f;
    // The bonus is rounded to the nearest whole use, halves to the even number: a limit of 3 with
    // a bonus of 2.5 gives 5.
    return useLimit + int(engine::RoundHalfEven(bonus));
}

std::string Ability::GetUseLimitText() const {
    if (useLimit <= 0) return "";
    return fmt::format("{}/{}", GetUseLimit() - useCount, GetUseLimit());
}

// ---- numbers ----

float Ability::Stat(AbilityStat stat, float base) const {
    auto& hooks = AbilityPerkHooks::Get();
    float mod = hooks.mod ? hooks.mod(stat, prefabID, 0) : 0.f;
    float mul = hooks.mul ? hooks.mul(stat, prefabID, 1) : 1.f;
    // The modifier is added before multiplying: base 10, modifier -2 and multiplier 0.5 give 4. An
    // unset hook counts as 0 or 1 and leaves the base unchanged.
    return (base + mod) * mul;
}

int Ability::GetCost() const {
    return int(engine::RoundHalfEven(Stat(AbilityStat::Cost, cost)));
}

std::vector<float> Ability::GetCostRsc() const {
    // Works on a copy, so perks never build up in the base cost. The order matches Stat: modifier
    // first, then multiplier.
    std::vector<float> list = stats.cost;
    RscManager::MatchRscList(list, 0);
    auto& hooks = AbilityPerkHooks::Get();
    if (hooks.modCostRsc)
        if (auto mod = hooks.modCostRsc(prefabID)) RscManager::ApplyModifier(list, *mod);
    if (hooks.mulCostRsc)
        if (auto mul = hooks.mulCostRsc(prefabID)) RscManager::ApplyMultiplier(list, *mul);
    return list;
}

std::vector<int> Ability::EffectIds() const {
    auto& hooks = AbilityPerkHooks::Get();
    // An override replaces the whole list and returns at once, so appended ids are not added to
    // it.
    if (hooks.overrideOnHit)
        if (auto ids = hooks.overrideOnHit(prefabID)) return *ids;
    std::vector<int> ids = stats.effectOnHitIDList;
    if (hooks.appendOnHit)
        if (auto extra = hooks.appendOnHit(prefabID))
            ids.insert(ids.end(), extra->begin(), extra->end());
    return ids;
}

std::vector<Effect> Ability::GetEffectOnHit(engine::World& world) const {
    std::vector<Effect> effects;
    std::vector<int> ids = EffectIds();
    if (ids.empty()) return effects;
    auto db = Effect_DB::Load(world);
    for (int id : ids) {
        const Effect* prefab = db ? db->GetPrefab(id) : nullptr;
        if (!prefab) {
            // Bad data names an effect that is not there: say so once, and leave it out.
            if (missingEffectsReported_.insert(id).second)
                engine::log::Warningf("Ability \"{}\" names effect {}, which is not in DB/EffectDB",
                                      name, id);
            continue;
        }
        effects.push_back(prefab->ModifyWithPerk());
        // The position counts effects kept, not ids read: if the second of three ids is missing,
        // the third gets position 1.
        effects.back().SetTypeAbility(int(effects.size()) - 1, prefabID);
    }
    return effects;
}

AbilityAttackSource Ability::AttackSource(engine::World& world) const {
    AbilityAttackSource src;
    src.prefabID = prefabID;
    src.damageMin = GetDamageMin();
    src.damageMax = GetDamageMax();
    src.aoeRange = GetAOERange();
    src.critChance = GetCrit();
    src.critMultiplier = GetCritMultiplier();
    src.effectOnHitChance = GetEffectOnHitChance();
    src.hit = GetHit();
    // The damage type is read straight from stats, with no perk query.
    src.damageType = stats.damageType;
    src.effects = GetEffectOnHit(world);
    return src;
}

// ---- firing ----

void Ability::Activate(engine::Vec3 pos) {
    AbilityManager* manager = AbilityManager::instance.Get();
    useCount += 1;
    currentCD = GetCooldown();
    if (AbilityManager::UseRscManagerForCost())
        RscManager::SpendRsc(GetCostRsc());
    else
        AbilityManager::SpendRsc(float(GetCost()));
    // Use, cooldown and payment are already booked here; the rest needs the manager for its world
    // and its effect routine.
    if (!manager) return;
    effectOnActivate.Spawn(manager->world(), pos);
    if (soundClip) AudioManager::PlaySound(soundClip, pos);
    if (effectType == _EffectType::Default) manager->StartEffect(*this, pos);
}

}  // namespace game
