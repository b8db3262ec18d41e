#pragma once
// Physics queries against sphere and box colliders on layers, and the pointer events that
// colliders under the pointer receive.
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class World;
class Collider;

// Layer masks: bit n stands for layer n.
using LayerMask = unsigned;
inline constexpr LayerMask kAllLayers = ~0u;
inline constexpr LayerMask LayerBit(int layer) { return 1u << layer; }

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
};

// Base of SphereCollider and BoxCollider. Only active, enabled colliders are queried.
class Collider : public Component {
public:
    Vec3 center;  // local offset
    bool isTrigger = false;
    void Fields(FieldVisitor& v) override { v("center", center); v("isTrigger", isTrigger); }
    void OnEnable() override;
    void OnDisable() override;
    // Nearest intersection of the ray within maxDistance.
    virtual std::optional<RaycastHit> IntersectRay(const Ray& ray, float maxDistance) const = 0;
    virtual bool OverlapsSphere(Vec3 center, float radius) const = 0;
    virtual Vec3 ClosestPoint(Vec3 point) const = 0;
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    void Fields(FieldVisitor& v) override { Collider::Fields(v); v("radius", radius); }
    std::optional<RaycastHit> IntersectRay(const Ray& ray, float maxDistance) const override;
    bool OverlapsSphere(Vec3 center, float radius) const override;
    Vec3 ClosestPoint(Vec3 point) const override;
};

// An oriented box (the object's rotation), size in local units scaled by the object's scale.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vec3 size = Vec3::One();
    void Fields(FieldVisitor& v) override { Collider::Fields(v); v("size", size); }
    std::optional<RaycastHit> IntersectRay(const Ray& ray, float maxDistance) const override;
    bool OverlapsSphere(Vec3 center, float radius) const override;
    Vec3 ClosestPoint(Vec3 point) const override;
};

// Implemented by components that want pointer events of the collider on their object.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerDrag() {}
};

class Physics {
public:
    explicit Physics(World& world) : world_(world) {}

    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e9f,
                                      LayerMask mask = kAllLayers) const;
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e9f,
                                       LayerMask mask = kAllLayers) const;
    // True when something lies on the segment from `from` to `to`.
    bool Linecast(Vec3 from, Vec3 to, LayerMask mask = kAllLayers, RaycastHit* hit = nullptr) const;
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers) const;

    // Delivers enter/exit/down/up/drag to PointerHandlers on the collider under the pointer,
    // through the main camera. Called by the World once a frame unless the interface took
    // the pointer.
    void RoutePointer();
    // Forgets the pointer state (e.g. when the interface took the pointer).
    void ResetPointer();

    void Register(Collider* c);
    void Unregister(Collider* c);

private:
    World& world_;
    std::vector<Collider*> colliders_;  // in registration order
    Ref<Collider> hovered_;
    Ref<Collider> pressed_;
};

}  // namespace engine
