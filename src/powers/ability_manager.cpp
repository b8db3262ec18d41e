/*
 * Keeps the ability energy and turns a chosen ability into attacks on units. Awake claims the
 * static instance and clones the database entries; a frame after Start, BeginBattle initialises
 * each with its list index. SelectAbility records an index and shows a ring, OnCursorDown turns a
 * screen point into a target, and ActivateAbility checks readiness before calling the ability.
 * StartEffect runs a routine that waits out the delay, collects targets and attacks them. The
 * static operations go through Live(), which gives null when no working manager exists.
 */
#include "powers/ability_manager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scratch.h"
#include "platform/world.h"
#include "powers/ability_db.h"
#include "runtime/live_instance.h"
#include "units/combat_seams.h"
#include "units/effect.h"
#include "units/unit.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace game {

AbilityManager::AbilityManager() {
    SetTicks(engine::kTickUpdate | engine::kTickFixedUpdate);
}

void AbilityManager::Fields(engine::FieldVisitor& v) {
    v("useRscManagerForCost", useRscManagerForCost);
    v("startWithFullRsc", startWithFullRsc);
    v("restartEachBattle", restartEachBattle);
    v("rsc", rsc);
    v("rscCap", rscCap);
    v("rscRegenRate", rscRegenRate);
    v("rscRegenMultiplier", rscRegenMultiplier);
    v("rscRegenCache", rscRegenCache);
    v("unavailablePrefabIDList", unavailablePrefabIDList);
    v("tgtSelectIndicator", tgtSelectIndicator);
}

AbilityManager* AbilityManager::Live() {
    AbilityManager* m = LiveInstance(instance);
    return (m && !m->inert_) ? m : nullptr;
}

// ---- component ----

void AbilityManager::Awake() {
    // Only a live manager in the same world makes this one inert; one from another world is simply
    // replaced as the instance. An inert manager returns before subscribing or building a list,
    // and the later callbacks test inert_ or the instance to stay idle.
    if (Live() && Live() != this && &Live()->world() == &world()) {
        engine::log::Warning("Multiple AbilityManager in scene! ");
        inert_ = true;
        return;
    }
    instance = this;
    BuildList();
    if (tgtSelectIndicator) {
        // The ring is a child of the manager, hidden until SelectAbility shows it.
        sharedIndicator_ = world().Instantiate(*tgtSelectIndicator, &transform(), false);
        if (sharedIndicator_) sharedIndicator_->SetActive(false);
    }
    // A new scene never inherits the aim of the last one.
    pendingTgtAbilityIdx = -1;
    // The aiming index and time are static and outlive a manager, so each new one resets them.
    tgtSelectCooldown = 0;
    activeTgtSelectIndicator = nullptr;
    Kestrom::onNewWaveE.Subscribe(*this, [this](int wave) {
        if (wave == 1 && restartEachBattle) BeginBattle();
    });
    Kestrom::onGameOverE.Subscribe(*this, [](bool) { ClearSelect(); });
    // This hook is a single global slot without an owner, so OnDestroy has to empty it by hand.
    CombatSeams::Get().destroyedByEffects = [](Unit& unit) { CreditEffectKill(unit); };
}

void AbilityManager::Start() {
    if (inert_) return;
    StartRoutine(BattleStartRoutine());
}

void AbilityManager::OnDestroy() {
    Kestrom::onNewWaveE.Unsubscribe(*this);
    Kestrom::onGameOverE.Unsubscribe(*this);
    // If another manager has become the instance since, the static aim and the kill hook belong to
    // it and must be left alone.
    if (instance.Get() != this) return;
    instance = nullptr;
    pendingTgtAbilityIdx = -1;
    CombatSeams::Get().destroyedByEffects = nullptr;
}

