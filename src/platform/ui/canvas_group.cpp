/*
 * Folds the group faders from the root down to an object into one GroupState, and calls
 * NoteInterfaceChange when a setter really alters one of the two pointer flags.
 */
#include "platform/ui/canvas_group.h"

#include <vector>

#include "platform/gameobject.h"

namespace engine {

void CanvasGroup::Fields(FieldVisitor& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
    if (blocks == blocksRaycasts) return;
    blocksRaycasts = blocks;
    NoteInterfaceChange();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignore == ignoreParentGroups) return;
    ignoreParentGroups = ignore;
    NoteInterfaceChange();
}

GroupState GroupState::Child(const GameObject& child) const {
    GroupState s = *this;
    for (auto& c : child.components()) {
        const CanvasGroup* g = c->AsCanvasGroup();
        if (!g || !g->enabled() || g->IsBeingDestroyed()) continue;
        // Discards all that was gathered so far: with alpha 0.5 above and 0.8 here the result is
        // 0.8, not 0.4.
        if (g->ignoreParentGroups) s = GroupState{};
        s.alpha *= Clamp01(g->alpha);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

GroupState GroupState::Of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    GroupState s;
    // The chain was collected upwards, so it is read backwards; a reset by ignoreParentGroups must
    // come after the ancestors it drops.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = s.Child(**it);
    return s;
}

}  // namespace engine
