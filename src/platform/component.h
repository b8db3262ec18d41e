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
#include <memory>
#include <string_view>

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

    // ---- interface roles ----
    // Asked of every interface element every frame (pointer routing, layout); answered by a
    // virtual call instead of a dynamic cast.
    virtual const Graphic* AsGraphic() const { return nullptr; }
    virtual const CanvasGroup* AsCanvasGroup() const { return nullptr; }
    virtual const RectTransform* AsRectTransform() const { return nullptr; }

protected:
    // Call in the constructor: the per-step callbacks this component wants.
    void SetTicks(unsigned mask) { ticks_ = mask; }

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
};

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