void AbilityManager::CreditEffectKill(Unit& unit) {
    AbilityManager* m = Live();
    // With nobody listening for ability kills the tally below is skipped, as its only outcome is
    // that event.
    if (!m || !unit.IsCreep() || Kestrom::onAbilityKillE.SubscriberCount() == 0) return;
    // Damage per second by source (kind and template): stacked burns of one source add up.
    std::map<std::pair<Effect::_SrcType, int>, float> hurt;
    for (const Effect& e : unit.allEffectList)
        if (!e.IsMultiplier() && e.stats.hpRate < 0)
            hurt[{e.srcType, e.srcPrefabID}] -= e.stats.hpRate;
    auto worst = std::max_element(hurt.begin(), hurt.end(),
                                  [](const auto& a, const auto& b) { return a.second < b.second; });
    // An empty map means no damaging effect was left on the unit. When the strongest source is not
    // an ability, nobody is credited, even if an ability also hurt the creep.
    if (worst == hurt.end() || worst->first.first != Effect::_SrcType::Ability) return;
    // The source is matched by prefabID against the current list, so an ability replaced in the
    // meantime earns no credit.
    for (const auto& ability : m->abilityList)
        if (ability && ability->prefabID == worst->first.second) {
            Kestrom::OnAbilityKill(ability.get(), &unit);
            return;
        }
}

void AbilityManager::BuildList() {
    abilityList.clear();
    auto db = Ability_DB::Load(world());
    if (!db) return;
    for (const Ability& a : db->abilityList) {
        bool unavailable = std::find(unavailablePrefabIDList.begin(), unavailablePrefabIDList.end(),
                                     a.prefabID) != unavailablePrefabIDList.end();
        if (unavailable || a.hideInInspector) continue;
        // The database is shared and const, while cooldowns change during battle, so the list
        // holds clones.
        auto clone = std::make_shared<Ability>(a.Clone());
        clone->soundClip = ClipFor(*clone);
        abilityList.push_back(std::move(clone));
    }
}

std::shared_ptr<engine::AudioClip> AbilityManager::ClipFor(const Ability& ability) {
    if (ability.soundOnActivate.notes.empty()) return nullptr;
    // The clip is cached by prefabID, so adding the same ability again reuses the sound instead of
    // synthesizing it anew.
    auto& clip = clips_[ability.prefabID];
    if (!clip) clip = engine::Synthesize("Ability_" + ability.name, ability.soundOnActivate);
    return clip;
}

engine::Routine AbilityManager::BattleStartRoutine() {
    // BeginBattle raises the energy event, so waiting a frame lets components that subscribe
    // during this frame's Start still receive it.
    co_await engine::NextFrame();
    BeginBattle();
}

void AbilityManager::BeginBattle() {
    if (startWithFullRsc) rsc = rscCap;
    RaiseRscChanged();
    // The list index is handed over as the ability's id, and ApplyEffect later passes that id to
    // GetAbility. Entries must therefore keep their position; AddAbility only appends or replaces
    // in place.
    for (size_t i = 0; i < abilityList.size(); ++i) abilityList[i]->Init(int(i), gameObject());
}

void AbilityManager::FixedUpdate() {
    if (inert_) return;
    float dt = world().time().fixedDeltaTime;
    Regenerate(dt);
    for (auto& a : abilityList)
        if (a->currentCD >= 0) a->currentCD -= dt;
}

void AbilityManager::Regenerate(float dt) {
    if (rsc >= rscCap) return;
    // Energy is an int, so fractions collect in the cache until it passes 1. At 2 per second and a
    // step of 0.3 s, the cache reads 0.6, then 1.2: one point is paid out and 0.2 is carried over.
    rscRegenCache += rscRegenRate * rscRegenMultiplier * dt;
    if (rscRegenCache <= 1) return;
    float whole = std::floor(rscRegenCache);
    rscRegenCache -= whole;
    // Whole points beyond the cap are dropped. Energy already above the cap never reaches this
    // line, because the early return leaves it untouched.
    rsc = std::min(rsc + int(whole), rscCap);
    RaiseRscChanged();
}

void AbilityManager::Update() {
    if (!inert_ && InTargetSelectionMode()) FollowPointer();
}

void AbilityManager::FollowPointer() {
    engine::GameObject* ring = activeTgtSelectIndicator.Get();
    if (!ring) return;
    TargetingInfo info = OnCursorDown(world().input().pointer().position);
    if (!info.hit) return;  // nothing under the pointer: the ring stays where it was
    Unit* unit = info.valid ? info.tgtUnit.Get() : nullptr;
    // Over a valid unit the ring snaps to that unit; otherwise it follows the hit point, even
    // where the ability could not be fired.
    ring->transform().SetPosition(unit ? unit->GetPos() : info.pos);
}

