#pragma once
// Finding parts of an interface tree by name (inactive parts included), for screens that wire
// their buttons and labels by the names designers gave them.
#include <string_view>

#include "platform/gameobject.h"

namespace engine {

// The first object named `name` below `root` (depth first, sibling order), or nullptr.
GameObject* FindChildByName(const GameObject& root, std::string_view name);

// Its component of type T, or nullptr.
template <class T>
T* FindChildComponent(const GameObject& root, std::string_view name) {
    GameObject* go = FindChildByName(root, name);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace engine
