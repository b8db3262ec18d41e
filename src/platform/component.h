#pragma once
// Component: behaviour attached to a GameObject.
//
// Life cycle, in this order (the World calls these; never call them yourself):
//   Awake        once, when the component first exists on an active object (for an object
//                created inactive: when it is first activated). Parents before children,
//                components in the order they were added; each component's OnEnable follows
//                its Awake directly.
//   OnEnable     each time it becomes enabled and its object active in the hierarchy.
//   Start        once, before its first FixedUpdate or Update.
//   FixedUpdate  every fixed step (0.02 s of scaled time), if it asked for fixed ticks.
//   Update       every frame, if it asked for frame ticks.
//   LateUpdate   every frame after routines, if it asked for late ticks.
//   OnDisable    each time it stops being enabled-and-active (children before parents).
//   OnDestroy    once, when it is removed (children before parents), after OnDisable.
//   OnApplicationPause(bool), OnApplicationQuit   app-wide notices, every live component.
// Routines started by a component stop when it is destroyed or its object is deactivated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Transform;
class Physics;
class World;
class Graphic;
class CanvasGroup;
class RectTransform;

// Which per-step callbacks a component receives; components with none cost nothing per step.
enum Tick : unsigned {
    kTickNone = 0,
    kTickUpdate = 1u << 0,
    kTickFixedUpdate = 1u << 1,
    kTickLateUpdate = 1u << 2,
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    // ---- where it lives ----
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    Physics& physics() const;  // the world's physics queries

    // ---- enabling ----
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // ---- routines ----
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // ---- life cycle hooks ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // ---- data ----
    // Lists the component's fields (see fields.h).
    virtual void Fields(FieldVisitor&) {}
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual std::string_view TypeName() const = 0;

    unsigned ticks() const { return ticks_; }

    // A small number that stands for this component's concrete type (the same for every
    // component of that type); see ComponentCast.
    int typeSlot() const {
        if (typeSlot_ < 0) typeSlot_ = TypeSlotOf(typeid(*this));
        return typeSlot_;
    }

    // ---- interface roles ----
    // Asked of every interface element every frame (pointer routing, layout); answered by a
    // virtual call instead of a dynamic cast.
    virtual const Graphic* AsGraphic() const { return nullptr; }
    virtual const CanvasGroup* AsCanvasGroup() const { return nullptr; }
    virtual const RectTransform* AsRectTransform() const { return nullptr; }

protected:
    // Call in the constructor: the per-step callbacks this component wants.
    void SetTicks(unsigned mask) { ticks_ = mask; }
    // Tells the world that the interface's layout or pointer hit may have changed (a field
    // setter of an interface element calls it when the value really changed).
    void NoteInterfaceChange() const;

private:
    friend class World;
    friend class GameObject;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // OnEnable delivered and OnDisable not yet
    bool startQueued_ = false;
    unsigned ticks_ = kTickNone;
    int tickSlot_[3] = {-1, -1, -1};  // positions in the world's tick lists
    // Entries of the world's routine list started by this component (running, waiting, or
    // stopped and not yet swept), so stopping the routines of one that has none costs nothing.
    mutable int routineEntries_ = 0;
    mutable int typeSlot_ = -1;  // typeSlot(), found on first use

    static int TypeSlotOf(const std::type_info& type);
};

// `dynamic_cast<T*>(component)`, answered from a table per T: within an object of one
// concrete type the T part always sits at the same distance from the Component part, so only
// the first cast per concrete type is a real dynamic cast. Component lookups (GetComponent and
// the interface's handler searches) run for many objects every frame.
template <class T>
T* ComponentCast(Component* c) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Plain, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNotA = PTRDIFF_MIN + 1;
        thread_local std::vector<std::ptrdiff_t> offsets;  // by type slot
        auto slot = size_t(c->typeSlot());
        if (slot >= offsets.size()) offsets.resize(slot + 1, kUnknown);
        std::ptrdiff_t& offset = offsets[slot];
        if (offset == kUnknown) {
            Plain* t = dynamic_cast<Plain*>(c);
            offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
            return t;
        }
        if (offset == kNotA) return nullptr;
        return reinterpret_cast<Plain*>(reinterpret_cast<char*>(c) + offset);
    }
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

// Base for concrete components: supplies Clone and TypeName.
//   class Mover : public engine::ComponentOf<Mover> { ... };
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::string_view TypeName() const override { return FieldVisitor::TypeNameOf<Derived>(); }
};

}  // namespace engine