// ---- the list ----

bool AbilityManager::IsEnabled() {
    return Live() != nullptr;
}

std::vector<Ability*> AbilityManager::GetAbilityList() {
    std::vector<Ability*> list;
    if (AbilityManager* m = Live())
        for (auto& a : m->abilityList) list.push_back(a.get());
    return list;
}

Ability* AbilityManager::GetAbility(int idx) {
    AbilityManager* m = Live();
    if (!m || idx < 0 || size_t(idx) >= m->abilityList.size()) return nullptr;
    return m->abilityList[size_t(idx)].get();
}

bool AbilityManager::UseRscManagerForCost() {
    AbilityManager* m = Live();
    return m && m->useRscManagerForCost;
}

// ---- energy ----

void AbilityManager::RaiseRscChanged() {
    if (AbilityManager* m = Live()) Kestrom::OnAbilityRscChanged(m->rsc);
}

int AbilityManager::GetRsc() {
    AbilityManager* m = Live();
    return m ? m->rsc : 0;
}

int AbilityManager::GetRscCap() {
    AbilityManager* m = Live();
    return m ? m->rscCap : 0;
}

float AbilityManager::GetRscRatio() {
    AbilityManager* m = Live();
    if (!m) return 0;
    if (m->rscCap <= 0) return m->rsc > 0 ? 1.f : 0.f;
    return float(m->rsc) / float(m->rscCap);
}

bool AbilityManager::HasSufficientRsc(float value) {
    return value <= float(GetRsc());
}

void AbilityManager::SpendRsc(float value) {
    AbilityManager* m = Live();
    if (!m) return;
    // Halves round to the even number, so a cost of 2.5 takes 2 and 3.5 takes 4. HasSufficientRsc
    // compares the unrounded value.
    m->rsc = std::max(0, m->rsc - int(engine::RoundHalfEven(value)));
    RaiseRscChanged();
}

void AbilityManager::GainRsc(int value) {
    AbilityManager* m = Live();
    if (!m) return;
    m->rsc = std::max(0, m->rsc + value);
    RaiseRscChanged();
}

void AbilityManager::ModifyRscCap(int value) {
    AbilityManager* m = Live();
    if (!m) return;
    m->rscCap = std::max(0, m->rscCap + value);
    // With 40 of 100, a value of +20 gives 60 of 120. A value of -70 leaves the energy alone here,
    // and the clamp then cuts it to 30 of 30.
    if (value > 0) m->rsc += value;
    m->rsc = std::clamp(m->rsc, 0, m->rscCap);
    RaiseRscChanged();
}

void AbilityManager::MultiplyRscCap(float mul) {
    AbilityManager* m = Live();
    if (!m) return;
    int newCap = std::max(0, int(engine::RoundHalfEven(float(m->rscCap) * mul)));
    // The change is taken from the rounded cap. With 40 of 100, a factor of 1.5 gives 90 of 150,
    // while 0.5 changes both by -50 and leaves 0 of 50.
    int change = newCap - m->rscCap;
    m->rscCap = newCap;
    m->rsc = std::max(0, m->rsc + change);  // may stay above the cap, as after a gain
    RaiseRscChanged();
}

void AbilityManager::ModifyRscRegen(float value) {
    if (AbilityManager* m = Live()) m->rscRegenRate += value;
}

void AbilityManager::ModifyRscRegenMultiplier(float value) {
    if (AbilityManager* m = Live()) m->rscRegenMultiplier += value;
}

// ---- aiming ----

bool AbilityManager::RequireTargetSelection(int idx) {
    Ability* a = GetAbility(idx);
    return a && a->requireTargetSelection;
}

Ability::_Status AbilityManager::IsReady(int idx) {
    Ability* a = GetAbility(idx);
    // An index without an ability reports a status other than Ready, so callers refuse it without
    // a separate check.
    return a ? a->IsReady() : Ability::_Status::UseLimitReached;
}

