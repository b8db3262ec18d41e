// Attacking: the attack step, the volley over the muzzles, and turning turret and barrel.
#include <algorithm>

#include "platform/world.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"
#include "units/shoot_object.h"
#include "units/unit.h"

namespace game {

// ---- attacking ----

void Unit::Attack() {
    // An attack goes ahead only when the cooldown has run out, a target is held and the turret is
    // aimed. The early returns below leave the cooldown unspent, so the next call tries again.
    if (cooldown > 0) return;
    // targetReset limits this to one rescan per attack. While the turret is still turning towards
    // the new target, later calls keep that target instead of dropping it again.
    if (resetTargetOnAttack && !targetReset) {
        targetReset = true;
        ClearTarget();
        ScanForTarget();
    }
    if (!aimed) return;  // the cooldown waits at or below 0 until the turret is aimed
    if (!HasTarget()) {
        AnimPlayIdle();
        return;
    }
    targetReset = false;
    // Started before the shots, so the animation delay and muzzle spacing inside Shoot don't
    // lengthen the attack interval.
    cooldown = GetCooldown();

    if (IsTurret()) {
        // Copy: a roll may change the list (a target destroyed and pruned later is fine).
        std::vector<engine::Ref<Unit>> targets = attackTargetList;
        // Each target gets its own Shoot routine, and each routine fires all muzzles: 3 targets
        // and 2 muzzles make up to 6 shots.
        for (auto& t : targets)
            if (Unit* u = t.Get()) StartRoutine(Shoot(AttackInfo(this, u, 0, true)));
    } else if (IsMainTower()) {
        Unit* picked = mainTowerTarget.Get();
        // The picked target is struck only while it is still in the target list.
        bool listed = picked && std::any_of(attackTargetList.begin(), attackTargetList.end(),
                                            [picked](const auto& t) { return t.Get() == picked; });
        if (listed) StartRoutine(Shoot(AttackInfo(this, picked, 0, true)));
    }
    // Counted once per attack, however many targets or muzzles took part.
    CreepAttackCount();
}

// Fires one volley at one target. aInfo is taken by value because the routine outlives the call
// that started it. Only the last muzzle passes on the full attack info, the earlier ones just the
// target: with 3 muzzles and a spacing of 0.1, shots leave at 0, 0.1 and 0.2 seconds after the
// delay, and the third carries aInfo.
engine::Routine Unit::Shoot(AttackInfo aInfo) {
    float delay = AnimPlayAttack();
    if (delay > 0) co_await engine::WaitSeconds(delay);

    // A unit that strikes directly also needs an entry here, because the strike happens in the
    // last pass of the loop. That entry may be an empty reference.
    const size_t count = shootPoint.size();
    for (size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        // Muzzle, projectile and target are looked up again in each pass, since any of them may
        // have gone during the waits.
        engine::GameObject* muzzle = shootPoint[i].Get();
        ShootObject* tmpl = shootObject.Get();
        if (muzzle && tmpl) {
            ObjectPoolManager::Init(world());
            engine::GameObject* obj =
                ObjectPoolManager::Spawn(&tmpl->gameObject(), muzzle->transform().position(),
                                         engine::Quat::Identity(), -1.f);
            if (ShootObject* shot = obj ? obj->GetComponent<ShootObject>() : nullptr) {
                aimCD = shot->aimCooldown;
                if (last)
                    shot->InitShoot(aInfo, muzzle);
                else
                    shot->InitShoot(aInfo.tgtUnit.Get(), muzzle);
            }
        } else if (last && !tmpl) {
            // A unit without a projectile strikes directly.
            if (Unit* tgt = aInfo.tgtUnit.Get()) tgt->ApplyAttack(aInfo);
        }
        if (!last) co_await engine::WaitSeconds(shootPointSpacing);
    }
}

// ---- aiming ----

void Unit::SetAim(bool flag) {
    // A unit that snaps, or has no turret to turn, counts as aimed whatever the flag says, so
    // Attack never waits for it.
    aimed = snapAiming || flag || !turretPivot;
}

void Unit::Aim() {
    Unit* target = GetTarget();
    if (!target) {
        SetAim(false);
        return;
    }
    engine::GameObject* turret = turretPivot.Get();
    if (!turret) {
        SetAim(true);
        return;
    }
    // Tells ResetAimRoutine that there is a rotation to undo.
    turretShifted = true;
    const engine::Vec3 tPos = target->GetTargetPoint();
    float angle = 0;
    if (ShootObject* shot = shootObject.Get()) {
        engine::GameObject* muzzle = shootPoint.empty() ? nullptr : shootPoint.front().Get();
        engine::Vec3 from = muzzle ? muzzle->transform().position() : GetPos();
        angle = shot->GetElevationAngle(from, tPos);
    }
    const float dt = world().time().deltaTime;
    engine::GameObject* barrel = barrelPivot.Get();

    engine::Transform& tt = turret->transform();
    engine::Vec3 flat = (tPos - tt.position()).Flat();
    // The turret turns only around the vertical, so height is dropped. With the target straight
    // above or below, no direction is left and the current rotation is kept.
    engine::Quat wanted =
        flat.SqrLength() > engine::kEpsilon ? engine::Quat::LookRotation(flat) : tt.rotation();
    // With a barrel the elevation goes to the barrel further down. Only a turret without one tilts
    // itself.
    if (angle != 0 && aimInXAxis && !barrel) wanted = wanted * engine::Quat::Euler(angle, 0, 0);
    if (snapAiming) {
        tt.SetRotation(wanted);
    } else {
        // Turns by a share of the remaining angle. With aimSpeed 10 and dt 0.02 the share is 0.2:
        // 20 degrees off becomes 16, not yet aimed, while 6 becomes 4.8 and passes the 5 degree
        // test.
        tt.SetRotation(engine::Quat::Slerp(tt.rotation(), wanted, aimSpeed * dt));
        SetAim(engine::Quat::Angle(tt.rotation(), wanted) < 5.f);
    }

    if (!aimInXAxis || !barrel) return;
    engine::Transform& bt = barrel->transform();
    // The barrel follows the full direction, height included, at twice the turret's rate. Its own
    // error has no part in aimed.
    engine::Vec3 look = tPos - bt.position();
    if (look.SqrLength() < engine::kEpsilon) return;
    engine::Quat bWanted = engine::Quat::LookRotation(look);
    if (angle != 0) bWanted = bWanted * engine::Quat::Euler(angle, 0, 0);
    if (snapAiming)
        bt.SetRotation(bWanted);
    else
        bt.SetRotation(engine::Quat::Slerp(bt.rotation(), bWanted, aimSpeed * dt * 2));
}

void Unit::ResetAim() {
    StartRoutine(ResetAimRoutine());
}

engine::Routine Unit::ResetAimRoutine() {
    // Clearing turretShifted first means a second ResetAim ends here until Aim has moved the
    // turret again.
    if (!turretShifted || !turretPivot) co_return;
    turretShifted = false;
    resetingAim = true;
    // A new target ends the return at once, leaving the rotation for Aim to take over.
    while (!HasTarget()) {
        const float dt = world().time().deltaTime;
        bool turretBack = true;
        engine::GameObject* turret = turretPivot.Get();
        // When the pivot is the unit's own object it is left alone and counts as back, since
        // turning it would turn the whole unit.
        if (turret && turret != &gameObject()) {
            engine::Transform& t = turret->transform();
            t.SetLocalRotation(
                engine::Quat::Slerp(t.localRotation(), turretDefaultRot, aimSpeed * dt * 0.5f));
            turretBack = engine::Quat::Angle(t.localRotation(), turretDefaultRot) < 1.f;
        }
        bool barrelBack = true;
        // The barrel returns at half the turret's rate. The routine goes on until both are within
        // 1 degree of their default rotation, and a missing part counts as back.
        if (engine::GameObject* barrel = barrelPivot.Get()) {
            engine::Transform& b = barrel->transform();
            b.SetLocalRotation(
                engine::Quat::Slerp(b.localRotation(), barrelDefaultRot, aimSpeed * dt * 0.25f));
            barrelBack = engine::Quat::Angle(b.localRotation(), barrelDefaultRot) < 1.f;
        }
        if (turretBack && barrelBack) break;
        co_await engine::NextFrame();
    }
    resetingAim = false;
}

}  // namespace game
