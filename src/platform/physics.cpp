/*
 * Answers ray and sphere queries against registered colliders and turns the collider under the
 * pointer into events. A collider keeps a place in parallel lists, and a grid holds its world box
 * under that same place number. Moves and shape changes merely mark the place; the next query
 * calls Refresh, which files marked boxes again before the grid proposes candidates for the exact
 * shape tests. Pointer routing builds on Raycast and remembers the hovered and pressed colliders
 * between frames as Refs, since handlers may destroy them.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"

namespace engine {
namespace {

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float Axis(Vec3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
Vec3 UnitAxis(int i, float sign) {
    return {i == 0 ? sign : 0.f, i == 1 ? sign : 0.f, i == 2 ? sign : 0.f};
}

RaycastHit MakeHit(const Collider& c, Vec3 point, Vec3 normal, float distance) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(&c);
    hit.gameObject = &c.gameObject();
    return hit;
}

// Entry distance of a ray (in the box's own frame) into a box centred at the origin.
struct SlabResult {
    float enter = 0;
    int axis = -1;  // -1: the ray misses or starts inside
    float sign = 0;
};

// Cuts the ray against the three pairs of faces and keeps the latest entry and the earliest exit.
// From (-3,0,0) along +x into half extents of 1, x gives entry 2 and exit 4, y and z are parallel
// and inside, so the result is enter 2, axis 0, sign -1.
SlabResult IntersectSlabs(Vec3 origin, Vec3 dir, Vec3 half) {
    float enter = -1e30f, exit = 1e30f;
    SlabResult r;
    for (int i = 0; i < 3; ++i) {
        float o = Axis(origin, i), d = Axis(dir, i), h = Axis(half, i);
        if (std::fabs(d) < kEpsilon) {
            // A ray parallel to these faces either stays between them for its whole length or
            // misses the box; dividing by d is avoided both ways.
            if (o < -h || o > h) return {};
            continue;
        }
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            r.axis = i;
            // A ray moving in the positive direction enters through the negative face, so the
            // outward normal points against the ray.
            r.sign = d > 0 ? -1.f : 1.f;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return {};
    }
    // A negative entry means the origin is past the entry face: the ray starts inside or the box
    // lies behind. An origin exactly on a face enters at 0 and still counts as a hit.
    if (enter < 0 || r.axis < 0) return {};
    r.enter = enter;
    return r;
}

}  // namespace

// ---- Collider ----

void Collider::OnEnable() {
    physics().Register(this);
}
void Collider::OnDisable() {
    physics().Unregister(this);
}

void Collider::ShapeChanged() {
    // Marks the place without reading the shape. Fields relies on this: it calls here before a
    // derived class visits its radius or size, and the box is computed later, in Refresh.
    if (isActiveAndEnabled()) physics().ShapeChanged(*this);  // else not registered
}

Vec3 Collider::worldCenter() const {
    return transform().TransformPoint(center);
}

bool Collider::IsQueryable(LayerMask mask) const {
    const GameObject& go = gameObject();
    return (mask & LayerBit(go.layer())) && isActiveAndEnabled() && !IsBeingDestroyed() &&
           !go.IsBeingDestroyed();
}

// ---- SphereCollider ----

float SphereCollider::worldRadius() const {
    // The absolute value lets a mirrored scale count by its size: radius 0.5 under scale (1,-3,2)
    // gives 1.5.
    Vec3 s = Abs(transform().lossyScale());
    return radius * std::max({s.x, s.y, s.z});
}

std::optional<RaycastHit> SphereCollider::IntersectRay(const Ray& ray, float maxDistance) const {
    Vec3 c = worldCenter();
    float r = worldRadius();
    Vec3 oc = ray.origin - c;
    // Solves t*t + 2*b*t + c2 = 0, which assumes a direction of unit length. From 5 units in front
    // of a unit sphere, straight at it: c2 = 24, b = -5, disc = 1, so t = 5 - 1 = 4.
    float c2 = Vec3::Dot(oc, oc) - r * r;
    if (c2 < 0 || ray.direction.SqrLength() < kEpsilon) return std::nullopt;  // starts inside
    float b = Vec3::Dot(oc, ray.direction);
    float disc = b * b - c2;
    // With the origin outside, a positive b means the ray is heading away, and a negative disc
    // means its line passes the sphere by.
    if (b > 0 || disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    Vec3 p = ray.GetPoint(t);
    // A sphere of radius zero has no surface direction, so its normal faces back along the ray
    // instead of dividing by zero.
    Vec3 n = r > 0 ? (p - c) / r : -ray.direction;
    return MakeHit(*this, p, n.Normalized(), t);
}

Aabb SphereCollider::WorldBounds() const {
    const Vec3 c = worldCenter();
    const float r = worldRadius();
    return {c - Vec3{r, r, r}, c + Vec3{r, r, r}};
}

bool SphereCollider::OverlapsSphere(Vec3 point, float r) const {
    float reach = worldRadius() + r;
    return (point - worldCenter()).SqrLength() <= reach * reach;
}

Vec3 SphereCollider::ClosestPoint(Vec3 point) const {
    Vec3 c = worldCenter();
    float r = worldRadius();
    Vec3 d = point - c;
    if (d.SqrLength() <= r * r) return point;
    return c + d.Normalized() * r;
}

// ---- BoxCollider ----

Vec3 BoxCollider::worldHalfExtents() const {
    // Half extents must not be negative, because the slab test and the clamping both use -half as
    // the lower bound. Size 2 under scale -3 gives 3.
    return Abs(Vec3::Scale(size, transform().lossyScale())) * 0.5f;
}

std::optional<RaycastHit> BoxCollider::IntersectRay(const Ray& ray, float maxDistance) const {
    Quat rot = transform().rotation();
    Quat inv = rot.Inverse();
    Vec3 c = worldCenter();
    // The ray is only moved and rotated into the box's frame, while scale is already in the half
    // extents. Its length is unchanged, so the entry distance also holds for the world-space ray.
    SlabResult s = IntersectSlabs(inv * (ray.origin - c), inv * ray.direction, worldHalfExtents());
    if (s.axis < 0 || s.enter > maxDistance) return std::nullopt;
    return MakeHit(*this, ray.GetPoint(s.enter), (rot * UnitAxis(s.axis, s.sign)).Normalized(),
                   s.enter);
}

Aabb BoxCollider::WorldBounds() const {
    const Quat rot = transform().rotation();
    const Vec3 half = worldHalfExtents();
    // Adds up how far the three rotated half edges reach along each world axis. A box with half
    // extents of 1, turned 45 degrees about y, reaches 0.707 + 0.707 = 1.414 along x and z, and 1
    // along y.
    const Vec3 reach = Abs(rot * Vec3{half.x, 0, 0}) + Abs(rot * Vec3{0, half.y, 0}) +
                       Abs(rot * Vec3{0, 0, half.z});
    const Vec3 c = worldCenter();
    return {c - reach, c + reach};
}

Vec3 BoxCollider::ClosestPoint(Vec3 point) const {
    Quat rot = transform().rotation();
    Vec3 c = worldCenter();
    Vec3 half = worldHalfExtents();
    Vec3 local = rot.Inverse() * (point - c);
    Vec3 clamped{Clamp(local.x, -half.x, half.x), Clamp(local.y, -half.y, half.y),
                 Clamp(local.z, -half.z, half.z)};
    // An inside point is returned as given, without the rounding of a trip through the local
    // frame, so OverlapsSphere measures exactly 0 for it.
    if (clamped == local) return point;
    return c + rot * clamped;
}

bool BoxCollider::OverlapsSphere(Vec3 point, float r) const {
    return (ClosestPoint(point) - point).SqrLength() <= r * r;
}

// ---- queries ----

namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

template <class Visit, class Done>
void Physics::RayCandidates(const Ray& ray, float maxDistance, Visit&& visit, Done&& done) const {
    // Filing comes first, or the grid would still hold the boxes from before the latest moves. The
    // fallback below also visits gaps, so visitors must cope with an empty place.
    Refresh();
    if (Finite(ray.origin) && Finite(ray.direction)) {
        grid_.WalkRay(ray.origin, ray.direction, maxDistance, visit, done);
        return;
    }
    for (size_t i = 0; i < colliders_.size(); ++i) visit(int(i));  // no place to walk from
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance,
                                           LayerMask mask) const {
    std::optional<RaycastHit> best;
    int bestSlot = 0;
    auto test = [&](int slot) {
        // The cached bit rejects gaps and unseen layers without touching the collider; IsQueryable
        // then checks its present state.
        if (!(layerBits_[size_t(slot)] & mask)) return;
        Collider* c = colliders_[size_t(slot)].Get();
        if (!c || !c->IsQueryable(mask)) return;
        // The best distance so far becomes the limit. The shapes reject only what lies beyond the
        // limit, so a hit at an equal distance still comes through to the tie rule below.
        auto hit = c->IntersectRay(ray, best ? best->distance : maxDistance);
        if (!hit) return;
        // The nearest; of equal ones the first registered, whatever order the grid gives.
        if (!best || hit->distance < best->distance ||
            (hit->distance == best->distance && slot < bestSlot)) {
            best = hit;
            bestSlot = slot;
        }
    };
    // A collider further along the ray than the nearest hit so far cannot be nearer (a margin
    // covers the rounding of both distances).
    auto done = [&](float enter) {
        // With the best hit at 10, the walk may stop once a distance above 10.0011 is reached.
        return best && enter > best->distance + 1e-4f * (1 + best->distance);
    };
    RayCandidates(ray, maxDistance, test, done);
    return best;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance,
                                            LayerMask mask) const {
    std::vector<std::pair<int, RaycastHit>> hits;  // with the place
    auto test = [&](int slot) {
        if (!(layerBits_[size_t(slot)] & mask)) return;
        Collider* c = colliders_[size_t(slot)].Get();
        if (!c || !c->IsQueryable(mask)) return;
        if (auto hit = c->IntersectRay(ray, maxDistance)) hits.emplace_back(slot, *hit);
    };
    // Farther colliders matter here too, so the walk is not cut short by a hit.
    RayCandidates(ray, maxDistance, test, [](float) { return false; });
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.second.distance < b.second.distance ||
               (a.second.distance == b.second.distance && a.first < b.first);
    });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (auto& [slot, hit] : hits) out.push_back(hit);
    return out;
}

bool Physics::Linecast(Vec3 from, Vec3 to, LayerMask mask, RaycastHit* hit) const {
    float length = Vec3::Distance(from, to);
    // Two points this close give no usable direction. On this path, and on a miss, the caller's
    // hit is left unwritten.
    if (length < kEpsilon) return false;
    auto found = Raycast(Ray(from, to - from), length, mask);
    if (found && hit) *hit = *found;
    return found.has_value();
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask) const {
    Refresh();
    // Kept between calls so that its storage is reused.
    thread_local std::vector<int> found;  // places, sorted below into registration order
    found.clear();
    auto test = [&](int slot) {
        if (!(layerBits_[size_t(slot)] & mask)) return;
        Collider* c = colliders_[size_t(slot)].Get();
        if (c && c->IsQueryable(mask) && c->OverlapsSphere(center, radius)) found.push_back(slot);
    };
    const Vec3 reach{radius, radius, radius};
    if (Finite(center) && std::isfinite(radius))
        grid_.ForEachInBox(center - reach, center + reach, test);
    else
        for (size_t i = 0; i < colliders_.size(); ++i) test(int(i));
    std::sort(found.begin(), found.end());
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (int slot : found) out.push_back(colliders_[size_t(slot)].Get());
    return out;
}

// ---- filing ----

void Physics::MarkDirty(size_t slot) const {
    // The flag keeps a place from being listed twice. The range check drops an old watch value
    // that lies past the end after the list was closed up.
    if (slot >= dirtyFlag_.size() || dirtyFlag_[slot]) return;
    dirtyFlag_[slot] = 1;
    dirty_.push_back(int(slot));
}

void Physics::Refresh() const {
    for (int slot : dirty_) {
        dirtyFlag_[size_t(slot)] = 0;
        Collider* c = colliders_[size_t(slot)].Get();
        // The collider left or was destroyed while its place was waiting to be filed.
        if (!c) {
            grid_.Remove(slot);
            continue;
        }
        grid_.Set(slot, c->WorldBounds());
        // Reading the pose above derived it, so the next change of it or of an ancestor
        // reaches this object's Transform, which then tells PoseChanged.
        c->transform().poseWatch_ = shared_[size_t(slot)] ? kSeveralColliders : slot;
    }
    dirty_.clear();
    // Runs after the last Set and Remove, and before the calling query reads the grid.
    grid_.Prepare();
}

void Physics::PoseChanged(const GameObject& object, int watch) {
    // A place number leads straight to the one collider. For kSeveralColliders the object's
    // components are searched, and each registered collider among them is marked.
    if (watch >= 0) {
        MarkDirty(size_t(watch));
        return;
    }
    for (const auto& component : object.components())
        if (auto* c = ComponentCast<Collider>(component.get()); c && Holds(c))
            MarkDirty(c->physicsSlot_);
}

void Physics::ShapeChanged(const Collider& c) {
    if (Holds(&c)) MarkDirty(c.physicsSlot_);
}

// ---- registration ----

bool Physics::Holds(const Collider* c) const {
    // The stored place proves nothing by itself: it starts at 0 and survives unregistering, so it
    // may name another collider's place. The range check guards the lookup, and the comparison
    // settles it.
    return c->physicsSlot_ < colliders_.size() && colliders_[c->physicsSlot_].Get() == c;
}

void Physics::Register(Collider* c) {
    if (!c || Holds(c)) return;
    // New colliders go at the end, so one that is disabled and enabled again comes last in
    // registration order.
    const size_t slot = colliders_.size();
    c->physicsSlot_ = slot;
    colliders_.emplace_back(c);
    layerBits_.push_back(LayerBit(c->gameObject().layer()));
    char shared = 0;
    for (const auto& component : c->gameObject().components())
        if (auto* other = ComponentCast<Collider>(component.get());
            other && other != c && Holds(other)) {
            // Marks both sides as sharing an object. The flag stays set when the other collider
            // leaves, which costs a component search on a move but loses no change.
            shared_[other->physicsSlot_] = shared = 1;
            MarkDirty(other->physicsSlot_);  // its object's watch must name both
        }
    shared_.push_back(shared);
    dirtyFlag_.push_back(0);
    // Must follow the growth of dirtyFlag_, since MarkDirty ignores places beyond it and the
    // collider would never enter the grid.
    MarkDirty(slot);
}

void Physics::Unregister(Collider* c) {
    if (!c || !Holds(c)) return;
    // Needs the place number while it is still known to be this collider's. The other places do
    // not shift, so numbers held elsewhere stay valid until the gaps are closed.
    grid_.Remove(int(c->physicsSlot_));
    colliders_[c->physicsSlot_].Reset();
    layerBits_[c->physicsSlot_] = 0;
    // Closing up waits for at least 17 gaps that make up more than half the list: 17 gaps in 33
    // places trigger it, 17 in 34 do not.
    if (++gaps_ > 16 && gaps_ * 2 > colliders_.size()) CloseGaps();
}

void Physics::LayerChanged(const GameObject& object) {
    for (const auto& component : object.components())
        if (auto* c = dynamic_cast<Collider*>(component.get()); c && Holds(c))
            layerBits_[c->physicsSlot_] = LayerBit(object.layer());
}

// Slides the live colliders down over the gaps in order: A, gap, B becomes A at 0 and B at 1. The
// write position never passes the read position, so nothing unread is overwritten.
void Physics::CloseGaps() {
    size_t out = 0;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i].Get();
        if (!c) continue;
        c->physicsSlot_ = out;
        if (out != i) {
            colliders_[out] = std::move(colliders_[i]);
            layerBits_[out] = layerBits_[i];
            shared_[out] = shared_[i];
        }
        ++out;
    }
    colliders_.resize(out);
    layerBits_.resize(out);
    shared_.resize(out);
    gaps_ = 0;
    // The places changed: every collider is filed afresh (the watches its objects hold name
    // old places until then, which only marks again what is marked already).
    grid_.Clear();
    // Old entries have to go before the new marks are made: Refresh indexes by them unchecked, and
    // they may lie past the shortened lists.
    dirty_.clear();
    dirtyFlag_.assign(out, 0);
    for (size_t slot = 0; slot < out; ++slot) MarkDirty(slot);
}

// ---- pointer ----
namespace {

enum class PointerEvent { Enter, Exit, Down, Up, Drag };

// Stricter than Ref::Get, which still returns an object between the Destroy call and its removal.
Collider* Live(const Ref<Collider>& ref) {
    Collider* c = ref.Get();
    return (c && !c->IsBeingDestroyed() && !c->gameObject().IsBeingDestroyed()) ? c : nullptr;
}

// Handlers are gathered first: a handler may add or destroy components while it runs.
void Send(Collider* collider, PointerEvent event) {
    // Null is accepted, so callers can pass the result of Live straight in.
    if (!collider) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : collider->gameObject().components())
        if (dynamic_cast<PointerHandler*>(c.get())) targets.emplace_back(c.get());
    bool ending = event == PointerEvent::Exit || event == PointerEvent::Up;
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        // Checked again for each target, because a handler that ran before it may have destroyed
        // or disabled it.
        if (!c || c->IsBeingDestroyed() || (!ending && !c->isActiveAndEnabled())) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        switch (event) {
            case PointerEvent::Enter:
                h->OnPointerEnter();
                break;
            case PointerEvent::Exit:
                h->OnPointerExit();
                break;
            case PointerEvent::Down:
                h->OnPointerDown();
                break;
            case PointerEvent::Up:
                h->OnPointerUp();
                break;
            case PointerEvent::Drag:
                h->OnPointerDrag();
                break;
        }
    }
}

}  // namespace

Collider* Physics::ColliderUnderPointer(Vec2 screen, const Camera* camera) const {
    // Without a usable camera nothing is under the pointer, so RoutePointer sends the exit to
    // whatever was hovered.
    if (!camera || !camera->isActiveAndEnabled()) return nullptr;
    auto hit = Raycast(camera->ScreenPointToRay(screen), camera->farClipPlane, pointerMask_);
    return hit ? hit->collider : nullptr;
}

void Physics::RoutePointer(const Pointer& p, const Camera* camera) {
    Collider* under = ColliderUnderPointer(p.position, camera);

    // Pressing on A, then dragging onto B and releasing there, gives enter A, down A, then exit A,
    // enter B, drag A, up A.
    if (under != Live(hovered_)) {
        Collider* previous = Live(hovered_);
        // Stored before any handler runs, so handlers already see the new state. It is read again
        // through Live for the enter, as the exit handler may have destroyed the new collider.
        hovered_ = under;
        Send(previous, PointerEvent::Exit);
        Send(Live(hovered_), PointerEvent::Enter);
    }
    if (p.down) {
        // A press whose release was not seen is ended first, so its down gets an up before the new
        // press begins.
        Collider* stale = Live(pressed_);
        pressed_.Reset();
        Send(stale, PointerEvent::Up);
        pressed_ = Live(hovered_);
        Send(Live(pressed_), PointerEvent::Down);
    } else if (p.held) {
        Send(Live(pressed_), PointerEvent::Drag);
    }
    // Also ends a press when the button is no longer held but no release was reported. A press and
    // release within one frame gives down and then up.
    if (p.up || (!p.held && pressed_)) {
        Collider* released = Live(pressed_);
        pressed_.Reset();
        Send(released, PointerEvent::Up);
    }
}

void Physics::ResetPointer() {
    Collider* hovered = Live(hovered_);
    Collider* pressed = Live(pressed_);
    // Both are forgotten before the handlers run, so a handler that calls back in here finds
    // nothing left to send twice.
    hovered_.Reset();
    pressed_.Reset();
    Send(hovered, PointerEvent::Exit);
    Send(pressed, PointerEvent::Up);
}

}  // namespace engine
