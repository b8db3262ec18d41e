// The perk manager's queries: purchased perks folded into tower, ability, effect, upgrade,
// price and resource-gain answers, and the connections that let the rest of the game ask.
#include <algorithm>

#include "battle/game_control.h"
#include "battle/rsc_manager.h"
#include "battle/td_save.h"
#include "platform/math.h"
#include "powers/ability_seams.h"
#include "powers/perk_manager.h"
#include "units/combat_seams.h"
#include "units/effect.h"
#include "units/tower_links.h"
#include "waves/wave.h"

namespace game {

namespace {

using ListFn = std::optional<std::vector<float>> (Perk::*)(int) const;

// The neutral list with every registered perk's list folded in (added or multiplied).
std::vector<float> FoldList(const std::vector<int>& ids, ListFn fn, int prefabID, bool mul) {
    // Both neutral lists are held by PerkManager, so with no registered perk the answer is exactly
    // that list. `mul` picks the start and the way parts are combined, so it has to match the
    // callback passed in `fn`: false with a GetMod callback, true with a GetMul one.
    std::vector<float> list = mul ? PerkManager::defaultRsclistMul : PerkManager::defaultRsclistMod;
    for (int id : ids) {
        const Perk* p = PerkManager::GetPerk(id);
        // An id may name no perk of the scene; it then adds nothing instead of ending the fold.
        if (!p) continue;
        if (auto part = (p->*fn)(prefabID))
            mul ? RscManager::ApplyMultiplier(list, *part) : RscManager::ApplyModifier(list, *part);
    }
    return list;
}

// The last perk that overrides decides; no list when none does.
std::optional<std::vector<int>> FoldOverride(const std::vector<int>& ids, OnHitKind kind,
                                             int prefabID) {
    // Walking all ids and overwriting gives the latest registration the last word. With ids {3,
    // 7}, where perk 3 answers {1} and perk 7 answers {2, 5}, the result is {2, 5}. A perk that
    // answers with an empty list still overrides.
    std::optional<std::vector<int>> result;
    for (int id : ids)
        if (const Perk* p = PerkManager::GetPerk(id))
            if (auto list = p->GetOverrideOnHitEff(kind, prefabID)) result = std::move(list);
    return result;
}

// Every appending perk's list, in registration order; no list when none appends.
std::optional<std::vector<int>> FoldAppend(const std::vector<int>& ids, OnHitKind kind,
                                           int prefabID) {
    std::optional<std::vector<int>> result;
    for (int id : ids) {
        const Perk* p = PerkManager::GetPerk(id);
        auto list = p ? p->GetAppendOnHitEff(kind, prefabID) : std::nullopt;
        if (!list) continue;
        // The result comes into being with the first perk that answers, even with an empty list,
        // so "no perk appends" stays distinct from "appends nothing". Ids that several perks
        // append are kept as often as they occur.
        if (!result) result.emplace();
        result->insert(result->end(), list->begin(), list->end());
    }
    return result;
}

// Entry i of a per-resource list, or the neutral value when the list is shorter.
template <class T>
T At(const std::vector<T>& list, size_t i, T neutral) {
    return i < list.size() ? list[i] : neutral;
}

// Adds entry by entry, but only if both lists have the same length; otherwise the whole list is
// ignored rather than applied in part. The totals are whole numbers, so each addend loses its
// fraction toward zero before it is added: 1.9 adds 1 and -1.9 adds -1.
void AddList(std::vector<int>& target, const std::vector<float>& list) {
    if (list.size() != target.size()) return;
    for (size_t i = 0; i < list.size(); ++i) target[i] += int(std::trunc(list[i]));
}

// Same length rule as AddList, but factors keep their fraction and compound: 1.5 registered twice
// leaves 2.25.
void MulList(std::vector<float>& target, const std::vector<float>& list) {
    if (list.size() != target.size()) return;
    for (size_t i = 0; i < list.size(); ++i) target[i] *= list[i];
}

}  // namespace

// Adds each perk's share to the caller's start value. A start of 0 therefore returns the pure sum,
// and perks of +2 and +3 turn a start of 10 into 15.
float PerkManager::FoldMod(const std::vector<int>& ids, PerkStat stat, int prefabID, float value) {
    for (int id : ids)
        if (const Perk* p = GetPerk(id)) value += p->GetMod(stat, prefabID);
    return value;
}

// Multiplies the start value by each perk's factor. A start of 1 returns the combined factor, for
// example 1.5 and 1.2 give 1.8, while a start of 0 stays 0 whatever is registered.
float PerkManager::FoldMul(const std::vector<int>& ids, PerkStat stat, int prefabID, float value) {
    for (int id : ids)
        if (const Perk* p = GetPerk(id)) value *= p->GetMul(stat, prefabID);
    return value;
}

// ---- towers ----

float PerkManager::GetModUnit(PerkStat stat, int prefabID, float value) {
    return FoldMod(uPIDList, stat, prefabID, value);
}
float PerkManager::GetMulUnit(PerkStat stat, int prefabID, float value) {
    return FoldMul(uPIDList, stat, prefabID, value);
}
std::vector<float> PerkManager::GetModUnitCost(int prefabID) {
    return FoldList(uPIDList, &Perk::GetModCostRsc, prefabID, false);
}
std::vector<float> PerkManager::GetMulUnitCost(int prefabID) {
    return FoldList(uPIDList, &Perk::GetMulCostRsc, prefabID, true);
}
std::vector<float> PerkManager::GetModUnitRscGain(int prefabID) {
    return FoldList(uPIDList, &Perk::GetModRscGain, prefabID, false);
}
std::vector<float> PerkManager::GetMulUnitRscGain(int prefabID) {
    return FoldList(uPIDList, &Perk::GetMulRscGain, prefabID, true);
}
std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff(OnHitKind kind, int prefabID) {
    return FoldOverride(uPIDList, kind, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff(OnHitKind kind, int prefabID) {
    return FoldAppend(uPIDList, kind, prefabID);
}

// ---- abilities ----

float PerkManager::GetModAbility(PerkStat stat, int prefabID, float value) {
    return FoldMod(aPIDList, stat, prefabID, value);
}
float PerkManager::GetMulAbility(PerkStat stat, int prefabID, float value) {
    return FoldMul(aPIDList, stat, prefabID, value);
}
std::vector<float> PerkManager::GetModAbilityCostRsc(int prefabID) {
    return FoldList(aPIDList, &Perk::GetModCostRsc, prefabID, false);
}
std::vector<float> PerkManager::GetMulAbilityCostRsc(int prefabID) {
    return FoldList(aPIDList, &Perk::GetMulCostRsc, prefabID, true);
}
// Ability queries take no on-hit kind, unlike the tower ones, so this one and the append query
// below always ask the perks for the Standard list.
std::optional<std::vector<int>> PerkManager::GetAbilityOverrideOnHitEff(int prefabID) {
    return FoldOverride(aPIDList, OnHitKind::Standard, prefabID);
}
std::optional<std::vector<int>> PerkManager::GetAbilityAppendOnHitEff(int prefabID) {
    return FoldAppend(aPIDList, OnHitKind::Standard, prefabID);
}

// ---- effects, upgrades, perk prices ----

Effect& PerkManager::ModifyEffect(Effect& eff) {
    // Perks are gathered into two separate effects first and reach `eff` only after the loop. That
    // way the registration order of a modifier perk and a multiplier perk does not decide which of
    // them is applied first.
    Effect mod;
    mod.SetAsModifier(true);
    Effect mul;
    mul.SetAsMultiplier(true);
    for (int id : ePIDList) {
        const Perk* p = GetPerk(id);
        if (!p || !p->CheckID(eff.prefabID)) continue;
        // The stun flag is collected from each matching perk, whichever effType it has, and `mul`
        // merely serves as the place to keep it.
        mul.stun |= p->effect.stun;
        if (p->effType == Perk::_EffType::Multiplier)
            mul.ApplyMultiplier(p->effect);
        else
            mod.ApplyModifier(p->effect, 1.f);
    }
    // Modifiers go in before multipliers, so the multipliers also scale what the modifiers
    // contributed. `eff` itself is changed, and calling this twice on the same effect would fold
    // the perks in twice.
    eff.ApplyModifier(mod, 1.f);
    eff.ApplyMultiplier(mul);
    // An OR can only switch stun on: a perk without stun does not take it from an effect that has
    // it.
    eff.stun |= mul.stun;
    return eff;
}

// Joins the unlocked upgrade indices of the perks that match the tower, without duplicates and
// with at most `count` entries, in the order found. With a count of 2, lists {1} and {1, 0, 2}
// give {1, 0}: the second 1 is skipped and the list is full before 2 is reached.
std::vector<int> PerkManager::GetTowerUpgradeUnlockedList(int pID, int count) {
    std::vector<int> result;
    for (int id : tuPIDList) {
        const Perk* p = GetPerk(id);
        if (!p || !p->CheckID(pID)) continue;
        if (p->unlockAllUpgrade) {
            // Unlocking everything replaces what was collected so far by 0 to count - 1, and no
            // later perk could add to that.
            result.clear();
            for (int i = 0; i < count; ++i) result.push_back(i);
            return result;
        }
        for (int idx : p->towerUpgradeList) {
            // This leaves only the inner loop, so a later perk with unlockAllUpgrade can still
            // replace a list that is already full.
            if (int(result.size()) >= count) break;
            if (std::find(result.begin(), result.end(), idx) == result.end()) result.push_back(idx);
        }
    }
    return result;
}

float PerkManager::GetPerkCostMul(int prefabID, float value) {
    for (int id : pPIDList)
        if (const Perk* p = GetPerk(id)) value *= p->GetCostMul(prefabID);
    return value;
}

// The result is a factor per resource, not a price: it starts from the multiplicative neutral list
// and each registered perk's list is multiplied in.
std::vector<float> PerkManager::GetPerkCost(int prefabID) {
    std::vector<float> list = defaultRsclistMul;
    for (int id : pPIDList)
        if (const Perk* p = GetPerk(id)) RscManager::ApplyMultiplier(list, p->GetCost(prefabID));
    return list;
}

// ---- resource gains ----

void PerkManager::AddRscGainMod(int val) {
    // This total counts for gains of every source, while the CreepKilled, WaveCleared and RscTower
    // totals count only for their own. Registering just accumulates here; ApplyRscGain later
    // brings the parts together.
    rscGainMod += val;
}
void PerkManager::AddRscGainModCreepKilled(int val) {
    rscGainModCreepKilled += val;
}
void PerkManager::AddRscGainModWaveCleared(int val) {
    rscGainModWaveCleared += val;
}
void PerkManager::AddRscGainModRscTower(int val) {
    rscGainModRscTower += val;
}
void PerkManager::AddRscGainModList(const std::vector<float>& list) {
    AddList(rscGainModList, list);
}
void PerkManager::AddRscGainModListCreepKilled(const std::vector<float>& list) {
    AddList(rscGainModCreepKilledList, list);
}
void PerkManager::AddRscGainModListWaveCleared(const std::vector<float>& list) {
    AddList(rscGainModWaveClearedList, list);
}
void PerkManager::AddRscGainModListRscTower(const std::vector<float>& list) {
    AddList(rscGainModRscTowerList, list);
}
void PerkManager::AddRscGainMul(float val) {
    // Factors compound instead of adding up, so two perks of 1.1 give 1.21, and 1 is the value
    // that changes nothing.
    rscGainMul *= val;
}
void PerkManager::AddRscGainMulCreepKilled(float val) {
    rscGainMulCreepKilled *= val;
}
void PerkManager::AddRscGainMulWaveCleared(float val) {
    rscGainMulWaveCleared *= val;
}
void PerkManager::AddRscGainMulRscTower(float val) {
    rscGainMulRscTower *= val;
}
void PerkManager::AddRscGainMulList(const std::vector<float>& list) {
    MulList(rscGainMulList, list);
}
void PerkManager::AddRscGainMulListCreepKilled(const std::vector<float>& list) {
    MulList(rscGainMulCreepKilledList, list);
}
void PerkManager::AddRscGainMulListWaveCleared(const std::vector<float>& list) {
    MulList(rscGainMulWaveClearedList, list);
}
void PerkManager::AddRscGainMulListRscTower(const std::vector<float>& list) {
    MulList(rscGainMulRscTowerList, list);
}

// Flat gain for resource `i` from the totals that apply to every source: the amount shared by all
// resources plus the resource's own entry, which counts as 0 beyond the end of the list.
float PerkManager::GetGlobalRscGainMod(size_t i) {
    return float(rscGainMod + At(rscGainModList, i, 0));
}
float PerkManager::GetGlobalRscGainMul(size_t i) {
    return rscGainMul * At(rscGainMulList, i, 1.f);
}

std::vector<float> PerkManager::ApplyRscGain(std::vector<float> list, RscManager::_GainType type) {
    // The totals are static and can outlive the manager that filled them, so without a live one
    // the gain passes through unchanged.
    if (!Live()) return list;
    using G = RscManager::_GainType;
    int mod = 0;
    float mul = 1;
    // Both pointers stay null for a Generic gain, which marks that no source-specific part is to
    // be added below.
    const std::vector<int>* modList = nullptr;
    const std::vector<float>* mulList = nullptr;
    switch (type) {
        case G::Generic:
            break;
        case G::CreepKilled:
            mod = rscGainModCreepKilled, mul = rscGainMulCreepKilled;
            modList = &rscGainModCreepKilledList, mulList = &rscGainMulCreepKilledList;
            break;
        case G::WaveCleared:
            mod = rscGainModWaveCleared, mul = rscGainMulWaveCleared;
            modList = &rscGainModWaveClearedList, mulList = &rscGainMulWaveClearedList;
            break;
        case G::RscTower:
            mod = rscGainModRscTower, mul = rscGainMulRscTower;
            modList = &rscGainModRscTowerList, mulList = &rscGainMulRscTowerList;
            break;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // All flat parts are added before all factors are multiplied. A creep gain of 10 with a
        // global +2 and x1.5 and a creep +3 and x2 becomes (10 + 2 + 3) * 1.5 * 2 = 45. The result
        // is not rounded here.
        float add = GetGlobalRscGainMod(i);
        float times = GetGlobalRscGainMul(i);
        if (modList) add += float(mod + At(*modList, i, 0));
        if (mulList) times *= mul * At(*mulList, i, 1.f);
        list[i] = (list[i] + add) * times;
    }
    return list;
}

// Here the factor comes first and the flat part is added after rounding, so the flat part is never
// scaled, unlike in ApplyRscGain. A gain of 5 with x1.5 and +2 gives 7.5, rounded to 8, then 10; a
// gain of 3 gives 4.5, rounded to the even 4, then 6.
int PerkManager::GetLifeGainOnWaveCleared(int gain) {
    return engine::RoundHalfEven(lifeGainOnWaveClearedMul * float(gain)) + lifeGainOnWaveClearedMod;
}

int PerkManager::GetAbRscGainOnWaveCleared(int gain) {
    return engine::RoundHalfEven(abRscGainOnWaveClearedMul * float(gain)) +
           abRscGainOnWaveClearedMod;
}

// ---- connections ----

void ConnectPerkSeams() {
    using M = PerkManager;
    // The hooks capture nothing and call static queries that read the registration lists at the
    // time of the call, so perks bought after connecting count without connecting again.
    CombatSeams& c = CombatSeams::Get();
    CombatSeams::PerksChanged();
    c.perkMod = [](UnitStat stat, int pid, float start) {
        // A unit stat that perks do not touch has no perk stat; its start value then goes back
        // unchanged.
        auto ps = PerkStatOf(stat);
        return ps ? M::GetModUnit(*ps, pid, start) : start;
    };
    c.perkMul = [](UnitStat stat, int pid, float start) {
        auto ps = PerkStatOf(stat);
        return ps ? M::GetMulUnit(*ps, pid, start) : start;
    };
    // The optional is always filled, since with no perks registered the query still returns the
    // neutral list.
    c.perkModRscGain = [](int pid) { return std::optional(M::GetModUnitRscGain(pid)); };
    c.perkMulRscGain = [](int pid) { return std::optional(M::GetMulUnitRscGain(pid)); };
    c.perkOverrideOnHit = [](OnHitKind k, int pid) { return M::GetUnitOverrideOnHitEff(k, pid); };
    c.perkAppendOnHit = [](OnHitKind k, int pid) { return M::GetUnitAppendOnHitEff(k, pid); };
    c.perkModifyEffect = [](Effect& eff) { M::ModifyEffect(eff); };

    TowerLinks::perkModBuildDur = [](int pid, float s) {
        return M::GetModUnit(PerkStat::BuildDur, pid, s);
    };
    TowerLinks::perkMulBuildDur = [](int pid, float s) {
        return M::GetMulUnit(PerkStat::BuildDur, pid, s);
    };
    TowerLinks::perkModCost = [](int pid) { return std::optional(M::GetModUnitCost(pid)); };
    TowerLinks::perkMulCost = [](int pid) { return std::optional(M::GetMulUnitCost(pid)); };
    TowerLinks::upgradeUnlockedList = [](int pid, int n) {
        return M::GetTowerUpgradeUnlockedList(pid, n);
    };

    AbilityPerkHooks& a = AbilityPerkHooks::Get();
    a.mod = [](AbilityStat s, int pid, float v) { return M::GetModAbility(PerkStatOf(s), pid, v); };
    a.mul = [](AbilityStat s, int pid, float v) { return M::GetMulAbility(PerkStatOf(s), pid, v); };
    a.modCostRsc = [](int pid) { return std::optional(M::GetModAbilityCostRsc(pid)); };
    a.mulCostRsc = [](int pid) { return std::optional(M::GetMulAbilityCostRsc(pid)); };
    a.overrideOnHit = [](int pid) { return M::GetAbilityOverrideOnHitEff(pid); };
    a.appendOnHit = [](int pid) { return M::GetAbilityAppendOnHitEff(pid); };

    RscManager::perkGain = [](std::vector<float> gain, RscManager::_GainType type) {
        return M::ApplyRscGain(std::move(gain), type);
    };

    WaveRewardHooks& w = Wave::rewardHooks;
    w.perkLifeGainOnWaveCleared = [](int g) { return M::GetLifeGainOnWaveCleared(g); };
    w.perkAbRscGainOnWaveCleared = [](int g) { return M::GetAbRscGainOnWaveCleared(g); };
    w.perkGainRsc = [](int g) { M::GainRsc(g); };
    w.perkWaveCleared = [](int wave) { M::WaveCleared(wave); };

    GameControl::seams.perkGainRsc = [](int g) { M::GainRsc(g); };
    GameControl::seams.perkCachedProgress = [] { M::CachedProgress(); };
    // Progress comes from the carry-over cache and not from the live manager, so it shows the
    // points and purchases as they were last cached.
    TDSave::perkProgress = [] {
        return TDSave::PerkProgress{M::cachedRsc, M::cachedPurchasedIDList};
    };
}

// Clears the hooks that ConnectPerkSeams sets. A hook added there needs its line here too, or it
// keeps calling into PerkManager after the disconnect.
void DisconnectPerkSeams() {
    CombatSeams& c = CombatSeams::Get();
    CombatSeams::PerksChanged();
    c.perkMod = c.perkMul = nullptr;
    c.perkModRscGain = c.perkMulRscGain = nullptr;
    c.perkOverrideOnHit = c.perkAppendOnHit = nullptr;
    c.perkModifyEffect = nullptr;
    TowerLinks::perkModBuildDur = TowerLinks::perkMulBuildDur = nullptr;
    TowerLinks::perkModCost = TowerLinks::perkMulCost = nullptr;
    TowerLinks::upgradeUnlockedList = nullptr;
    AbilityPerkHooks::Reset();
    RscManager::perkGain = nullptr;
    WaveRewardHooks& w = Wave::rewardHooks;
    w.perkLifeGainOnWaveCleared = w.perkAbRscGainOnWaveCleared = nullptr;
    w.perkGainRsc = w.perkWaveCleared = nullptr;
    GameControl::seams.perkGainRsc = nullptr;
    GameControl::seams.perkCachedProgress = nullptr;
    TDSave::perkProgress = nullptr;
}

}  // namespace game
