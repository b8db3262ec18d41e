#pragma once
// GameObject: a named node of the scene tree with a Transform, a layer (0-31), an active flag
// and components. Objects are created and destroyed through the World.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class World;
class GameObject;

enum class Space { World, Self };

// Position, rotation and scale relative to the parent. The world values of a child are derived
// from its parent's when first read and kept until the pose of the child or of an ancestor
// changes, so an object read many times per step does not walk its parent chain each time.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    // ---- local pose ----
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vec3 p) { ChangePosition(p); }
    void SetLocalRotation(Quat q) { ChangeRotation(q.Normalized()); }
    void SetLocalScale(Vec3 s) { ChangeScale(s); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    // ---- world pose ----
    Vec3 position() const {
        if (!parent_) return localPosition_;
        if (worldStale_) Resolve();
        return worldPosition_;
    }
    Quat rotation() const {
        if (!parent_) return localRotation_;
        if (worldStale_) Resolve();
        return worldRotation_;
    }
    Vec3 lossyScale() const {
        if (!parent_) return localScale_;
        if (worldStale_) Resolve();
        return worldScale_;
    }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    // ---- movement ----
    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    // Keeps the world pose by default; with worldPositionStays false the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size() - childGaps_); }
    Transform* GetChild(int index) const;
    // Direct child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();
    // In sibling order, without the places of children that left since the last read.
    const std::vector<Transform*>& children() const {
        if (childGaps_) CloseChildGaps();
        return children_;
    }

    // ---- interface ----
    // An interface element whose pose cannot change what the pointer hits: nothing in its
    // subtree takes the pointer and no layout group places it. Its pose changes are not
    // counted as interface changes. Set by the interface's look under the pointer, which
    // walks every live element; anything that could make it matter counts as a change itself.
    void SetPointerFree(bool free) { pointerFree_ = free; }
    bool pointerFree() const { return pointerFree_; }

private:
    friend class World;
    friend class GameObject;
    friend class Physics;

    // Every change of the local pose goes through these: the world pose is derived again when
    // next read, and the pose of an interface element is part of the interface's layout
    // (World::interfaceVersion).
    void ChangePosition(Vec3 p) {
        if (interface_ && !pointerFree_ && !(p == localPosition_)) NoteInterfaceChange();
        localPosition_ = p;
        Changed();
    }
    void ChangeRotation(Quat q) {
        const Quat& r = localRotation_;
        if (interface_ && !pointerFree_ && !(q.x == r.x && q.y == r.y && q.z == r.z && q.w == r.w))
            NoteInterfaceChange();
        localRotation_ = q;
        Changed();
    }
    void ChangeScale(Vec3 s) {
        if (interface_ && !pointerFree_ && !(s == localScale_)) NoteInterfaceChange();
        localScale_ = s;
        Changed();
    }
    void NoteInterfaceChange() const;
    // The local pose or the parent changed: this world pose and every descendant's are
    // derived again when next read.
    void Changed();
    // Derives the world pose from the parent's (which resolves first when it is stale).
    void Resolve() const;
    // Tells the physics that colliders it filed by this pose must be filed again.
    void NotePoseChange();

    // A child leaving takes constant time however many siblings it has (a pool's node holds
    // thousands): the last one is popped, any other leaves a gap, and the gaps are closed up,
    // in order, when the children are next read by place or when more than half are gaps.
    void AddChild(Transform& child);
    void RemoveChild(Transform& child);
    void CloseChildGaps() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    bool interface_ = false;    // the object carries a RectTransform
    bool pointerFree_ = false;  // see SetPointerFree
    // Sibling order; a null entry is a gap left by a child that went (never the last entry).
    mutable std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    // The world pose of a child as last derived; a root's is its local pose.
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_ = Vec3::One();
    mutable bool worldStale_ = true;  // the world pose must be derived again
    // Some child holds a derived pose: a change here must reach the children. False means
    // every descendant is stale already, so a change stops here.
    mutable bool childResolved_ = false;
    // Set by the physics when it files this object's colliders (which derives the pose);
    // the next change tells it once. -1: nobody waits for a change.
    int poseWatch_ = -1;
    // Kept after the pose, which is what a step reads.
    mutable size_t childGaps_ = 0;
    size_t siblingSlot_ = 0;  // this transform's place in its parent's children_
};

class GameObject final : public Object {
public:
    ~GameObject() override;

    // ---- identity ----
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // True for the inactive object trees that serve as templates.
    bool isTemplate() const { return isTemplate_; }
    // True for a root marked to survive scene loads (World::DontDestroyOnLoad).
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    // True when this object or one above it is an interface element (carries a RectTransform).
    bool InInterface() const;

    // ---- activation ----
    bool activeSelf() const { return activeSelf_; }
    // False for templates; otherwise whether this object and every one above it is active.
    bool activeInHierarchy() const { return !isTemplate_ && chainActive_; }
    void SetActive(bool active);

    // ---- components ----
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds an already built component (e.g. one made by the component registry).
    Component* AttachComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsBeingDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        return FindInSubtree<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (includeInactive || activeInHierarchy()) CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);
    // Derives chainActive_ again for this object and, where it changed, for the objects below.
    void RefreshChainActive();

    // The subtree walks below start at an object known to be active (or asked to include
    // inactive ones), so each child only needs its own flag.
    template <class T>
    T* FindInSubtree(bool includeInactive) const {
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            const GameObject& c = child->gameObject();
            if (!includeInactive && !c.activeSelf_) continue;
            if (auto* t = c.FindInSubtree<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
        for (Transform* child : transform_.children()) {
            const GameObject& c = child->gameObject();
            if (includeInactive || c.activeSelf_) c.CollectInChildren(out, includeInactive);
        }
    }

    World* world_;
    std::string name_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    // activeSelf_ of this object and of every one above it, kept up to date by SetActive and
    // SetParent, so that asking costs no walk up the parent chain.
    bool chainActive_ = true;
    bool isTemplate_ = false;
    bool dontDestroyOnLoad_ = false;
    size_t slot_ = 0;  // index in the world's object list
};

template <class T>
bool FieldVisitor::AssignRef(void* ref, Object* target) {
    auto& r = *static_cast<Ref<T>*>(ref);
    if (!target) {
        r = nullptr;
        return true;
    }
    if (auto* t = dynamic_cast<T*>(target)) {
        r = t;
        return true;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            if (auto* t = go->GetComponent<T>()) {
                r = t;
                return true;
            }
        }
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* c = dynamic_cast<Component*>(target)) {
            r = &c->gameObject();
            return true;
        }
    }
    return false;
}

}  // namespace engine
