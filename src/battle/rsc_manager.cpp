/*
 * Keeps the amounts held in the scene's one active manager and lets static calls reach it through
 * Live(). Awake sizes the lists by the resource table, restores carried amounts and claims the
 * static instance; gains, payments and FixedUpdate then change rscList and raise the change event.
 * CachedRsc copies the amounts into a static list that outlives the manager, and the next Awake
 * reads it. Without a live manager, gains do nothing and payments are refused. Integer lists are
 * converted to float and rounded back to integers only when applied.
 */
#include "battle/rsc_manager.h"

#include <cmath>

#include "battle/kestrom.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/world.h"
#include "runtime/live_instance.h"

namespace game {

namespace {

// Entries already present keep their values; only the tail is filled or cut.
template <class T>
void Resize(std::vector<T>& list, size_t count, T fill) {
    while (list.size() < count) list.push_back(fill);
    if (list.size() > count) list.resize(count);
}

}  // namespace

RscManager::RscManager() {
    SetTicks(engine::kTickFixedUpdate);
}

// ---- the live manager ----

RscManager* RscManager::Live() {
    return LiveInstance(instance);
}

bool RscManager::Init(engine::World& world) {
    // The scene is searched only when no live manager is held; the second check catches a search
    // that found nothing.
    if (!Live()) instance = world.FindObjectOfType<RscManager>();
    if (!Live()) {
        engine::log::Warning("No RscManager in scene!");
        return false;
    }
    return true;
}

std::vector<int> RscManager::GetResourceList() {
    RscManager* m = Live();
    return m ? m->rscList : std::vector<int>{};
}

// Without a manager the table's count stands in, so lists can be sized before one exists.
int RscManager::GetResourceCount() {
    RscManager* m = Live();
    return m ? int(m->rscList.size()) : Rsc_DB::GetCount();
}

float RscManager::GetSellMultiplier() {
    RscManager* m = Live();
    return m ? m->sellValueMultiplier : 1.f;
}

std::string RscManager::GetRscName(int idx) {
    if (idx < 0 || idx >= int(rscItemList.size())) return {};
    return rscItemList[size_t(idx)].name;
}

std::string RscManager::GetRscIcon(int idx) {
    if (idx < 0 || idx >= int(rscItemList.size())) return {};
    return rscItemList[size_t(idx)].icon;
}

// ---- gain and payment ----

void RscManager::GainRsc(const std::vector<int>& list, _GainType type) {
    GainRsc(IntToFloatList(list), type);
}

// Takes the list by value so that it can be moved through the perk hook. A list longer than the
// held one is dropped whole, without an event; a shorter one leaves the remaining types as they
// are.
void RscManager::GainRsc(std::vector<float> list, _GainType type) {
    RscManager* m = Live();
    if (!m || m->rscList.size() < list.size()) return;
    if (perkGain) list = perkGain(std::move(list), type);
    // The hook may return a list of another length, so the bound is taken again after it.
    size_t n = std::min(list.size(), m->rscList.size());
    // Halves round to the even number: a gain of 2.5 adds 2, one of 3.5 adds 4.
    for (size_t i = 0; i < n; ++i) m->rscList[i] += engine::RoundHalfEven(list[i]);
    m->RaiseChanged();
}

bool RscManager::HasSufficientRsc(const std::vector<int>& list) {
    return HasSufficientRsc(IntToFloatList(list));
}

// The price is compared unrounded, so 2.5 is not covered by 2 held. Types beyond the end of the
// list cost nothing.
bool RscManager::HasSufficientRsc(const std::vector<float>& list) {
    RscManager* m = Live();
    if (!m || m->rscList.size() < list.size()) return false;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] > float(m->rscList[i])) return false;
    return true;
}

bool RscManager::SpendRsc(const std::vector<int>& list) {
    return SpendRsc(IntToFloatList(list));
}

bool RscManager::SpendRsc(const std::vector<float>& list) {
    // The whole price is checked before anything is taken, so a refused payment changes no amount.
    // Success also proves that a live manager with enough entries exists, which the lines below
    // rely on.
    if (!HasSufficientRsc(list)) return false;
    RscManager* m = Live();
    for (size_t i = 0; i < list.size(); ++i) m->rscList[i] -= engine::RoundHalfEven(list[i]);
    m->RaiseChanged();
    return true;
}

bool RscManager::VerifyRscList(int count) {
    RscManager* m = Live();
    return m && int(m->rscList.size()) >= count;
}

// Records one entry per table type, because Awake accepts the cache only at exactly that length.
// With 40 and 7 held and only the first type carrying, the cache becomes {40, -1}.
void RscManager::CachedRsc() {
    RscManager* m = Live();
    if (!m || !m->carryOver) return;
    std::vector<int> carried;
    for (size_t i = 0; i < rscItemList.size(); ++i) {
        bool carries = rscItemList[i].enableCarry && i < m->rscList.size();
        carried.push_back(carries ? m->rscList[i] : -1);
    }
    cachedList = std::move(carried);
}

// ---- regeneration ----

void RscManager::ModifyRegenModRate(const std::vector<float>& list) {
    RscManager* m = Live();
    if (!m) return;
    for (size_t i = 0; i < m->regenModList.size() && i < list.size(); ++i)
        m->regenModList[i] += list[i];
}

