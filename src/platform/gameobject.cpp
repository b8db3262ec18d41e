/*
 * Maintains the scene tree: the links between transforms, world poses derived on demand, and the
 * active state handed down from parent to child. Reads pull and changes push: reading a stale pose
 * resolves the ancestors first, while a change only marks this transform and its resolved
 * descendants stale. Setters that take world values convert them into the parent's space and store
 * a local pose. Removed children may leave null gaps in the sibling list, so code here either
 * closes the gaps first or skips nulls.
 */
#include "platform/gameobject.h"

#include <algorithm>

#include "platform/physics.h"
#include "platform/world.h"

namespace engine {

// ---- Transform ----

// The same arithmetic, in the same order, as deriving the pose through the whole chain at
// every read: a kept pose is bit for bit the one a fresh derivation would give.
void Transform::Resolve() const {
    // Reading a stale parent resolves it in turn, so the recursion climbs until it meets a kept
    // pose or a root.
    const Vec3 parentPosition = parent_->position();
    const Quat parentRotation = parent_->rotation();
    const Vec3 parentScale = parent_->lossyScale();
    worldPosition_ = parentPosition + parentRotation * Vec3::Scale(parentScale, localPosition_);
    worldRotation_ = parentRotation * localRotation_;
    worldScale_ = Vec3::Scale(parentScale, localScale_);
    worldStale_ = false;
    // Without this mark, Changed() on the parent would return early and this pose would stay in
    // use after the parent moved.
    parent_->childResolved_ = true;
}

void Transform::Changed() {
    worldStale_ = true;
    if (poseWatch_ != -1) NotePoseChange();
    if (!childResolved_) return;
    // The loop leaves every child stale, so further changes stop here until a descendant's pose is
    // read again.
    childResolved_ = false;
    for (Transform* child : children_)
        if (child) child->Changed();
}

void Transform::AddChild(Transform& child) {
    child.siblingSlot_ = children_.size();
    children_.push_back(&child);
}

void Transform::RemoveChild(Transform& child) {
    size_t at = child.siblingSlot_;
    if (at >= children_.size() || children_[at] != &child) return;  // not a child here
    // With five children, removing those at 1, 2 and 3 leaves gaps; the third makes 3 * 2 > 5, and
    // the list closes up to two entries.
    if (at + 1 < children_.size()) {
        children_[at] = nullptr;
        ++childGaps_;
    } else {
        children_.pop_back();
        // Keeps the last entry non-null: removing C from [A, null, C] also drops the gap, leaving
        // [A].
        while (!children_.empty() && !children_.back()) {
            children_.pop_back();
            --childGaps_;
        }
    }
    if (childGaps_ * 2 > children_.size()) CloseChildGaps();
}

void Transform::CloseChildGaps() const {
    // Compacts in place: the write position never passes the read position, and each slot is
    // renumbered so that RemoveChild still finds its child.
    size_t out = 0;
    for (Transform* child : children_) {
        if (!child) continue;
        child->siblingSlot_ = out;
        children_[out++] = child;
    }
    children_.resize(out);
    childGaps_ = 0;
}

void Transform::NotePoseChange() {
    const int watch = poseWatch_;
    // Cleared before the call, so one filing gets one notice even if the pose changes again
    // meanwhile.
    poseWatch_ = -1;
    owner_->world().physics().PoseChanged(*owner_, watch);
}

void Transform::NoteInterfaceChange() const {
    owner_->world().InterfaceChanged();
}

void Transform::SetPosition(Vec3 p) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as (14 - 10) / 2 =
    // 2.
    ChangePosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    ChangeRotation(parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized());
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::Scale(lossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 d = rotation().Inverse() * (world - position());
    Vec3 s = lossyScale();
    // A zero scale divides by 1e-12 instead, which avoids infinities from 1 / 0 and NaN from 0 /
    // 0.
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1e-12f : v; };
    return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::Translate(Vec3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vec3 euler, Space space) {
    Quat q = Quat::Euler(euler);
    if (space == Space::Self)
        ChangeRotation((localRotation_ * q).Normalized());
    else
        SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose, activity and interface membership all depend on parent_, so they are read
    // before the links change.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    bool wasInterface = owner_->InInterface();
    if (parent_) parent_->RemoveChild(*this);
    parent_ = parent;
    if (parent_) parent_->AddChild(*this);
    owner_->RefreshChainActive();
    Changed();  // a new chain above
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1e-12f : v; };
        // Undoes the parent's scale per axis: world scale 3 under a parent scaled 2 becomes local
        // 1.5.
        ChangeScale({scale.x / safe(ps.x), scale.y / safe(ps.y), scale.z / safe(ps.z)});
    }
    if (wasInterface || owner_->InInterface()) owner_->world().InterfaceChanged();
    if (wasActive != owner_->activeInHierarchy()) owner_->world().OnActiveChanged(*owner_);
}

Transform* Transform::GetChild(int index) const {
    children();  // closes the gaps, so that places are sibling indices
    return (index >= 0 && index < int(children_.size())) ? children_[index] : nullptr;
}

// Takes the first match at each level and does not go back: if the first "a" has no "b", "a/b"
// gives nullptr even when a later sibling "a" has one. An empty path gives nullptr too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c && c->gameObject().name() == name && !c->gameObject().IsBeingDestroyed()) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    parent_->children();  // closes the gaps
    return int(siblingSlot_);
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    parent_->children();  // closes the gaps
    auto& s = parent_->children_;
    s.erase(s.begin() + long(siblingSlot_));
    // Clamped after the erase: with four children, SetAsLastSibling passes 4, three remain, and 3
    // inserts at the end.
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
    for (size_t i = 0; i < s.size(); ++i) s[i]->siblingSlot_ = i;
    owner_->world().InterfaceChangedAt(*owner_);  // drawing order is the pointer's order
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    layer = std::clamp(layer, 0, 31);
    if (layer == layer_) return;
    layer_ = layer;
    world_->physics().LayerChanged(*this);
}

bool GameObject::InInterface() const {
    for (const Transform* t = &transform_; t; t = t->parent_)
        if (t->interface_) return true;
    return false;
}

void GameObject::RefreshChainActive() {
    const Transform* parent = transform_.parent_;
    const bool chain = activeSelf_ && (!parent || parent->gameObject().chainActive_);
    if (chain == chainActive_) return;  // the objects below follow this one, so they hold too
    // Stored before the recursion, because each child reads its parent's chainActive_.
    chainActive_ = chain;
    for (Transform* child : transform_.children_)
        if (child) child->gameObject().RefreshChainActive();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // The world hears only of a change in effect: switching an object on below an inactive parent
    // sets its flag without a notice.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    RefreshChainActive();
    if (was != activeInHierarchy()) world_->OnActiveChanged(*this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner, the interface flag and the list entry are in place before the world is told.
    raw->owner_ = this;
    if (raw->AsRectTransform()) transform_.interface_ = true;
    components_.push_back(std::move(component));
    world_->OnComponentAttached(*raw);
    return raw;
}

}  // namespace engine
