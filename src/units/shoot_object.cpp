/*
 * Runs a pooled shot from launch to hit. Both InitShoot overloads record the muzzle and the
 * attack, or its absence, and hand a non-null unit to Launch, which sets the aim point, start time
 * and Flying phase. Update then refreshes the aim point each frame and runs the step for the
 * shot's kind. A step calls Hit on arrival or when its time is up; Hit delivers the attack and
 * gives the object back. Because objects are reused, launch state has to be set anew for each
 * flight.
 */
#include "units/shoot_object.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/world.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"
#include "units/unit.h"

namespace game {

namespace {
constexpr int kMaxBoltPoints = 256;  // a bolt never grows past this, whatever the data says
}

// ---- engine hooks ----

void ShootObject::Awake() {
    if (type == _Type::Beam) {
        std::erase_if(lines, [](const auto& l) { return !l; });
        if (lines.empty())
            engine::log::Warning("Beam type shoot-object hasn't been assigned any LineRenderer");
    } else if (type == _Type::Lightning) {
        // Empty references must go first: the loop below dereferences each entry unchecked.
        std::erase_if(lightningRenderers, [](const auto& l) { return !l; });
        for (auto& ref : lightningRenderers) {
            // A single point draws no line, so the bolt stays hidden until DrawBolt fills in its
            // points.
            ref->SetPositionCount(1);
            ref->startWidth = ref->endWidth = lightningWidth;
        }
        if (lightningRenderers.empty())
            engine::log::Warning(
                "Lightning type shoot-object hasn't been assigned any LineRenderer");
    }
}

void ShootObject::OnEnable() {
    // Points left from an earlier flight would otherwise join the old end to the new muzzle with a
    // streak.
    for (auto& trail : trailList)
        if (engine::TrailRenderer* t = trail.Get()) t->Clear();
}

// ---- launching ----

void ShootObject::InitShoot(AttackInfo aInfo, engine::GameObject* shootP) {
    // Read before aInfo is moved from below.
    Unit* tgt = aInfo.tgtUnit.Get();
    if (!tgt) {
        ReturnToPool();
        return;
    }
    shootPoint = shootP;
    attackInfo = std::move(aInfo);
    Launch(tgt);
    if (attachToShootPoint) AttachTo(shootP);
}

void ShootObject::InitShoot(Unit* tUnit, engine::GameObject* shootP) {
    shootPoint = shootP;
    attackInfo.reset();  // nothing left from an earlier use of the pooled object
    if (!tUnit) {
        ReturnToPool();
        return;
    }
    if (attachToShootPoint) AttachTo(shootP);
    Launch(tUnit);
}

void ShootObject::AttachTo(engine::GameObject* muzzle) {
    if (muzzle) transform().SetParent(&muzzle->transform(), true);
}

// Needs a non-null unit, which both callers check, and shootPoint already set, since beams and
// lightning attach to it here.
void ShootObject::Launch(Unit* tUnit) {
    tgtUnit = tUnit;
    // Taken anew at each launch because Update shrinks it once a target is lost.
    tgtRadius = tUnit->unitRadius;
    targetPos = tUnit->GetTargetPoint();
    phase_ = _Phase::Flying;
    shootTime = world().time().time;
    switch (type) {
        case _Type::Projectile: {
            float d = engine::Vec3::Distance(GetPos(), targetPos);
            eta = speed > 0 ? d / speed : 0.f;
            // The arc fades in around falloffRange: with falloffRange 1 and elevation 2, a target
            // 0.5 away gets no arc, 1 away gets 1, and 1.5 or more gets the full 2.
            float grow = falloffRange > 0 ? (d - falloffRange / 2) / falloffRange : 1.f;
            effElevation = elevation * engine::Clamp01(grow);
            break;
        }
        case _Type::Beam:
            AttachTo(shootPoint.Get());
            break;
        case _Type::Effect:
            transform().SetPosition(targetPos);
            break;
        case _Type::Lightning:
            AttachTo(shootPoint.Get());
            zapTimer = timeOfZap;
            for (auto& l : lightningRenderers)
                if (engine::LineRenderer* line = l.Get()) line->SetPositionCount(1);
            break;
    }
    // GetPos is read after the switch, so an Effect shot plays its launch effect and sound at the
    // target.
    effectShoot.Spawn(world(), GetPos(), GetRot());
    PlaySound(shootSound, GetPos());
}

// Uses the same growth formula as Launch, so the two must change together. At distance 10 with
// elevation 2 and falloffRange 1 the arc is full, and atan(2 / 10) gives about -11.3 degrees.
float ShootObject::GetElevationAngle(engine::Vec3 sPos, engine::Vec3 tPos) const {
    if (type != _Type::Projectile) return 0;
    float d = engine::Vec3::Distance(sPos, tPos);
    if (d < engine::kEpsilon) return 0;
    float grow = falloffRange > 0 ? (d - falloffRange / 2) / falloffRange : 1.f;
    return -std::atan(elevation * engine::Clamp01(grow) / d) * engine::kRad2Deg;
}

// ---- flight ----

engine::Vec3 ShootObject::SurfacePoint() const {
    // The point on the target's sphere that faces the shot: for a target at the origin with radius
    // 1 and a shot at (5, 0, 0), this is (1, 0, 0).
    return targetPos + (GetPos() - targetPos).Normalized() * tgtRadius;
}

void ShootObject::Update() {
    if (phase_ != _Phase::Flying) return;
    Unit* tgt = tgtUnit.Get();
    // The reference can still yield a unit that already counts as destroyed. Dropping it here also
    // keeps Hit from applying the attack to it.
    if (tgt && tgt->IsDestroyed()) {
        tgtUnit = nullptr;  // fly on to the last known point
        tgt = nullptr;
    }
    // Without a target, targetPos keeps its last value and the small radius makes a projectile fly
    // almost to that point instead of stopping at the lost unit's edge.
    if (tgt)
        targetPos = tgt->GetTargetPoint();
    else
        tgtRadius = 0.1f;

    const double now = world().time().time;
    const float dt = world().time().deltaTime;
    switch (type) {
        case _Type::Projectile:
            StepProjectile(now, dt);
            break;
        case _Type::Beam:
            StepBeam(now);
            break;
        case _Type::Effect:
            if (now - shootTime > effectDuration) Hit(SurfacePoint());
            break;
        case _Type::Lightning:
            StepLightning(dt);
            break;
    }
}

void ShootObject::StepProjectile(double now, float dt) {
    // The elapsed share of the flight lowers the aim point: with eta 2 and effElevation 2, after
    // 0.5 s t is 0.25 and the aim is 1.5 above the target. eta isn't recomputed when the target
    // moves; past it the shot heads straight for the target.
    float t = eta > 0 ? std::min(float(now - shootTime) / eta, 1.f) : 1.f;
    offsetPos = {0, (1 - t) * effElevation, 0};
    engine::Vec3 aimPoint = targetPos + offsetPos;
    engine::Transform& tr = transform();
    // Looking at a point that coincides with the shot would give no usable direction.
    if ((aimPoint - tr.position()).SqrLength() > engine::kEpsilon) tr.LookAt(aimPoint);
    float dist = engine::Vec3::Distance(tr.position(), aimPoint);
    if (dist <= tgtRadius) {
        Hit(tr.position());
        return;
    }
    // Capping the step at dist prevents overshooting; arrival is then noticed by the distance test
    // of a later update.
    tr.SetPosition(engine::Vec3::MoveTowards(tr.position(), aimPoint, std::min(dt * speed, dist)));
}

void ShootObject::StepBeam(double now) {
    float remaining = engine::Clamp(beamDuration - float(now - shootTime), 0.f, beamDuration);
    engine::Vec3 surface = SurfacePoint();
    if (remaining <= 0) {
        Hit(surface);
        return;
    }
    linePos = {GetPos(), surface};
    for (auto& l : lines) {
        engine::LineRenderer* line = l.Get();
        if (!line) continue;
        line->positions = linePos;
        // The beam thins as it ages: with startWidth 0.25 and 0.3 of 0.5 s left, the width is
        // 0.15. A zero beamDuration never reaches this division, as remaining is then 0 and the
        // step has returned.
        line->widthMultiplier = startWidth * remaining / beamDuration;
    }
}

void ShootObject::StepLightning(float dt) {
    engine::Vec3 end = SurfacePoint();
    if (zapTimer > 0) {
        for (auto& l : lightningRenderers)
            if (engine::LineRenderer* line = l.Get()) DrawBolt(*line, end);
        // One bolt's time runs once a frame, however many lines draw it.
        zapTimer -= dt;
        if (zapTimer <= 0) Hit(end);
        return;
    }
    for (auto& l : lightningRenderers)
        if (engine::LineRenderer* line = l.Get()) line->SetPositionCount(1);
}

// Builds the whole bolt from scratch on each call, so its shape changes every frame while the zap
// lasts.
void ShootObject::DrawBolt(engine::LineRenderer& line, engine::Vec3 end) {
    engine::Random& random = world().random();
    std::vector<engine::Vec3> points{GetPos()};
    // The 0.01 floor keeps each segment from having zero length, and longest is never below
    // shortest, so the random range stays ordered.
    const float shortest = std::max(arcLength * arcVariation, 0.01f);
    const float longest = std::max(arcLength, shortest);
    while (engine::Vec3::Distance(points.back(), end) > maxLgtDist &&
           int(points.size()) < kMaxBoltPoints) {
        // Aiming again from the last point keeps the jitter from adding up into a lasting drift
        // away from the end.
        engine::Vec3 dir = (end - points.back()).Normalized();
        dir.x += random.Range(-randomRange, randomRange) * lightningInaccuracy;
        dir.y += random.Range(-randomRange, randomRange) * lightningInaccuracy;
        dir.z += random.Range(-randomRange, randomRange) * lightningInaccuracy;
        dir = dir.Normalized();
        points.push_back(points.back() + dir * random.Range(shortest, longest));
    }
    // Closes the last gap, so the bolt touches the target however the random steps fell.
    points.push_back(end);
    line.positions = std::move(points);
}

void ShootObject::Hit(engine::Vec3 hitPos) {
    if (phase_ != _Phase::Flying) return;
    // Set before anything else runs, so a nested call to Hit returns at once.
    phase_ = _Phase::Done;
    effectHit.Spawn(world(), hitPos);
    PlaySound(hitSound, hitPos);
    // A moved-from optional still holds a value, so the reset is needed to leave the pooled object
    // without an attack.
    std::optional<AttackInfo> attack = std::move(attackInfo);
    attackInfo.reset();
    Unit* tgt = tgtUnit.Get();
    if (attack && tgt && !tgt->IsDestroyed()) tgt->ApplyAttack(std::move(*attack));
    ReturnToPool();
}

// Clears the target, so Hit must fetch it and apply the attack first. An object already being
// destroyed is not given to the pool, which could otherwise hand it out again.
void ShootObject::ReturnToPool() {
    tgtUnit = nullptr;
    if (gameObject().IsBeingDestroyed()) return;
    ObjectPoolManager::Unspawn(&gameObject());
}

// Launch state such as shootTime, targetPos, attackInfo and phase_ is left out. Loaded values of
// eta, effElevation and zapTimer last only until a launch of the kind that uses them.
void ShootObject::Fields(engine::FieldVisitor& v) {
    v("shotType", type);  // "type" names the component itself in data files
    v("speed", speed);
    v("elevation", elevation);
    v("falloffRange", falloffRange);
    v("eta", eta);
    v("effElevation", effElevation);
    v("offsetPos", offsetPos);
    v("trailList", trailList);
    v("lightningRenderers", lightningRenderers);
    v("arcLength", arcLength);
    v("arcVariation", arcVariation);
    v("lightningInaccuracy", lightningInaccuracy);
    v("timeOfZap", timeOfZap);
    v("zapTimer", zapTimer);
    v("randomRange", randomRange);
    v("lightningWidth", lightningWidth);
    v("maxLgtDist", maxLgtDist);
    v("lines", lines);
    v("beamDuration", beamDuration);
    v("startWidth", startWidth);
    v("linePos", linePos);
    v("tgtPos", tgtPos);
    v("effectDuration", effectDuration);
    v("attachToShootPoint", attachToShootPoint);
    v("aimCooldown", aimCooldown);
    v("effectShoot", effectShoot);
    v("effectHit", effectHit);
    v("shootSound", shootSound);
    v("hitSound", hitSound);
}

}  // namespace game