// Bonuses add up rather than compound: a multiplier of 1 raised twice by 0.5 becomes 2, not 2.25.
void RscManager::ModifyRegenMulRate(const std::vector<float>& list) {
    RscManager* m = Live();
    if (!m) return;
    for (size_t i = 0; i < m->regenMulList.size() && i < list.size(); ++i)
        m->regenMulList[i] += list[i];
}

float RscManager::GetRegenRate(int idx) const {
    if (idx < 0 || idx >= int(regenModList.size()) || idx >= int(regenMulList.size())) return 0;
    return regenModList[size_t(idx)] * regenMulList[size_t(idx)];
}

// Amounts are integers, so fractions gather in regenCachedList until a whole unit is due. At a
// rate of 5 and a step of 0.02, each tick adds 0.1.
void RscManager::FixedUpdate() {
    if (inert_ || !regenerateRsc) return;
    float step = world().time().fixedDeltaTime;
    bool changed = false;
    for (size_t i = 0; i < rscList.size() && i < regenCachedList.size(); ++i) {
        regenCachedList[i] += GetRegenRate(int(i)) * step;
        // Strictly above 1: a sum of exactly 1 waits for the next tick, while 2.25 pays 2 and
        // keeps 0.25. A negative rate only lowers the sum and never takes from the amount held.
        if (regenCachedList[i] > 1) {
            float whole = std::floor(regenCachedList[i]);
            rscList[i] += int(whole);
            regenCachedList[i] -= whole;
            changed = true;
        }
    }
    // One event per tick, however many types grew.
    if (changed) RaiseChanged();
}

// ---- list arithmetic ----

std::vector<int>& RscManager::MatchRscList(std::vector<int>& list, int fillValue) {
    // With no table held the count is 0, which empties the list.
    Resize(list, size_t(Rsc_DB::GetCount()), fillValue);
    return list;
}

std::vector<float>& RscManager::MatchRscList(std::vector<float>& list, float fillValue) {
    Resize(list, size_t(Rsc_DB::GetCount()), fillValue);
    return list;
}

std::vector<float> RscManager::IntToFloatList(const std::vector<int>& list) {
    return std::vector<float>(list.begin(), list.end());
}

// Fractions are cut toward zero, so 1.9 adds 1 and -1.9 takes 1. Lists of different lengths leave
// the target unchanged.
std::vector<int>& RscManager::ApplyModifier(std::vector<int>& list, const std::vector<float>& mod) {
    if (mod.size() != list.size()) return list;
    for (size_t i = 0; i < list.size(); ++i) list[i] += int(std::trunc(mod[i]));
    return list;
}

std::vector<float>& RscManager::ApplyModifier(std::vector<float>& list,
                                              const std::vector<float>& mod) {
    if (mod.size() != list.size()) return list;
    for (size_t i = 0; i < list.size(); ++i) list[i] += mod[i];
    return list;
}

std::vector<int>& RscManager::ApplyMultiplier(std::vector<int>& list, float mul) {
    // Rounds halves to even: 5 at 0.5 becomes 2, and 7 at 0.5 becomes 4.
    for (int& v : list) v = engine::RoundHalfEven(double(v) * mul);
    return list;
}

std::vector<float>& RscManager::ApplyMultiplier(std::vector<float>& list,
                                                const std::vector<float>& mul) {
    if (mul.size() != list.size()) return list;
    for (size_t i = 0; i < list.size(); ++i) list[i] *= mul[i];
    return list;
}

std::vector<float>& RscManager::ApplyMultiplier(std::vector<float>& list, float mul) {
    for (float& v : list) v *= mul;
    return list;
}

// ---- component ----

void RscManager::Awake() {
    // Only a live manager of the same World makes this one a duplicate; one from another World is
    // replaced below. The duplicate leaves before touching the shared statics, and inert_ stops
    // its regeneration.
    if (Live() && Live() != this && &Live()->world() == &world()) {
        engine::log::Warning("Multiple RscManager in scene! ");
        inert_ = true;
        return;
    }
    Rsc_DB::Init(world());
    rscItemList = Rsc_DB::GetList();
    size_t count = rscItemList.size();
    if (rscList.size() != count) {
        Resize(rscList, count, 0);
        Resize(regenModList, count, 0.f);
        Resize(regenMulList, count, 1.f);
    }
    regenCachedList.insert(regenCachedList.end(), count, 0.f);
    // A cache of another length belongs to a different set of types and is ignored. Carried
    // amounts replace the scene's starting amounts rather than adding to them.
    if (carryOver && !cachedList.empty() && cachedList.size() == count) {
        for (size_t i = 0; i < count; ++i)
            if (rscItemList[i].enableCarry) rscList[i] = cachedList[i];
    }
    instance = this;
}

void RscManager::OnDestroy() {
    // A duplicate, or a manager already replaced by a newer one, must not clear the current
    // instance.
    if (instance.Get() == this) instance.Reset();
}

void RscManager::RaiseChanged() const {
    Kestrom::OnRscChanged(rscList);
}

void RscManager::Fields(engine::FieldVisitor& v) {
    v("carryOver", carryOver);
    v("sellValueMultiplier", sellValueMultiplier);
    v("regenerateRsc", regenerateRsc);
    v("regenModList", regenModList);
    v("regenMulList", regenMulList);
    v("rscList", rscList);
}

}  // namespace game
