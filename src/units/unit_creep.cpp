/*
 * Runs a creep's life apart from its movement: starting on a route, spawning further creeps,
 * overriding stats and leaving the field. Init resets a pooled instance and sets it walking.
 * Recall, Destroyed and a final arrival in ReachDestination change the phase first, then leave the
 * path, drop the support links and return the object to the pool. A spawned creep gets its stat
 * overrides before Init, because Init fills hp and sh from the resulting stats. Reports to the
 * spawner go through CombatSeams hooks, which may be unset.
 */
#include "units/unit_creep.h"

#include <algorithm>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "paths/path.h"
#include "platform/log.h"
#include "platform/world.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"

namespace game {

// ---- sub-creep values ----

float UnitCreep::SubUnitOverride::GetHP(const UnitCreep& u) const {
    // With a factor of 0.5 and full HP of 200 this gives 100. Both -1 and a result of 0 make
    // OverrideStat fall back to the template value, so a factor of 0 doesn't produce a creep
    // without HP.
    return mulHP < 0 ? -1.f : u.GetFullHP() * mulHP;
}

float UnitCreep::SubUnitOverride::GetSH(const UnitCreep& u) const {
    return mulSH < 0 ? -1.f : u.GetFullSH() * mulSH;
}

float UnitCreep::SubUnitOverride::GetSpd(const UnitCreep& u) const {
    return mulSpd < 0 ? -1.f : u.GetSpeed() * mulSpd;
}

int UnitCreep::SubUnitOverride::GetExp(const UnitCreep& u) const {
    // Ties go to the even number: 5 at a factor of 0.5 is 2.5 and gives 2, while 7 is 3.5 and
    // gives 4.
    return mulExp < 0 ? -1 : engine::RoundHalfEven(double(mulExp) * u.expGainOnDestroyed);
}

std::optional<std::vector<int>> UnitCreep::SubUnitOverride::GetRsc(
    const UnitCreep& u, const std::vector<int>* overrideList) const {
    if (mulRsc < 0) {
        // No value means that there is no list to apply, which differs from an empty list.
        if (!overrideList) return std::nullopt;
        return *overrideList;
    }
    // Multiplied on a copy, so the rewards of u itself stay as they are.
    std::vector<int> list = u.rscGainOnDestroyed;
    RscManager::ApplyMultiplier(list, mulRsc);
    return list;
}

void UnitCreep::SubUnitOverride::Fields(engine::FieldVisitor& v) {
    v("mulHP", mulHP);
    v("mulSH", mulSH);
    v("mulSpd", mulSpd);
    v("mulExp", mulExp);
    v("mulRsc", mulRsc);
}

// ---- creation ----

UnitCreep::UnitCreep() = default;

void UnitCreep::Awake() {
    // Frame work is aiming (turret creeps) and smooth turning. A creep with neither does all of
    // its work in physics steps, where the point it walks to changes; it skips the frame tick.
    const bool frameWork = isTurret || (faceTravelingDir && !snapToDir);
    SetTicks(frameWork ? engine::kTickUpdate | engine::kTickFixedUpdate : engine::kTickFixedUpdate);
    stepWorld_ = &world();
    Unit::Awake();
    RscManager::MatchRscList(rscGainOnDestroyed, 0);
}

// ---- starting on a route ----

void UnitCreep::Init(int waveIndex, Path* p, int wpIndex, int subWpIndex, bool resetPos, bool rr,
                     const std::vector<engine::Ref<Path>>* prevP,
                     const std::vector<engine::Vec3>* sPath) {
    // A pooled instance starts clean: nothing of its last life stays on it.
    ReleaseSupportLinks();
    ClearAllEffect();
    ClearTarget();
    // Destroyed ignores a creep in any other phase, so a reused instance could not be killed
    // without this.
    phase_ = _Phase::Walking;
    speedMultiplier = 1;
    attackLimitPerStopCounter = 0;
    stopToAttackCD = 0;
    lastAttackTime = 0;
    altPath.clear();

    waveIdx = waveIndex;
    wpIdx = std::max(wpIndex, 0);
    subWpIdx = std::max(subWpIndex, 0);
    reverse = rr;
    prevPathList = prevP ? *prevP : std::vector<engine::Ref<Path>>{};
    path = p;
    if (p) {
        p->OnCreepEnter(this);
        // The indices must be set by now, as wpIdx selects the section. A given sPath replaces the
        // section's own points, which lets a spawned creep keep its parent's route.
        subPath = sPath ? *sPath : p->GetWP(wpIdx, EnableBypass());
        // Must come before PlaceAtStart, which adds pathOffsetV to the start position.
        ApplyOffsetMode(*p);
        if (resetPos) PlaceAtStart(*p);
    } else {
        engine::log::Warningf("Creep {} started without a path; it stays where it is",
                              gameObject().name());
        subPath.clear();
    }
    // Both points start at the creep's own position, replacing what ApplyOffsetMode may have put
    // into lastTargetPos. RouteChanged then marks targetPos as not yet taken from the route.
    lastTargetPos = targetPos = GetPos();
    animSent_ = false;
    RouteChanged();

    // Read after any SetHP or SetSH made before Init, so a spawned creep starts full at its
    // overridden values.
    hp = GetFullHP();
    sh = GetFullSH();
    cooldown = GetCooldown();

    effectSpawn.Spawn(world(), GetPos());
    PlaySound(soundSpawn, GetPos());
    AnimReset();
    AnimPlaySpawn();
    Kestrom::OnNewUnit(this);
}

void UnitCreep::ApplyOffsetMode(Path& p) {
    switch (pathOffsetMode) {
        case _PathOffsetMode::None:
            pathOffsetV = {};
            pathOffset = 0;
            break;
        case _PathOffsetMode::Simple: {
            engine::Random& random = world().random();
            // Picks a point in a square around the route: with a dynamicOffset of 0.5, x and z
            // each lie between -0.5 and 0.5. The offset then stays fixed for this mode.
            float d = p.dynamicOffset;
            float x = random.Range(-d, d);
            float z = random.Range(-d, d);
            pathOffsetV = {x, 0, z};
            break;
        }
        case _PathOffsetMode::AlignToPath:
            pathOffset = p.dynamicOffset;
            if (subWpIdx < int(subPath.size())) lastTargetPos = subPath[size_t(subWpIdx)];
            pathOffsetV = GetPathOffset();
            break;
    }
}

// Uses the first points of sections 0 and 1 whatever wpIdx is. Both get the same offset, so the
// creep faces parallel to the line between them. An empty section leaves position or rotation
// unchanged.
void UnitCreep::PlaceAtStart(Path& p) {
    std::vector<engine::Vec3> first = p.GetWP(0, false);
    if (!first.empty()) transform().SetPosition(first.front() + pathOffsetV);
    if (!faceTravelingDir) return;
    std::vector<engine::Vec3> second = p.GetWP(1, false);
    if (!second.empty()) transform().LookAt(second.front() + pathOffsetV);
}

// Returns null when the pool gives no object or the template has no UnitCreep. In the second case
// the object goes straight back to the pool.
UnitCreep* UnitCreep::SpawnSubCreep(UnitCreep& prefab, float orHP, float orSH, float orSpd,
                                    int /*orRscExp*/, const std::vector<int>* orRsc) {
    engine::Vec3 pos = GetPos();
    // The shift of up to half a unit either way along the route keeps creeps spawned together from
    // standing in one spot. Past the last point there is no direction and so no shift.
    engine::Vec3 towards = subWpIdx < int(subPath.size())
                               ? (subPath[size_t(subWpIdx)] + pathOffsetV - pos).Normalized()
                               : engine::Vec3{};
    pos += towards * world().random().Range(-0.5f, 0.5f);
    engine::GameObject* obj =
        ObjectPoolManager::Spawn(&prefab.gameObject(), pos, transform().rotation(), -1);
    UnitCreep* sub = obj ? obj->GetComponent<UnitCreep>() : nullptr;
    if (!sub) {
        engine::log::Warningf("Creep template {} has no UnitCreep", prefab.gameObject().name());
        if (obj) ObjectPoolManager::Unspawn(obj);
        return nullptr;
    }
    // These write into the stats that Init reads, so they must come first. A value of 0 or less
    // restores what an earlier spawn of this pooled instance changed.
    sub->SetHP(orHP);
    sub->SetSH(orSH);
    sub->SetSpeed(orSpd);
    // Without a list the template rewards are put back, since the pooled instance may still hold
    // those of its last spawn.
    if (orRsc)
        sub->SetRscGainOnDestroy(orRsc);
    else
        sub->ResetRscGainOnDestroy();
    // The copies matter: the sub-creep walks on while this one may be pooled.
    std::vector<engine::Ref<Path>> prev = prevPathList;
    std::vector<engine::Vec3> points = subPath;
    // resetPos is false, so the creep stays where it was spawned and isn't moved to the start of
    // the path.
    sub->Init(waveIdx, path.Get(), wpIdx, subWpIdx, false, reverse, &prev, &points);
    if (auto& f = CombatSeams::Get().subCreepSpawned) f(*sub);
    return sub;
}

void UnitCreep::Recall() {
    if (phase_ == _Phase::Pooled) return;
    // Set before the cleanup, so a Destroyed or second Recall arriving during it does nothing.
    phase_ = _Phase::Pooled;
    LeavePath();
    ReleaseSupportLinks();
    ClearAllEffect();
    ObjectPoolManager::Unspawn(&gameObject());
}

// ---- stat overrides ----

namespace {
// What a creep reports to its spawner goes through the combat hooks (the spawner sits above).
std::shared_ptr<void> HoldCreepStep() {
    // The caller keeps the returned pointer in a local, so the hold lasts to the end of its scope.
    // Without a hook it is null and holds nothing.
    auto& hold = CombatSeams::Get().holdCreepStep;
    return hold ? hold() : nullptr;
}
bool IsClearingField() {
    auto& f = CombatSeams::Get().isClearingField;
    return f && f();
}
void ReportLeft(UnitCreep& creep, bool reachDest) {
    if (auto& f = CombatSeams::Get().creepLeft) f(creep, reachDest);
}

// Saves the template value on the first override only; a negative cached means none is saved. From
// a stat of 100, setting 40 caches 100 and gives 40, setting 60 then gives 60, and setting -1
// brings back 100.
void OverrideStat(float& stat, float& cached, float value) {
    if (cached < 0) cached = stat;
    stat = value > 0 ? value : cached;
}
void RestoreStat(float& stat, float cached) {
    if (cached >= 0) stat = cached;
}
}  // namespace

// The caller writes into the block at once, with no stat read in between: the edit has marked
// the resolved stats stale by then.
Stats& UnitCreep::LevelStats() {
    StatsEdit edit = EditStats();
    // An empty list gets one default block, so the clamped index is valid: level 5 with 3 blocks
    // writes into block 2.
    if (edit->empty()) edit->emplace_back();
    return edit[size_t(std::clamp(level, 0, int(edit->size()) - 1))];
}

void UnitCreep::SetHP(float value) {
    OverrideStat(LevelStats().hp, cachedHP, value);
}
void UnitCreep::SetSH(float value) {
    OverrideStat(LevelStats().sh, cachedSH, value);
}
void UnitCreep::SetSpeed(float value) {
    OverrideStat(LevelStats().speed, cachedSpd, value);
}
void UnitCreep::ResetHP() {
    RestoreStat(LevelStats().hp, cachedHP);
}
void UnitCreep::ResetSH() {
    RestoreStat(LevelStats().sh, cachedSH);
}
void UnitCreep::ResetSpeed() {
    RestoreStat(LevelStats().speed, cachedSpd);
}

void UnitCreep::SetRscGainOnDestroy(const std::vector<int>* list) {
    // A flag is needed here because an empty list is a valid template value and can't stand for
    // "none saved".
    if (!rscCached_) {
        cachedRscOnDestroy = rscGainOnDestroyed;
        rscCached_ = true;
    }
    rscGainOnDestroyed = list ? *list : cachedRscOnDestroy;
}

void UnitCreep::ResetRscGainOnDestroy() {
    if (rscCached_) rscGainOnDestroyed = cachedRscOnDestroy;
}

// ---- leaving the field ----

void UnitCreep::ReachDestination() {
    auto step = HoldCreepStep();  // a game over in here clears the field afterwards
    Path* p = path.Get();
    effectDestination.Spawn(world(), GetPos());
    PlaySound(soundDestination, GetPos());
    // On a looping path the creep costs lives but stays in the Walking phase and goes round again,
    // so it is neither reported as gone nor unspawned.
    if (p && p->loop) {
        GameControl::LostLife(lifeLostOnDestination);
        wpIdx = -1;
        subWpIdx = 0;
        if (auto& f = CombatSeams::Get().waveNotClean) f(waveIdx);
        if (!p->warpToStart) return;
        // Done before PlaceAtStart, so that the creep is placed with the new offset.
        if (pathOffsetMode == _PathOffsetMode::AlignToPath) ResetPathOffset();
        PlaceAtStart(*p);
        subPath = p->GetWP(0, EnableBypass());
        RouteChanged();
        lastTargetPos = GetPos();
        return;
    }
    // From here on Destroyed returns at once, so a late hit can't also pay rewards for a creep
    // that has arrived.
    phase_ = _Phase::Arrived;
    ReleaseSupportLinks();
    ClearAllEffect();
    GameControl::LostLife(lifeLostOnDestination);
    LeavePath();
    path = nullptr;
    AnimPlayMove(0);
    // The report goes out at once, while the object stays for the length of the clip before it
    // returns to the pool.
    float d = AnimPlayDestination();
    ReportLeft(*this, true);
    ObjectPoolManager::Unspawn(&gameObject(), d);
}

// The phase is checked and changed before anything else, so rewards, spawned creeps and the report
// happen once, even if something called from here hits the creep again.
void UnitCreep::Destroyed(bool spawnEffDestroyed, bool /*destroyedByAttack*/) {
    if (phase_ != _Phase::Walking) return;
    phase_ = _Phase::Destroyed;
    auto step = HoldCreepStep();  // a game over in here clears the field afterwards
    hp = 0;
    LeavePath();
    if (spawnEffDestroyed) {
        effectDestroyed.Spawn(world(), GetPos());
        PlaySound(soundDestroyed, GetPos());
    }
    ReleaseSupportLinks();
    // LeavePath notifies the path but keeps the reference, so the spawned creeps can still take
    // over path and route points. A field being cleared spawns none, or it would fill up again.
    if (UnitCreep* sod = spawnOnDestroyed.Get(); sod && sodCount >= 1 && !IsClearingField())
        SpawnSubCreeps(*sod, sodCount, sodOverride);
    ClearAllEffect();
    float roll = world().random().Value();
    // A chance of 0.25 succeeds for rolls below 0.25. The second test makes a chance of 1 certain,
    // whatever the highest roll is.
    if (roll < lifeGainedOnDestroyedChance || lifeGainedOnDestroyedChance >= 1)
        GameControl::GainLife(lifeGainedOnDestroyed);
    // Taken before the gain, so ReportPaid can work out what was really credited: 100 before and
    // 112 after reports 12. Only the first resource is compared.
    const std::vector<int> held = RscManager::GetResourceList();
    RscManager::GainRsc(rscGainOnDestroyed, RscManager::_GainType::CreepKilled);
    ReportPaid(held);
    float d = AnimPlayDestroyed();
    ReportLeft(*this, false);
    ObjectPoolManager::Unspawn(&gameObject(), d);
}

// The coins this creep's death brought (perks included), for whoever shows them.
void UnitCreep::ReportPaid(const std::vector<int>& before) {
    const std::vector<int> after = RscManager::GetResourceList();
    if (before.empty() || after.empty()) return;
    if (int coins = after[0] - before[0]; coins > 0) Kestrom::OnCreepPaid(GetTargetPoint(), coins);
}

void UnitCreep::LeavePath() {
    if (Path* p = path.Get()) p->OnCreepExit(this);
}

// ---- support links ----

void UnitCreep::ReleaseSupportLinks() {
    // Links are kept on both sides, so both are undone: first the buffs this creep gives, then its
    // entry in the target list of each creep supporting it.
    SupportClearAllTarget();
    for (auto& ref : supportSrcList)
        if (UnitCreep* src = ref.Get())
            std::erase_if(src->supportTgtList, [&](const auto& t) { return t.Get() == this; });
    supportSrcList.clear();
}

void UnitCreep::ClearBuffOnTarget(UnitCreep& target) {
    // Empty references are removed along with this creep, which is what allows the loop below to
    // use each entry without a test.
    std::erase_if(target.supportSrcList, [&](const auto& s) { return !s || s.Get() == this; });
    // With two support creeps of one prefab on a target, the first to leave changes nothing, and
    // the effect ends only when the second leaves.
    for (auto& ref : target.supportSrcList)
        if (ref->prefabID == prefabID) return;  // another of the same kind still buffs it
    // Every effect of this kind of support creep ends at the target's next effect update.
    for (Effect& e : target.allEffectList)
        if (e.FromCreep() && e.srcPrefabID == prefabID) e.durationRemain = 0;
}

void UnitCreep::SupportClearAllTarget() {
    std::vector<engine::Ref<UnitCreep>> targets;
    // The member list is emptied before the targets are visited, so the loop runs on a list
    // nothing else can change.
    targets.swap(supportTgtList);
    for (auto& ref : targets)
        if (UnitCreep* t = ref.Get()) ClearBuffOnTarget(*t);
}

// ---- data ----

void UnitCreep::Fields(engine::FieldVisitor& v) {
    // The base fields go first. Its StatsChanged call covers the stat blocks, which are all
    // visited there.
    Unit::Fields(v);
    v("creepType", creepType);
    v("isTurret", isTurret);
    v("isAOE", isAOE);
    v("isSupport", isSupport);
    v("isSpawner", isSpawner);
    v("flying", flying);
    v("faceTravelingDir", faceTravelingDir);
    v("snapToDir", snapToDir);
    v("rotateSpeed", rotateSpeed);
    v("pathOffsetMode", pathOffsetMode);
    v("pathOffset", pathOffset);
    v("pathOffsetV", pathOffsetV);
    v("stopToAttack", stopToAttack);
    v("attackLimitPerStop", attackLimitPerStop);
    v("stopToAttackCooldown", stopToAttackCooldown);
    v("lifeGainedOnDestroyedChance", lifeGainedOnDestroyedChance);
    v("lifeGainedOnDestroyed", lifeGainedOnDestroyed);
    v("expGainOnDestroyed", expGainOnDestroyed);
    v("rscGainOnDestroyed", rscGainOnDestroyed);
    v("lifeLostOnDestination", lifeLostOnDestination);
    v("effectSpawn", effectSpawn);
    v("effectDestroyed", effectDestroyed);
    v("effectDestination", effectDestination);
    v("soundSpawn", soundSpawn);
    v("soundDestroyed", soundDestroyed);
    v("soundDestination", soundDestination);
    v("spawnerPrefab", spawnerPrefab);
    v("spawnerCount", spawnerCount);
    // Visited as a block of its own, whose factors SubUnitOverride::Fields lists. The same holds
    // for sodOverride.
    v("spawnerOverride", spawnerOverride);
    v("spawnOnDestroyed", spawnOnDestroyed);
    v("sodCount", sodCount);
    v("sodOverride", sodOverride);
}

}  // namespace game
