// What a creep does each step besides walking: the turret creep's stops to attack, and the area,
// support and spawner functions.
#include <algorithm>
#include <limits>

#include "battle/game_control.h"
#include "platform/scratch.h"
#include "platform/world.h"
#include "units/combat_seams.h"
#include "units/unit_creep.h"
#include "units/unit_grid.h"

namespace game {

// ---- per step ----

void UnitCreep::FixedUpdate() {
    if (phase_ != _Phase::Walking) return;
    const float dt = stepWorld_->time().deltaTime;
    UnitStep(dt);
    // UnitStep may have ended the walk or destroyed the creep, so both are tested again before it
    // moves.
    if (phase_ != _Phase::Walking || IsDestroyed()) return;
    if (!IsStunned()) {
        Move(dt);
        // Comes after Move so that the grid files the creep under its new position.
        if (UnitGrid* grid = CombatSeams::Get().creepGrid) grid->Move(rangeGridIndex, GetPos());
    }
    if (!(ticks() & engine::kTickUpdate)) TurnToTarget(dt);  // snapping: facing follows the step
    lastAttackTime -= dt;
    stopToAttackCD -= dt;
    // Move can end the walk through ReachDestination, and a creep that is done must not go on to
    // aim or pulse.
    if (phase_ != _Phase::Walking || IsDestroyed()) return;
    if (isTurret) StepTurret();
    CreepFunctions();
}

void UnitCreep::Update() {
    if (phase_ != _Phase::Walking) return;
    Unit::Update();
    // Turns by the frame's time step; FixedUpdate leaves the turning out when kTickUpdate is set.
    TurnToTarget(world().time().deltaTime);
}

void UnitCreep::StepTurret() {
    if (!stopToAttack) {
        if (!HasTarget() && !resetingAim) ResetAim();
        return;
    }
    if (HasTarget() && !CreepIsOnAttackCD()) {
        speedMultiplier = 0;  // stands while it attacks
        return;
    }
    if (world().time().time - double(lastAttackTime) < 0.5) {
        speedMultiplier = 0;
        return;
    }
    speedMultiplier = 1;
    if (!HasTarget() && !resetingAim) ResetAim();
}

void UnitCreep::CreepAttackCount() {
    lastAttackTime = float(world().time().time);
    attackLimitPerStopCounter += 1;
    // With a limit of 3, the third attack drops the target, restarts the count and begins the
    // cooldown; without a target StepTurret can get past its attacking branch and walk on. A limit
    // below 1 means no limit.
    if (attackLimitPerStop >= 1 && attackLimitPerStopCounter >= attackLimitPerStop) {
        ClearTarget();
        attackLimitPerStopCounter = 0;
        stopToAttackCD = stopToAttackCooldown;
    }
}

// ---- creep functions ----

void UnitCreep::CreepFunctions() {
    if (!(isAOE || isSupport || isSpawner)) return;
    // One cooldown gates all three functions and is tested once, before the first of them can set
    // it again.
    if (!GameControl::HasGameStarted() || IsStunned() || cooldown > 0) return;
    if (isAOE) PulseAOE();
    if (isSupport) SupportStep();
    if (isSpawner) SpawnerStep();
}

void UnitCreep::PulseAOE() {
    engine::Scratch<Unit*> towers;
    TowersWithinRange(*this, GetAttackRange_AOE(), *towers);
    if (towers->empty()) {
        // With no tower in range the full cooldown is not spent: a short wait lets the pulse catch
        // a tower soon after it comes within reach.
        cooldown = 0.1f;
        return;
    }
    cooldown = GetCooldown();
    for (Unit* tower : *towers)
        if (tower) tower->ApplyAttack(AttackInfo(this, tower, 1, true));
}

void UnitCreep::SupportStep() {
    const float range = GetAttackRange_Support();
    const engine::Vec3 pos = GetPos();
    std::vector<engine::Ref<UnitCreep>> keep;
    std::vector<UnitCreep*> dropped;
    for (auto& ref : supportTgtList) {
        UnitCreep* t = ref.Get();
        // A target that no longer exists leaves the list here, with no buff to clear.
        if (!t) continue;
        bool gone = t->GetPhase() != _Phase::Walking;
        if (gone || engine::Vec3::Distance(t->GetPos(), pos) > range)
            dropped.push_back(t);
        else
            keep.push_back(ref);
    }
    // The list is replaced before any buff is cleared, so nothing ClearBuffOnTarget does to it can
    // disturb the loop above.
    supportTgtList = std::move(keep);
    for (UnitCreep* t : dropped) ClearBuffOnTarget(*t);

    engine::Scratch<Unit*> around;  // every creep, whatever it walks or flies on
    CreepsWithinRange(*this, range, 0, *around);
    for (Unit* u : *around) {
        UnitCreep* c = u ? u->GetCreep() : nullptr;
        if (!c || c == this || c->IsSupport() || c->GetPhase() != _Phase::Walking) continue;
        // Without this test a creep that stays in range would get the effects again at each scan.
        bool listed = std::any_of(supportTgtList.begin(), supportTgtList.end(),
                                  [&](const auto& r) { return r.Get() == c; });
        if (listed) continue;
        for (Effect& eff : GetEffectOnHit_Support()) {
            // An infinite duration does not count down to an end, so the buff has to be taken off
            // by ClearBuffOnTarget once the creep leaves the range.
            eff.duration = std::numeric_limits<float>::infinity();
            c->ApplyEffect(std::move(eff));
        }
        // The link is kept on both sides, source on the target and target on the source; change
        // them together.
        c->supportSrcList.emplace_back(this);
        supportTgtList.emplace_back(c);
    }
    cooldown = 0.1f;
}

void UnitCreep::SpawnerStep() {
    UnitCreep* minion = spawnerPrefab.Get();
    // Returns without touching the cooldown, so a spawner with nothing to spawn is simply tested
    // again next step.
    if (spawnerCount < 1 || !minion) return;
    SpawnSubCreeps(*minion, spawnerCount, spawnerOverride);
    cooldown = GetCooldown();
}

void UnitCreep::SpawnSubCreeps(UnitCreep& prefab, int count, const SubUnitOverride& over) {
    // The overrides are worked out once from the parent, so the whole batch gets the same values.
    // SpawnSubCreep receives a pointer into the local orRsc, or null when there is no resource
    // override.
    const float orHP = over.GetHP(*this);
    const float orSH = over.GetSH(*this);
    const float orSpd = over.GetSpd(*this);
    const int orExp = over.GetExp(*this);
    std::optional<std::vector<int>> orRsc = over.GetRsc(*this, nullptr);
    for (int i = 0; i < count; ++i)
        SpawnSubCreep(prefab, orHP, orSH, orSpd, orExp, orRsc ? &*orRsc : nullptr);
}

}  // namespace game