void AbilityManager::SelectAbility(int idx) {
    AbilityManager* m = Live();
    Ability* a = GetAbility(idx);
    if (!m || !a) return;
    if (!a->requireTargetSelection)
        engine::log::Info("select ability that doesn't require target input");
    // The old aim must be cleared before the new one is recorded, since ClearSelect hides the
    // current ring and resets the index.
    ClearSelect();
    // An ability's own ring is used only when it hangs directly under this manager; in other cases
    // the shared copy is shown.
    m->activeTgtSelectIndicator =
        a->tgtSelectIndicator && a->tgtSelectIndicator->transform().parent() == &m->transform()
            ? a->tgtSelectIndicator
            : m->sharedIndicator_;
    pendingTgtAbilityIdx = idx;
    tgtSelectCooldown = float(m->world().time().time);
    if (engine::GameObject* ring = m->activeTgtSelectIndicator.Get()) {
        float r = a->GetAOERange();
        ring->transform().SetLocalScale({r, r, r});
        ring->SetActive(true);
        // Placing the ring at once keeps it from showing at its previous position until the next
        // Update.
        m->FollowPointer();
    }
}

void AbilityManager::ClearSelect() {
    if (AbilityManager* m = Live()) {
        if (engine::GameObject* ring = m->activeTgtSelectIndicator.Get()) ring->SetActive(false);
        m->activeTgtSelectIndicator = nullptr;
    }
    // The index is static, so it is reset even when no manager is live.
    pendingTgtAbilityIdx = -1;
}

TargetingInfo AbilityManager::OnCursorDown(engine::Vec2 pointer, int idx) {
    if (idx < 0) idx = pendingTgtAbilityIdx;
    AbilityManager* m = Live();
    Ability* a = GetAbility(idx);
    engine::Camera* camera = m ? m->world().mainCamera() : nullptr;
    if (!a || !camera) return {};
    // Terrain is always in the mask, so ground in front of a unit stops the ray. The two tests
    // below exclude one side each, so a target type that is neither Friendly nor Hostile gets both
    // unit layers.
    engine::LayerMask mask = engine::LayerBit(Kestrom::GetLayerTerrain());
    if (a->requireUnitAsTarget) {
        if (a->targetType != Ability::_TargetType::Friendly)
            mask |= engine::LayerBit(Kestrom::GetLayerCreep());
        if (a->targetType != Ability::_TargetType::Hostile)
            mask |= engine::LayerBit(Kestrom::GetLayerTower());
    }
    auto hit = m->world().physics().Raycast(camera->ScreenPointToRay(pointer), 1e9f, mask);
    if (!hit || !hit->gameObject) return {};
    TargetingInfo info;
    info.hit = true;
    info.pos = hit->point;
    if (hit->gameObject->layer() == Kestrom::GetLayerTerrain()) {
        // Ground still counts as a hit for an ability that needs a unit, but not as a valid one;
        // that lets the ring follow the pointer there.
        info.valid = !a->requireUnitAsTarget;
        return info;
    }
    Unit* unit = hit->gameObject->GetComponentInParent<Unit>();
    if (!unit) return {};  // an object on a unit layer that is no unit
    info.valid = true;
    // The position becomes the unit's own, not the point on its collider that the ray struck.
    info.pos = unit->GetPos();
    info.tgtUnit = unit;
    return info;
}

// ---- firing ----

bool AbilityManager::ActivateAbility(int idx, engine::Vec3 pos) {
    AbilityManager* m = Live();
    if (!m) return false;
    if (idx < 0) {
        // The guard covers only the aimed ability; an explicit index skips it. With aiming begun
        // at 10.0 s, a call at 10.1 s is refused and one at 10.3 s goes on.
        if (m->world().time().time - tgtSelectCooldown < kSelectGuardSeconds) return false;
        idx = pendingTgtAbilityIdx;
    }
    Ability* a = GetAbility(idx);
    if (!a) return false;
    // What became unaffordable (or otherwise not ready) while it was aimed does not fire.
    if (Ability::_Status status = a->IsReady(); status != Ability::_Status::Ready) {
        GameControl::InvalidAction(Ability::StatusMessage(status));
        return false;
    }
    engine::log::Info("_ActivateAbility");
    a->Activate(pos);
    // The aim is dropped before the event goes out, so listeners already see the manager idle.
    // This happens for an explicit index too.
    ClearSelect();
    Kestrom::OnActivateAbility(a);
    return true;
}

