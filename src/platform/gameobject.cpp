#include "platform/gameobject.h"

#include <algorithm>

#include "platform/physics.h"
#include "platform/world.h"

namespace engine {

// ---- Transform ----

// The same arithmetic, in the same order, as deriving the pose through the whole chain at
// every read: a kept pose is bit for bit the one a fresh derivation would give.
void Transform::Resolve() const {
    const Vec3 parentPosition = parent_->position();
    const Quat parentRotation = parent_->rotation();
    const Vec3 parentScale = parent_->lossyScale();
    worldPosition_ = parentPosition + parentRotation * Vec3::Scale(parentScale, localPosition_);
    worldRotation_ = parentRotation * localRotation_;
    worldScale_ = Vec3::Scale(parentScale, localScale_);
    worldStale_ = false;
    parent_->childResolved_ = true;
}

void Transform::Changed() {
    worldStale_ = true;
    if (poseWatch_ != -1) NotePoseChange();
    if (!childResolved_) return;
    childResolved_ = false;
    for (Transform* child : children_) child->Changed();
}

void Transform::NotePoseChange() {
    const int watch = poseWatch_;
    poseWatch_ = -1;
    owner_->world().physics().PoseChanged(*owner_, watch);
}

void Transform::NoteInterfaceChange() const {
    owner_->world().InterfaceChanged();
}

void Transform::SetPosition(Vec3 p) {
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
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    bool wasInterface = owner_->InInterface();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Changed();  // a new chain above
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1e-12f : v; };
        ChangeScale({scale.x / safe(ps.x), scale.y / safe(ps.y), scale.z / safe(ps.z)});
    }
    if (wasInterface || owner_->InInterface()) owner_->world().InterfaceChanged();
    if (wasActive != owner_->activeInHierarchy()) owner_->world().OnActiveChanged(*owner_);
}

Transform* Transform::GetChild(int index) const {
    return (index >= 0 && index < int(children_.size())) ? children_[index] : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name() == name && !c->gameObject().IsBeingDestroyed()) {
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
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
    owner_->world().InterfaceChangedAt(*owner_);  // drawing order is the pointer's order
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(int(parent_->children_.size()));
}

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

bool GameObject::activeInHierarchy() const {
    if (isTemplate_) return false;
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    if (was != activeInHierarchy()) world_->OnActiveChanged(*this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    if (raw->AsRectTransform()) transform_.interface_ = true;
    components_.push_back(std::move(component));
    world_->OnComponentAttached(*raw);
    return raw;
}

}  // namespace engine
