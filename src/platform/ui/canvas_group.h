#pragma once
// CanvasGroup (a group fader): opacity, interactability and pointer blocking for a whole
// subtree. Each is combined with the groups above it (alpha multiplied, flags and-ed) unless
// ignoreParentGroups is set.
#include "platform/component.h"

namespace engine {

class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    const CanvasGroup* AsCanvasGroup() const override { return this; }
    float alpha = 1;
    bool interactable = true;
    // Set these two through their setters once the group is live: they decide what takes the
    // pointer, which the interface works out again only when told of a change.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Fields(FieldVisitor& v) override;
    void SetBlocksRaycasts(bool blocks);
    void SetIgnoreParentGroups(bool ignore);
};

// The combined effect of every group fader from an object up to its root.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    static GroupState Of(const GameObject& object);
    // The state of a child given its parent's state.
    GroupState Child(const GameObject& child) const;
};

}  // namespace engine
