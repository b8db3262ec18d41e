/*
 * Keeps the perks of one scene, the perk points, and the record of what was bought. Awake clears
 * the registrations, takes over carried or stored progress and clones the database; Start then
 * buys the carried perks again without payment, so that their effects register anew. Purchases by
 * the player and grants by wave both go through PurchaseAt. The static methods reach the manager
 * through Live and do nothing, or give a neutral answer, when there is none. Progress passes
 * between scenes in a cache shared by the managers, which is also written to the preferences when
 * saveProgress is set.
 */
#include "powers/perk_manager.h"

#include <algorithm>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/td_save.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "powers/perk_db.h"
#include "runtime/audio_manager.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"

namespace game {

namespace {

const char* kPerkRsc = "Kestrom_PerkRsc";
const char* kPerkCount = "Kestrom_PerkCount";
const char* kPerkPrefix = "Kestrom_PerkID_";

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

void PerkManager::Fields(engine::FieldVisitor& v) {
    v("inGameScene", inGameScene);
    v("carryOver", carryOver);
    v("useRscManagerForCost", useRscManagerForCost);
    v("saveProgress", saveProgress);
    v("rsc", rsc);
    v("unavailablePrefabIDList", unavailablePrefabIDList);
    v("purchasedPrefabIDList", purchasedPrefabIDList);
}

PerkManager* PerkManager::Live() {
    PerkManager* m = LiveInstance(instance);
    // An inert manager counts as absent, so the static methods never work on a surplus one.
    return (m && !m->inert_) ? m : nullptr;
}

void PerkManager::ResetProcessState() {
    cached = false;
    cachedPurchasedIDList.clear();
    cachedRsc = 0;
    // Lets the next Load read the preferences again; without it the emptied cache would stay
    // empty.
    loaded = false;
    ResetRegistrations();
}

// Sums go back to 0 and factors to 1, the values that leave a result unchanged. The lists per
// resource are only emptied here and get their length in Start.
void PerkManager::ResetRegistrations() {
    CombatSeams::PerksChanged();
    uPIDList.clear();
    aPIDList.clear();
    ePIDList.clear();
    tuPIDList.clear();
    pPIDList.clear();
    defaultRsclistMod.clear();
    defaultRsclistMul.clear();
    rscGainMod = rscGainModCreepKilled = rscGainModWaveCleared = rscGainModRscTower = 0;
    rscGainModList.clear();
    rscGainModCreepKilledList.clear();
    rscGainModWaveClearedList.clear();
    rscGainModRscTowerList.clear();
    rscGainMul = rscGainMulCreepKilled = rscGainMulWaveCleared = rscGainMulRscTower = 1;
    rscGainMulList.clear();
    rscGainMulCreepKilledList.clear();
    rscGainMulWaveClearedList.clear();
    rscGainMulRscTowerList.clear();
    lifeGainOnWaveClearedMod = abRscGainOnWaveClearedMod = 0;
    lifeGainOnWaveClearedMul = abRscGainOnWaveClearedMul = 1;
}

// ---- component ----

// Creation. Everything a purchase registers starts empty and neutral: carried perks are bought
// again at start, so a gain scalar kept from the last scene would count them twice (a gain
// perk compounded on every restart).
void PerkManager::Awake() {
    // Only a second manager in the same world is made inert. One in another world takes over the
    // instance, as happens when a new scene is created before the old one is gone.
    if (Live() && Live() != this && &Live()->world() == &world()) {
        engine::log::Warning("Multiple PerkManager in scene! ");
        inert_ = true;
        return;
    }
    instance = this;
    ResetRegistrations();
    ConnectPerkSeams();
    // Fills the cache and not this manager, so it has to come before the cache is copied below.
    if (saveProgress) Load(world().prefs());
    // A copy: what this scene buys reaches the cache only when the cache is written.
    if (carryOver && cached) {
        rsc = cachedRsc;
        purchasedPrefabIDList = cachedPurchasedIDList;
    }
    BuildList();
}

void PerkManager::BuildList() {
    perkList.clear();
    auto db = Perk_DB::Load(world());
    if (!db) return;
    for (const Perk& p : db->perkList) {
        // Perks left out here cannot be bought in this scene, but an id already in
        // purchasedPrefabIDList stays there: it still counts as bought and still meets
        // prerequisites.
        if (Contains(unavailablePrefabIDList, p.prefabID)) continue;
        Perk clone = p.Clone();
        // Entries for resources the perk does not mention must be neutral for its form: 1 when
        // multiplied, 0 when added.
        clone.effect.stats.VerifyRscList(clone.effType == Perk::_EffType::Multiplier ? 1.f : 0.f);
        // A prerequisite that names no perk could never be met: it is left out, with a warning.
        std::erase_if(clone.prereq, [&](int id) {
            if (db->GetPrefab(id)) return false;
            engine::log::Warningf(
                "Perk \"{}\" requires perk {}, which is not in DB/PerkDB; "
                "the requirement is dropped",
                clone.name, id);
            return true;
        });
        // The perks are held by value and GetPerk, GetPerkList and GetPerkFromList hand out
        // pointers into this vector, so building the list again makes those pointers invalid.
        perkList.push_back(std::move(clone));
    }
    if (perkList.empty()) engine::log::Warning("PerkManager: DB/PerkDB offers no perks here");
}

void PerkManager::Start() {
    if (inert_) return;
    int count = RscManager::GetResourceCount();
    // The lists must have one neutral entry per resource before any perk is bought. Filling them
    // after the purchases below would wipe what those perks had registered.
    defaultRsclistMod.assign(size_t(count), 0.f);
    defaultRsclistMul.assign(size_t(count), 1.f);
    rscGainModList.assign(size_t(count), 0);
    rscGainModCreepKilledList.assign(size_t(count), 0);
    rscGainModWaveClearedList.assign(size_t(count), 0);
    rscGainModRscTowerList.assign(size_t(count), 0);
    rscGainMulList.assign(size_t(count), 1.f);
    rscGainMulCreepKilledList.assign(size_t(count), 1.f);
    rscGainMulWaveClearedList.assign(size_t(count), 1.f);
    rscGainMulRscTowerList.assign(size_t(count), 1.f);
    if (!purchasedPrefabIDList.empty()) {
        for (size_t i = 0; i < perkList.size(); ++i)
            if (Contains(purchasedPrefabIDList, perkList[i].prefabID)) PurchaseAt(int(i), false);
    }
    // Grants the perks due from the first wave at once: index 0 counts as wave 1, so
    // autoUnlockOnWave 1 is met here.
    WaveCleared(0);
    RaiseRscChanged();
}

void PerkManager::OnDestroy() {
    // An inert or replaced manager must not clear the instance or disconnect the seams that the
    // current one uses.
    if (instance.Get() != this) return;
    // Has to run before the instance is cleared, because CachedProgress finds the manager through
    // Live. A battle scene does not write its purchases to the cache at this point.
    if (!inGameScene) CachedProgress();
    instance = nullptr;
    DisconnectPerkSeams();
}

// ---- points and the list ----

bool PerkManager::IsEnabled() {
    return Live() != nullptr;
}

bool PerkManager::InGameScene() {
    PerkManager* m = Live();
    return m && m->inGameScene;
}

bool PerkManager::UseRscManagerForCost() {
    PerkManager* m = Live();
    return m && m->useRscManagerForCost;
}

int PerkManager::GetRsc() {
    PerkManager* m = Live();
    return m ? m->rsc : 0;
}

void PerkManager::RaiseRscChanged() {
    if (PerkManager* m = Live()) Kestrom::OnPerkRscChanged(m->rsc);
}

void PerkManager::GainRsc(int value) {
    PerkManager* m = Live();
    if (!m) return;
    m->rsc += value;
    // A change of 0 raises no event and writes nothing to the preferences.
    if (value == 0) return;
    RaiseRscChanged();
    m->ProgressChanged();
}

void PerkManager::SpendRsc(int value) {
    PerkManager* m = Live();
    if (!m) return;
    // The balance is not tested here; PurchaseAt refuses a purchase the player cannot afford
    // before it gets this far.
    m->rsc -= value;
    if (value == 0) return;
    RaiseRscChanged();
    m->ProgressChanged();
}

std::vector<Perk*> PerkManager::GetPerkList() {
    std::vector<Perk*> list;
    if (PerkManager* m = Live())
        for (Perk& p : m->perkList) list.push_back(&p);
    return list;
}

Perk* PerkManager::GetPerkFromList(int idx) {
    PerkManager* m = Live();
    if (!m || idx < 0 || size_t(idx) >= m->perkList.size()) return nullptr;
    return &m->perkList[size_t(idx)];
}

Perk* PerkManager::GetPerk(int prefabID) {
    PerkManager* m = Live();
    if (!m) return nullptr;
    for (Perk& p : m->perkList)
        if (p.prefabID == prefabID) return &p;
    return nullptr;
}

std::string PerkManager::GetPerkName(int prefabID) {
    // Looks in the scene's own list first, then in the full database, so a prerequisite that this
    // scene does not offer still shows its name. The bare id is the last resort.
    if (Perk* p = GetPerk(prefabID)) return R::ItemName("powers", p->textKey, p->name);
    if (PerkManager* m = Live())
        if (auto db = Perk_DB::Load(m->world()))
            if (const Perk* p = db->GetPrefab(prefabID))
                return R::ItemName("powers", p->textKey, p->name);
    return std::to_string(prefabID);
}

int PerkManager::GetPurchasedPerkCount() {
    PerkManager* m = Live();
    return m ? int(m->purchasedPrefabIDList.size()) : 0;
}

bool PerkManager::IsPurchasedID(int prefabID) {
    PerkManager* m = Live();
    return m && Contains(m->purchasedPrefabIDList, prefabID);
}

// Edits the caller's list in place and returns the same list. Without a live manager nothing is
// removed, so the prerequisites stay unmet.
std::vector<int>& PerkManager::VerifyPerkPrereq(std::vector<int>& prereq) {
    if (PerkManager* m = Live())
        std::erase_if(prereq, [m](int id) { return Contains(m->purchasedPrefabIDList, id); });
    return prereq;
}

// ---- purchase ----

bool PerkManager::PurchasePerk(int idx) {
    PerkManager* m = Live();
    return m && m->PurchaseAt(idx, true);
}

// With useRsc false the perk is free: no balance test, no sound and no saving. Callers that grant
// perks this way must call ProgressChanged themselves if the result is to be stored.
bool PerkManager::PurchaseAt(int idx, bool useRsc) {
    Perk* perk = GetPerkFromList(idx);
    if (!perk) return false;
    if (useRsc && !perk->HasSufficientRsc()) {
        GameControl::InvalidAction(R::Text("insufficient_resource_perk"));
        return false;
    }
    perk->Purchase(useRsc);
    // A carried perk is already in the list when Start buys it again; adding it twice would raise
    // the purchased count that minPerkCount is compared with.
    if (!Contains(purchasedPrefabIDList, perk->prefabID))
        purchasedPrefabIDList.push_back(perk->prefabID);
    engine::log::Info("_PurchasePerk   " + perk->name + "    " + std::to_string(perk->prefabID));
    if (useRsc) {
        AudioManager::OnPerkPurchased();
        ProgressChanged();
    }
    return true;
}

void PerkManager::WaveCleared(int waveIdx) {
    PerkManager* m = Live();
    if (!m) return;
    bool granted = false;
    for (size_t i = 0; i < m->perkList.size(); ++i) {
        Perk& p = m->perkList[i];
        if (p.IsPurchased() || p.autoUnlockOnWave <= 0) continue;
        // The wave index counts from 0, so clearing index 4 grants perks set to wave 5 or earlier.
        // PurchaseAt stands before the || on purpose: after it, the first grant would keep the
        // later perks from being bought.
        if (waveIdx + 1 >= p.autoUnlockOnWave) granted = m->PurchaseAt(int(i), false) || granted;
    }
    // Saves once for the whole batch, not once per perk.
    if (granted) m->ProgressChanged();
}

void PerkManager::AddUnitPerkID(int id) {
    // Sent for tower perks only; the other registrations below just record the id.
    CombatSeams::PerksChanged();
    uPIDList.push_back(id);
}
void PerkManager::AddAbilityPerkID(int id) {
    aPIDList.push_back(id);
}
void PerkManager::AddEffectPerkID(int id) {
    ePIDList.push_back(id);
}
void PerkManager::AddPerkPerkID(int id) {
    pPIDList.push_back(id);
}
void PerkManager::AddTowerUpgradePerkID(int id) {
    tuPIDList.push_back(id);
}

// ---- carried and stored progress ----

void PerkManager::CachedProgress() {
    PerkManager* m = Live();
    if (!m || !m->carryOver) return;
    cachedRsc = m->rsc;
    // Adds to the cached ids and never removes any, so purchases from earlier scenes that this one
    // does not offer are kept.
    for (const Perk& p : m->perkList)
        if (p.IsPurchased() && !Contains(cachedPurchasedIDList, p.prefabID))
            cachedPurchasedIDList.push_back(p.prefabID);
    cached = true;
}

// With stored progress the cache, the store and this manager agree after every change, so a
// restarted scene and a restarted program both find what was bought and what is left.
void PerkManager::ProgressChanged() {
    if (!saveProgress) return;
    cachedRsc = rsc;
    // Replaces the cached ids instead of merging them, which loses nothing when this manager
    // started from the cache and has only added to its list.
    cachedPurchasedIDList = purchasedPrefabIDList;
    cached = true;
    engine::Preferences& prefs = world().prefs();
    Save(prefs);
    prefs.Save();
}

// Writes the bought perks in list order, then the ids this scene does not offer: with 2 and 5
// bought in the list and 5 and 9 recorded, it stores 2, 5, 9.
void PerkManager::Save(engine::Preferences& prefs) const {
    prefs.SetInt(kPerkRsc, rsc);
    std::vector<int> ids;
    for (const Perk& p : perkList)
        if (p.IsPurchased()) ids.push_back(p.prefabID);
    // Perks bought here that this scene does not offer are kept as they were.
    for (int id : purchasedPrefabIDList)
        if (!Contains(ids, id)) ids.push_back(id);
    TDSave::SaveList(prefs, kPerkCount, kPerkPrefix, ids);
}

// Stores the cache instead of this manager's own points and purchases.
void PerkManager::Save2(engine::Preferences& prefs) const {
    prefs.SetInt(kPerkRsc, cachedRsc);
    TDSave::SaveList(prefs, kPerkCount, kPerkPrefix, cachedPurchasedIDList);
}

void PerkManager::Load(const engine::Preferences& prefs) {
    // Reads the preferences once per process, until ResetProcessState. Later scenes go by the
    // cache, which may be newer than what was read.
    if (loaded) return;
    loaded = true;
    // A stored balance below 0 is raised to 0, and ids stored twice are taken once, so the
    // purchased count stays right.
    cachedRsc = std::max(0, TDSave::LoadPerkRsc(prefs));
    cachedPurchasedIDList.clear();
    for (int id : TDSave::LoadPerk(prefs))
        if (!Contains(cachedPurchasedIDList, id)) cachedPurchasedIDList.push_back(id);
    cached = true;
    RaiseRscChanged();
}

}  // namespace game
