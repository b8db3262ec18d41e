#pragma once
// ShootObject: the pooled object that carries an attack from a muzzle to its target. One
// component serves four kinds: a projectile on a sinking arc, a beam, an effect shown at the
// target, and a lightning bolt. Whatever the kind, the attack is delivered once, at the hit,
// and the object goes back to its pool.
//
// Phases: Ready (in the pool or never launched) -> Flying (InitShoot) -> Done (Hit). Only a
// Flying object updates; Hit acts only on a Flying object, so a shot lands at most once.
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/gameobject.h"
#include "platform/render/line_renderer.h"
#include "units/attack_info.h"
#include "units/combat_records.h"

namespace game {

class Unit;

class ShootObject : public engine::ComponentOf<ShootObject> {
public:
    enum class _Type { Projectile = 0, Beam = 1, Effect = 2, Lightning = 3 };
    enum class _Phase { Ready, Flying, Done };

    ShootObject() { SetTicks(engine::kTickUpdate); }

    // ---- launching ----
    // Launch carrying an attack; with no target the object goes straight back to the pool.
    void InitShoot(AttackInfo aInfo, engine::GameObject* shootP);
    // Launch at a unit without an attack (it only shows).
    void InitShoot(Unit* tUnit, engine::GameObject* shootP);
    // The launch pitch (degrees, negative is up) a turret adds for this projectile.
    float GetElevationAngle(engine::Vec3 sPos, engine::Vec3 tPos) const;

    // ---- flight ----
    void Hit(engine::Vec3 hitPos);
    engine::Vec3 GetPos() const { return transform().position(); }
    engine::Quat GetRot() const { return transform().rotation(); }
    _Phase phase() const { return phase_; }
    bool shot() const { return phase_ != _Phase::Ready; }
    bool hit() const { return phase_ == _Phase::Done; }
    Unit* target() const { return tgtUnit.Get(); }

    // ---- engine hooks ----
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    // ---- state ----
    _Type type = _Type::Projectile;
    float speed = 10;        // units per second
    float elevation = 2;     // highest arc
    float falloffRange = 1;  // distance over which the arc grows
    float eta = 1;           // flight time, set at launch
    float effElevation = 1;  // arc of this flight, set at launch
    engine::Vec3 offsetPos;  // current arc offset
    std::vector<engine::Ref<engine::TrailRenderer>> trailList;
    std::vector<engine::Ref<engine::LineRenderer>> lightningRenderers;
    float arcLength = 0.5f;  // longest bolt segment
    float arcVariation = 1;  // shortest segment as a fraction of arcLength
    float lightningInaccuracy = 0.5f;
    float timeOfZap = 0.25f;  // seconds
    float zapTimer = 0;
    float randomRange = 1.5f;
    float lightningWidth = 0.15f;
    float maxLgtDist = 1.5f;
    std::vector<engine::Ref<engine::LineRenderer>> lines;  // beam lines
    float beamDuration = 0.5f;                             // seconds
    float startWidth = 0.25f;
    std::vector<engine::Vec3> linePos{2};  // beam end points
    engine::Vec3 tgtPos;
    float effectDuration = 0.5f;  // seconds
    bool attachToShootPoint = false;
    float aimCooldown = 0;  // seconds the firing unit pauses its aiming
    VisualObject effectShoot, effectHit;
    std::string shootSound, hitSound;  // clip paths; empty: silent
    engine::Ref<Unit> tgtUnit;         // cleared when it is destroyed
    float tgtRadius = 0;
    engine::Vec3 targetPos;
    std::optional<AttackInfo> attackInfo;  // none for a show-only launch
    double shootTime = 0;                  // game time of the launch
    engine::Ref<engine::GameObject> shootPoint;

private:
    void Launch(Unit* tUnit);
    void AttachTo(engine::GameObject* muzzle);
    void ReturnToPool();
    engine::Vec3 SurfacePoint() const;
    void StepProjectile(double now, float dt);
    void StepBeam(double now);
    void StepLightning(float dt);
    void DrawBolt(engine::LineRenderer& line, engine::Vec3 end);

    _Phase phase_ = _Phase::Ready;
};

}  // namespace game

template <>
struct engine::EnumNames<game::ShootObject::_Type> {
    static constexpr std::string_view names[] = {"Projectile", "Beam", "Effect", "Lightning"};
};
