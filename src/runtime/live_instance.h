#pragma once
// The manager that a static `instance` names, unless it is on its way out: a scene loaded
// synchronously wakes its own managers before the old scene's are removed at the end of the
// frame, so a doomed manager must not count as the live one.
#include "platform/object.h"

namespace game {

template <class T>
T* LiveInstance(const engine::Ref<T>& instance) {
    T* p = instance.Get();
    return (p && !p->IsBeingDestroyed()) ? p : nullptr;
}

}  // namespace game