void AbilityManager::StartEffect(Ability& ability, engine::Vec3 pos) {
    // The routine takes its own clone by value, so replacing the list entry during the delay
    // cannot pull the ability away from it.
    StartRoutine(EffectRoutine(ability.Clone(), pos));
}

engine::Routine AbilityManager::EffectRoutine(Ability ability, engine::Vec3 pos) {
    if (ability.effectDelay > 0) co_await engine::WaitSeconds(ability.effectDelay);
    ApplyEffect(ability, pos);
    co_await engine::NextFrame();
}

void AbilityManager::CollectTargets(const Ability& ability, engine::Vec3 pos,
                                    std::vector<Unit*>& units) const {
    units.clear();
    float range = ability.GetAOERange();
    bool aimed = ability.requireTargetSelection;
    if (ability.targetType != Ability::_TargetType::Friendly) {
        // Position and range matter only for an aimed ability; without aiming, all active units of
        // the permitted sides are taken.
        if (aimed) {
            SpawnManager::GetUnitsWithinRange(pos, range, SpawnManager::TargetAll, units);
        } else {
            for (const auto& ref : SpawnManager::GetActiveUnitList())
                if (Unit* u = ref.Get()) units.push_back(u);
        }
    }
    if (ability.targetType != Ability::_TargetType::Hostile) {
        engine::Scratch<Unit*> towers;
        if (aimed)
            TowerManager::GetUnitsWithinRange(pos, range, *towers);
        else
            for (UnitTower* t : TowerManager::GetActiveTowerList()) towers->push_back(t);
        units.insert(units.end(), towers->begin(), towers->end());
    }
}

int AbilityManager::ApplyEffect(const Ability& ability, engine::Vec3 pos) {
    engine::Scratch<Unit*> targets;
    // Targets are gathered into a separate buffer first, so units destroyed by the attacks do not
    // disturb the loop.
    CollectTargets(ability, pos, *targets);
    const std::vector<Unit*>& units = *targets;
    if (units.empty()) return 0;
    AbilityAttackSource source = ability.AttackSource(world());
    int hits = 0;
    Ability* live = GetAbility(ability.instanceID);
    for (Unit* unit : units) {
        // An earlier hit in this loop may have destroyed a later target. Skipping it also ensures
        // that a unit found destroyed after ApplyAttack was still alive before it.
        if (!unit || unit->IsDestroyed()) continue;
        ability.effectOnTarget.Spawn(world(), unit->GetTargetPoint());
        unit->ApplyAttack(AttackInfo(source, unit, false));
        ++hits;
        if (unit->IsCreep() && unit->IsDestroyed())
            Kestrom::OnAbilityKill(live ? live : const_cast<Ability*>(&ability), unit);
    }
    return hits;
}

// ---- adding ----

void AbilityManager::AddAbility(int prefabID, int replacePrefabID) {
    AbilityManager* m = Live();
    if (!m) return;
    auto db = Ability_DB::Load(m->world());
    const Ability* prefab = db ? db->GetPrefab(prefabID) : nullptr;
    if (!prefab) return;
    int slot = -1;
    // A prefabID that is not in the list leaves slot at -1, so the new ability is appended
    // instead. In a list of three it then gets index 3.
    if (replacePrefabID >= 0) {
        for (size_t i = 0; i < m->abilityList.size() && slot < 0; ++i)
            if (m->abilityList[i]->prefabID == replacePrefabID) slot = int(i);
    }
    auto clone = std::make_shared<Ability>(prefab->Clone());
    clone->soundClip = m->ClipFor(*clone);
    if (slot < 0) {
        slot = int(m->abilityList.size());
        m->abilityList.push_back(std::move(clone));
    } else {
        // The aim refers to the slot by index, so it would silently pass to the new ability with
        // the old one's ring.
        if (pendingTgtAbilityIdx == slot) ClearSelect();
        m->abilityList[size_t(slot)] = std::move(clone);
    }
    // The clone was moved into the list, so its pointer has to be read back from there. Init runs
    // before the event so that listeners get an initialised ability.
    Ability* added = m->abilityList[size_t(slot)].get();
    added->Init(slot, m->gameObject());
    Kestrom::OnNewAbility(added);
}

}  // namespace game
