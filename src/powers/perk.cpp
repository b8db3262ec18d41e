/*
 * Decides whether a perk can be bought, what it costs, and what changes once it is bought.
 * UpdateStatus and the price methods answer before a purchase; Purchase then takes payment, marks
 * the perk and, in a battle scene, calls ApplyEffectOfKind. Some kinds change a manager at once,
 * while those that alter towers, abilities or effects register their id and call SetupCallback,
 * after which the GetMod, GetMul and on-hit queries answer with the perk's numbers. CheckID
 * filters those answers by id. Perk price changes are gated by the purchased status instead of the
 * callbacks.
 */
#include "powers/perk.h"

#include <algorithm>
#include <cmath>

#include "battle/game_control.h"
#include "battle/rsc_manager.h"
#include "building/tower_manager.h"
#include "platform/log.h"
#include "platform/math.h"
#include "powers/ability_manager.h"
#include "powers/perk_manager.h"
#include "runtime/r.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace game {

namespace {

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// ---- copies and applicability ----

Perk Perk::Clone() const {
    Perk p = *this;
    // The plain copy also carries over the runtime state, so it is put back here: a clone of a
    // bought perk starts unbought, and its callbacks stay neutral until it is purchased itself.
    p.status = _Status::Ready;
    p.callbacks_ = Callbacks::Neutral;
    p.onHitSet_ = false;
    p.effect = effect.Clone();
    return p;
}

bool Perk::CheckID(int id) const {
    // Tested before the kind, so applyToAll also gives true for kinds that have no id list and
    // would otherwise end in the default branch.
    if (applyToAll) return true;
    switch (type) {
        case _PerkType::ModifyTower:
        case _PerkType::UnlockTowerUpgrade:
            return Contains(towerPIDList, id);
        case _PerkType::ModifyAbility:
            return Contains(abilityPIDList, id);
        case _PerkType::ModifyEffect:
            return Contains(effectPIDList, id);
        case _PerkType::ModifyPerkCost:
            return Contains(perkPIDList, id);
        default:
            return false;
    }
}

// ---- status ----

Perk::_Status Perk::UpdateStatus() {
    // Purchased is never recomputed, so a level, wave or prerequisite test cannot turn a bought
    // perk back.
    if (status == _Status::Purchased) return status;
    _Status s = _Status::Ready;
    if (minLevel > 0 && GameControl::GetHighestLevelID() < minLevel) s = _Status::InsufficientLvl;
    // The wave index counts from 0 and minWave from 1: with minWave 5 the test passes from index 4
    // on, as 4 + 1 is not below 5.
    if (minWave > 0 && SpawnManager::GetCurrentWaveIndex() + 1 < minWave)
        s = _Status::InsufficientWave;
    if (minPerkCount >= 0 && PerkManager::GetPurchasedPerkCount() < minPerkCount)
        s = _Status::InsufficientPP;
    // Has to run before the empty test: it removes the ids bought since the last call, and
    // whatever is left is what still blocks the perk.
    VerifyPrereq();
    if (!prereq.empty()) s = _Status::PrereqNoMet;
    status = s;
    return status;
}

void Perk::VerifyPrereq() {
    PerkManager::VerifyPerkPrereq(prereq);
}

std::string Perk::GetDespUnavailable() const {
    // Reads the status as last stored and does not recompute it, so call UpdateStatus first. The
    // prerequisite names are then the ones still missing, because that call has already dropped
    // the bought ones from the list.
    switch (status) {
        case _Status::PrereqNoMet: {
            std::string names;
            for (size_t i = 0; i < prereq.size(); ++i) {
                if (i > 0) names += ", ";
                names += PerkManager::GetPerkName(prereq[i]);
            }
            return R::Format("perk_requires", names);
        }
        case _Status::InsufficientPP:
            return R::Format("perk_after_perks", std::to_string(minPerkCount));
        case _Status::InsufficientWave:
            return R::Format("perk_after_wave", std::to_string(minWave));
        case _Status::InsufficientLvl:
            return R::Text("perk_later");
        default:
            return "";
    }
}

// ---- prices ----

int Perk::GetPurchaseCost() const {
    // The multiplier is applied in float and rounded once at the end, with halves going to the
    // even number: a cost of 5 at 0.5 is 2.5 and becomes 2, while 7 at 0.5 is 3.5 and becomes 4.
    return int(engine::RoundHalfEven(float(cost) * PerkManager::GetPerkCostMul(prefabID, 1)));
}

std::vector<float> Perk::GetPurchaseCostRsc() const {
    // Works on a copy, so costRsc keeps the base prices and a later query starts from the same
    // figures.
    std::vector<float> list = costRsc;
    RscManager::MatchRscList(list, 0);
    return RscManager::ApplyMultiplier(list, PerkManager::GetPerkCost(prefabID));
}

// The test uses the price that is charged: testing the base price while charging the
// purchase price would let a raised price take the balance below zero.
bool Perk::HasSufficientRsc() const {
    if (PerkManager::UseRscManagerForCost())
        return RscManager::HasSufficientRsc(GetPurchaseCostRsc());
    return PerkManager::HasSufficientRsc(GetPurchaseCost());
}

// ---- buying ----

Perk::_Status Perk::Purchase(bool useRsc) {
    // Payment comes before the status change. FeedsPerkCost turns true with Purchased, so a price
    // perk that covers its own id does not alter the price it is bought at. Whether the player can
    // afford it is not tested here; PerkManager::PurchaseAt does that first.
    if (useRsc) {
        if (PerkManager::UseRscManagerForCost())
            RscManager::SpendRsc(GetPurchaseCostRsc());
        else
            PerkManager::SpendRsc(GetPurchaseCost());
    }
    status = _Status::Purchased;
    // Outside a battle scene the purchase is only recorded and the callbacks stay neutral. The
    // effect is applied when a battle scene's manager buys the carried perk again, without
    // payment, in its Start.
    if (PerkManager::InGameScene()) ApplyEffectOfKind();
    return status;
}

void Perk::ApplyEffectOfKind() {
    const bool mul = effType == _EffType::Multiplier;
    const float g = gain;
    switch (type) {
        case _PerkType::NewTower:
            TowerManager::AddBuildable(newTowerPID, replaceTowerPID);
            break;
        case _PerkType::NewAbility:
            AbilityManager::AddAbility(newAbilityPID, replaceAbilityPID);
            break;
        // The three Modify kinds for towers, abilities and effects change no stored stats of what
        // they apply to. They register the perk's id and open its callbacks, so the numbers are
        // read from the perk when asked for. Towers already standing need the extra step, since
        // their current hit points and shields are stored values.
        case _PerkType::ModifyTower:
            PerkManager::AddUnitPerkID(prefabID);
            SetupCallback();
            OnModifyTowerPurchased();
            break;
        case _PerkType::ModifyAbility:
            PerkManager::AddAbilityPerkID(prefabID);
            SetupCallback();
            break;
        case _PerkType::ModifyEffect:
            PerkManager::AddEffectPerkID(prefabID);
            SetupCallback();
            break;
        // No SetupCallback here: prices are read through GetCost and GetCostMul, which look at the
        // purchased status and feedPerkCost.
        case _PerkType::ModifyPerkCost:
            PerkManager::AddPerkPerkID(prefabID);
            break;
        case _PerkType::UnlockTowerUpgrade:
            PerkManager::AddTowerUpgradePerkID(prefabID);
            break;
        case _PerkType::GainLife:
            // Life is counted in whole points and the fraction is cut toward zero: a gain of 2.9
            // gives 2, and -2.9 gives -2.
            GameControl::GainLife(int(std::trunc(g)));
            break;
        case _PerkType::LifeCap:
            GameControl::ModifyLifeCap(int(std::trunc(g)));
            break;
        case _PerkType::LifeRegen:
            mul ? GameControl::ModifyLifeRegenMultiplier(g) : GameControl::ModifyLifeRegen(g);
            break;
        case _PerkType::LifeGainWaveCleared:
            // Multipliers compound and modifiers add up over several perks: two multipliers of 1.5
            // give 2.25, while two modifiers of 2 give 4. This relies on the manager having reset
            // the totals to 1 and 0 before the first purchase of the scene.
            if (mul)
                PerkManager::lifeGainOnWaveClearedMul *= g;
            else
                PerkManager::lifeGainOnWaveClearedMod += engine::RoundHalfEven(g);
            break;
        case _PerkType::GainRsc:
            // The amounts come from gainList, one per resource; the scalar gain plays no part for
            // this kind.
            RscManager::GainRsc(gainList, RscManager::_GainType::Generic);
            break;
        case _PerkType::RscRegen:
            mul ? RscManager::ModifyRegenMulRate(gainList)
                : RscManager::ModifyRegenModRate(gainList);
            break;
        case _PerkType::AbilityRscCap:
            // A multiplier scales the cap by its own value (1.5 gives half as much again);
            // rounding the factor first would double the cap for 1.5 and do nothing for 1.4.
            mul ? AbilityManager::MultiplyRscCap(g)
                : AbilityManager::ModifyRscCap(engine::RoundHalfEven(g));
            break;
        case _PerkType::AbilityRscRegen:
            mul ? AbilityManager::ModifyRscRegenMultiplier(g) : AbilityManager::ModifyRscRegen(g);
            break;
        case _PerkType::AbilityRscGainWaveCleared:
            if (mul)
                PerkManager::abRscGainOnWaveClearedMul *= g;
            else
                PerkManager::abRscGainOnWaveClearedMod += engine::RoundHalfEven(g);
            break;
        case _PerkType::RscGain:
        case _PerkType::RscGainCreepDestroyed:
        case _PerkType::RscGainWaveCleared:
        case _PerkType::RscGainResourceTower:
            ApplyGainKind(g);
            break;
    }
}

void Perk::ApplyGainKind(float g) {
    using M = PerkManager;
    const bool mul = effType == _EffType::Multiplier;
    // Only the modifier form uses the truncated value, so an added gain below one whole unit, such
    // as 0.9, counts as 0. Multipliers pass on the full float.
    const int mod = int(std::trunc(g));
    switch (type) {
        case _PerkType::RscGain:
            // The comma runs both calls in the chosen branch: the scalar for the shared total and
            // gainList for the amounts per resource. The three cases below follow the same pattern
            // with their own totals.
            mul ? (M::AddRscGainMul(g), M::AddRscGainMulList(gainList))
                : (M::AddRscGainMod(mod), M::AddRscGainModList(gainList));
            break;
        case _PerkType::RscGainCreepDestroyed:
            mul ? (M::AddRscGainMulCreepKilled(g), M::AddRscGainMulListCreepKilled(gainList))
                : (M::AddRscGainModCreepKilled(mod), M::AddRscGainModListCreepKilled(gainList));
            break;
        case _PerkType::RscGainWaveCleared:
            mul ? (M::AddRscGainMulWaveCleared(g), M::AddRscGainMulListWaveCleared(gainList))
                : (M::AddRscGainModWaveCleared(mod), M::AddRscGainModListWaveCleared(gainList));
            break;
        case _PerkType::RscGainResourceTower:
            mul ? (M::AddRscGainMulRscTower(g), M::AddRscGainMulListRscTower(gainList))
                : (M::AddRscGainModRscTower(mod), M::AddRscGainModListRscTower(gainList));
            break;
        default:
            break;
    }
}

// Opens the callbacks in one form only, picked by effType: a modifier perk goes on answering 1 to
// GetMul, and a multiplier perk 0 to GetMod. The on-hit lists have no such form, so they get a
// flag of their own.
void Perk::SetupCallback() {
    callbacks_ = effType == _EffType::Modifier ? Callbacks::Modifier : Callbacks::Multiplier;
    onHitSet_ = true;
}

// Only the towers the perk applies to are raised: their full hit points grow with the perk,
// and a tower it does not touch would otherwise stand above its own full hit points. A
// multiplier adds what it multiplies on top of the base: (factor - 1) x base.
void Perk::OnModifyTowerPurchased() {
    const Stats& e = effect.stats;
    const bool mul = effType == _EffType::Multiplier;
    for (UnitTower* t : TowerManager::GetActiveTowerList()) {
        // The list may hold null entries, which are skipped along with towers whose prefab id the
        // perk does not cover.
        if (!t || !CheckID(t->prefabID)) continue;
        const Stats& base = t->CurrentStats();
        if (mul) {
            // With a base of 200 and a factor of 1.25 the tower gains 200 x 0.25 = 50. A factor of
            // 1 or less is passed over, so a perk never takes current hit points or shields away
            // here; the modifier branch does the same for amounts of 0 or less.
            if (e.hp > 1) t->hp += base.hp * (e.hp - 1);
            if (e.sh > 1) t->sh += base.sh * (e.sh - 1);
        } else {
            if (e.hp > 0) t->hp += e.hp;
            if (e.sh > 0) t->sh += e.sh;
        }
    }
}

// ---- callbacks ----

float Perk::Source(PerkStat stat) const {
    // The use limit and the cost live in the perk's own fields; the other stats are read from the
    // effect's stats through the member pointer that PerkStatField returns.
    if (stat == PerkStat::UseLimit) return gain;
    if (stat == PerkStat::Cost) return costMul;
    return effect.stats.*PerkStatField(stat);
}

float Perk::GetMod(PerkStat stat, int id) const {
    // The neutral answer is 0 because the value is meant to be added. A caller may ask the same
    // perk for both its modifier and its multiplier, as at most one of the two differs from
    // neutral by form.
    if (callbacks_ != Callbacks::Modifier || !CheckID(id)) return 0;
    return Source(stat);
}

float Perk::GetMul(PerkStat stat, int id) const {
    // The use limit has no multiplier.
    if (callbacks_ != Callbacks::Multiplier || stat == PerkStat::UseLimit || !CheckID(id)) return 1;
    return Source(stat);
}

std::optional<std::vector<float>> Perk::ListCallback(bool multiplier, bool rscGain, int id) const {
    Callbacks wanted = multiplier ? Callbacks::Multiplier : Callbacks::Modifier;
    // An empty optional means that the perk has no say for this id or this form. That differs from
    // a list with no entries, which is returned as it stands.
    if (callbacks_ != wanted || !CheckID(id)) return std::nullopt;
    return rscGain ? effect.stats.rscGain : effect.stats.cost;
}

std::optional<std::vector<float>> Perk::GetModCostRsc(int id) const {
    return ListCallback(false, false, id);
}
std::optional<std::vector<float>> Perk::GetMulCostRsc(int id) const {
    return ListCallback(true, false, id);
}
std::optional<std::vector<float>> Perk::GetModRscGain(int id) const {
    return ListCallback(false, true, id);
}
std::optional<std::vector<float>> Perk::GetMulRscGain(int id) const {
    return ListCallback(true, true, id);
}

// Picks the list and the override flag that belong to the kind of hit, then answers only if that
// flag matches what was asked. With the flag set and the list {3, 4}, GetOverrideOnHitEff gives
// {3, 4} and GetAppendOnHitEff gives nothing; with the flag clear it is the other way round.
std::optional<std::vector<int>> Perk::OnHitCallback(OnHitKind kind, int id, bool override) const {
    if (!onHitSet_) return std::nullopt;
    const Stats& s = effect.stats;
    const std::vector<int>* list = &s.effectOnHitIDList;
    bool overrides = s.overrideExistingEffect;
    switch (kind) {
        case OnHitKind::Standard:
            break;
        case OnHitKind::AOE:
            list = &s.effectOnHitIDList_AOE;
            overrides = s.overrideExistingEffect_AOE;
            break;
        case OnHitKind::Support:
            list = &s.effectOnHitIDList_Support;
            overrides = s.overrideExistingEffect_Support;
            break;
        case OnHitKind::Mine:
            list = &s.effectOnHitIDList_Mine;
            overrides = s.overrideExistingEffect_Mine;
            break;
    }
    // An empty list counts as no answer, so a perk that sets the override flag but names no
    // effects does not replace a tower's own effects with nothing.
    if (overrides != override || list->empty() || !CheckID(id)) return std::nullopt;
    return *list;
}

std::optional<std::vector<int>> Perk::GetOverrideOnHitEff(OnHitKind kind, int id) const {
    return OnHitCallback(kind, id, true);
}
std::optional<std::vector<int>> Perk::GetAppendOnHitEff(OnHitKind kind, int id) const {
    return OnHitCallback(kind, id, false);
}

bool Perk::FeedsPerkCost(int id) const {
    // Uses the purchased status and not callbacks_, since buying this kind never sets the
    // callbacks up. It therefore also holds outside a battle scene.
    return type == _PerkType::ModifyPerkCost && feedPerkCost && IsPurchased() && CheckID(id);
}

std::vector<float> Perk::GetCost(int id) const {
    // The neutral answer is an empty list, where the multiplier below answers 1.
    return FeedsPerkCost(id) ? effect.stats.cost : std::vector<float>{};
}

float Perk::GetCostMul(int id) const {
    return FeedsPerkCost(id) ? costMul : 1.f;
}

// ---- data ----

void Perk::Fields(engine::FieldVisitor& v) {
    TDItem::Fields(v);
    v("type", type);
    v("groupID", groupID);
    v("hideInInspector", hideInInspector);
    v("autoUnlockOnLevel", autoUnlockOnLevel);
    v("autoUnlockOnWave", autoUnlockOnWave);
    v("cost", cost);
    v("costRsc", costRsc);
    v("minLevel", minLevel);
    v("minWave", minWave);
    v("minPerkCount", minPerkCount);
    v("prereq", prereq);
    v("repeatable", repeatable);
    // Must be visited before the effect: the neutral starting values chosen further down depend on
    // this form.
    v("effType", effType);
    v("newTowerPID", newTowerPID);
    v("newAbilityPID", newAbilityPID);
    v("replaceTowerPID", replaceTowerPID);
    v("replaceAbilityPID", replaceAbilityPID);
    v("applyToAll", applyToAll);
    v("towerPIDList", towerPIDList);
    v("abilityPIDList", abilityPIDList);
    v("perkPIDList", perkPIDList);
    v("effectPIDList", effectPIDList);
    // Data names only the stats a perk changes: the others start neutral for the perk's form
    // (0 added, or x1), and so does the duration it adds to an effect.
    if (effect.stats == Stats{} && effect.duration == 1.f) {
        // Reached only while the effect still has its default values, so an effect that is already
        // filled in is not reset when the fields are visited again.
        effect.effType = effType == _EffType::Modifier ? Effect::_EffType::Modifier
                                                       : Effect::_EffType::Multiplier;
        effect.Reset(true);
    }
    // Visited after the reset, so that the stats named in the data overwrite the neutral ones. A
    // modifier perk that names only 20 hit points ends with 20 there and adds 0 elsewhere.
    v("effect", effect);
    v("costMul", costMul);
    v("gain", gain);
    v("gainList", gainList);
    v("feedPerkCost", feedPerkCost);
    v("unlockAllUpgrade", unlockAllUpgrade);
    v("towerUpgradeList", towerUpgradeList);
    v("status", status);
    v("purchasedCount", purchasedCount);
}

}  // namespace game
