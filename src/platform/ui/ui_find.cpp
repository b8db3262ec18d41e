/*
 * Searches a tree by name, finishing one child's whole subtree before trying its next sibling, and
 * stops at the first match.
 */
#include "platform/ui/ui_find.h"

namespace engine {

GameObject* FindChildByName(const GameObject& root, std::string_view name) {
    for (Transform* child : root.transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        if (GameObject* deeper = FindChildByName(child->gameObject(), name)) return deeper;
    }
    return nullptr;
}

}  // namespace engine
