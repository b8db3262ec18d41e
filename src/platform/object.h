#pragma once
// Scene objects and their handles.
//
// Every GameObject and Component derives from Object, which carries a life token. A Ref<T>
// watches that token: once the object is destroyed (at the end of the frame in which Destroy
// was called, or later when a delay was given), every Ref to it reads as empty, never dangling.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

namespace engine {

class World;
class GameObject;

// Shared by an object and watched by its Refs: it expires with the object.
struct LifeToken {};

class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()), instanceId_(NextId()) {}
    // Copies get their own identity: a copy is a new object.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // Unique, increasing number of this object within the run.
    uint64_t InstanceId() const { return instanceId_; }
    // True once Destroy was called on this object (or an ancestor), before the actual removal.
    bool IsBeingDestroyed() const { return beingDestroyed_; }

private:
    template <class T> friend class Ref;
    friend class World;
    friend class GameObject;
    static uint64_t NextId();

    std::shared_ptr<LifeToken> life_;
    uint64_t instanceId_;
    bool beingDestroyed_ = false;
};

// A checked weak reference to an Object (a GameObject or a Component).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = static_cast<const Object*>(object)->life_;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or nullptr once it is gone.
    T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "Ref used after its object was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

template <class T>
Ref<T> MakeRef(T* object) { return Ref<T>(object); }

}  // namespace engine
