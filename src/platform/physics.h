#pragma once
// Physics queries against sphere and box colliders on layers, and the pointer events that
// colliders under the pointer receive.
//
// A collider takes part while it is enabled, its object is active and neither is being
// destroyed; its object's layer decides which masks see it. Triggers are found like solid
// colliders. A ray that starts inside a collider does not hit that collider.
#include <optional>
#include <vector>

#include "platform/collider_grid.h"
#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Camera;
struct Pointer;
class Collider;

// Layer masks: bit n stands for layer n.
using LayerMask = unsigned;
inline constexpr LayerMask kAllLayers = ~0u;
inline constexpr LayerMask LayerBit(int layer) {
    return 1u << layer;
}

struct RaycastHit {
    Vec3 point;
    Vec3 normal;         // outward surface normal at the point, unit length
    float distance = 0;  // from the ray origin
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
};

// Base of SphereCollider and BoxCollider. Only active, enabled colliders are queried.
// The shape (center, radius, size) is read when the collider is enabled and whenever its object
// moves; a shape changed on an enabled collider takes effect after ShapeChanged.
class Collider : public Component {
public:
    Vec3 center;  // local offset
    bool isTrigger = false;
    void Fields(FieldVisitor& v) override {
        v("center", center);
        v("isTrigger", isTrigger);
        ShapeChanged();  // the visitor may have written the shape
    }
    // Files the collider again with its present shape.
    void ShapeChanged();
    void OnEnable() override;
    void OnDisable() override;
    // Nearest intersection of the ray within maxDistance.
    virtual std::optional<RaycastHit> IntersectRay(const Ray& ray, float maxDistance) const = 0;
    // True when the sphere touches or overlaps the collider.
    virtual bool OverlapsSphere(Vec3 center, float radius) const = 0;
    // The point of the collider nearest to `point` (the point itself when inside).
    virtual Vec3 ClosestPoint(Vec3 point) const = 0;
    // The world-space box around the collider, axis aligned.
    virtual Aabb WorldBounds() const = 0;
    // The centre in world space.
    Vec3 worldCenter() const;
    // True when queries with this mask see the collider now.
    bool IsQueryable(LayerMask mask) const;

private:
    friend class Physics;
    // Its place in the physics list while registered; a copy carries a stale value, which the
    // list tells apart because that place holds another collider.
    size_t physicsSlot_ = 0;
};

// A sphere scaled by the largest component of its object's lossy scale.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    void Fields(FieldVisitor& v) override {
        Collider::Fields(v);
        v("radius", radius, AtLeast(0));
    }
    std::optional<RaycastHit> IntersectRay(const Ray& ray, float maxDistance) const override;
    bool OverlapsSphere(Vec3 center, float radius) const override;
    Vec3 ClosestPoint(Vec3 point) const override;
    Aabb WorldBounds() const override;
    float worldRadius() const;
};

// An oriented box (the object's rotation), size in local units scaled by the object's scale.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vec3 size = Vec3::One();
    void Fields(FieldVisitor& v) override {
        Collider::Fields(v);
        v("size", size, AtLeast(0));
    }
    std::optional<RaycastHit> IntersectRay(const Ray& ray, float maxDistance) const override;
    bool OverlapsSphere(Vec3 center, float radius) const override;
    Vec3 ClosestPoint(Vec3 point) const override;
    Aabb WorldBounds() const override;
    Vec3 worldHalfExtents() const;
};

// Implemented by components that want pointer events of the collider on their object.
// Enter, down and drag reach enabled components; exit and up reach every live one, so a
// handler can always undo what enter or down began.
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
    Physics() = default;

    // ---- queries ----
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e9f,
                                      LayerMask mask = kAllLayers) const;
    // Every hit, nearest first (equal distances in registration order).
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e9f,
                                       LayerMask mask = kAllLayers) const;
    // True when something lies on the segment from `from` to `to`.
    bool Linecast(Vec3 from, Vec3 to, LayerMask mask = kAllLayers, RaycastHit* hit = nullptr) const;
    // Colliders touching the sphere, in registration order.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                         LayerMask mask = kAllLayers) const;

    // ---- pointer ----
    // Delivers enter/exit/down/up/drag to PointerHandlers on the collider under the pointer,
    // seen through the camera (none: nothing is under it). Called by the World once a frame,
    // with the frame's pointer and main camera, unless the interface took the pointer. Per frame:
    // exit, enter, down, drag (frames after the press while held), up (to the collider pressed,
    // wherever the pointer is).
    void RoutePointer(const Pointer& pointer, const Camera* camera);
    // Forgets the pointer state (e.g. when the interface took the pointer): the hovered
    // collider gets its exit and the pressed one its up.
    void ResetPointer();
    // Layers the pointer ray sees.
    void SetPointerMask(LayerMask mask) { pointerMask_ = mask; }
    Collider* hovered() const { return hovered_.Get(); }

    // ---- registration (by Collider::OnEnable/OnDisable) ----
    // Both take constant time: leaving clears the collider's place, and the list is closed up
    // (keeping the order) once it is more than half gaps.
    void Register(Collider* c);
    void Unregister(Collider* c);
    // The object's layer changed: its registered colliders are seen by other masks now.
    void LayerChanged(const GameObject& object);
    // The pose of an object changed after its colliders were filed (from its Transform, with
    // the watch value the physics gave it: a place, or kSeveralColliders).
    void PoseChanged(const GameObject& object, int watch);
    // The collider's shape changed: it is filed again before the next query.
    void ShapeChanged(const Collider& c);
    size_t colliderCount() const { return colliders_.size() - gaps_; }
    const ColliderGrid& grid() const { return grid_; }
    static constexpr int kSeveralColliders = -2;

private:
    Collider* ColliderUnderPointer(Vec2 screen, const Camera* camera) const;
    bool Holds(const Collider* c) const;
    void CloseGaps();
    void MarkDirty(size_t slot) const;
    // Files the colliders that moved or changed since the last query.
    void Refresh() const;
    // Calls visit(slot) for the places of colliders that may meet the ray.
    template <class Visit, class Done>
    void RayCandidates(const Ray& ray, float maxDistance, Visit&& visit, Done&& done) const;

    std::vector<Ref<Collider>> colliders_;  // in registration order, with gaps
    // Beside each place: the layer bit of its collider (0 for a gap), so that a query skips
    // colliders its mask does not see without touching them.
    std::vector<LayerMask> layerBits_;
    size_t gaps_ = 0;  // cleared places in colliders_
    // Beside each place: a collider whose object holds another one (its pose change names no
    // single place), and a collider waiting in dirty_ to be filed again.
    std::vector<char> shared_;
    mutable std::vector<char> dirtyFlag_;
    mutable std::vector<int> dirty_;
    mutable ColliderGrid grid_;  // world boxes by place
    Ref<Collider> hovered_;      // under the pointer last frame
    Ref<Collider> pressed_;      // took the press still held
    LayerMask pointerMask_ = kAllLayers;
};

}  // namespace engine
