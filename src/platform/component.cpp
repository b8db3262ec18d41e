/*
 * Connects a component to the object that owns it and, through that object, to the world, which
 * receives its routine requests and hears of changes to the enabled flag. The accessors and
 * routine calls need an owner, while SetEnabled, NoteInterfaceChange and isActiveAndEnabled also
 * work without one. The type slots handed out here index the tables of ComponentCast.
 */
#include "platform/component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/gameobject.h"
#include "platform/world.h"

namespace engine {

// A copy belongs to no object yet and has not run any part of its life cycle.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), ticks_(other.ticks_) {}

int Component::TypeSlotOf(const std::type_info& type) {
    static std::mutex lock;
    static std::unordered_map<std::type_index, int> slots;
    std::lock_guard guard(lock);
    // The size is read before the insertion, so new types get 0, 1, 2 and so on, and a known type
    // keeps its number.
    auto [it, added] = slots.try_emplace(std::type_index(type), int(slots.size()));
    return it->second;
}

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}

Physics& Component::physics() const {
    return world().physics();
}

void Component::NoteInterfaceChange() const {
    if (owner_) owner_->world().InterfaceChanged();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->world().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !IsBeingDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return owner_->world().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    owner_->world().StopRoutine(handle);
}
void Component::StopAllRoutines() {
    owner_->world().StopRoutinesOf(*this);
}

}  // namespace engine
