#pragma once
// BenchSlot: a place on the bench that a dragged tower can be dropped on or sent back to. The
// bench is a screen above the tower manager; its slots implement this so the drag-and-drop can
// use them without knowing the screen.
#include "building/drop_feedback.h"
#include "platform/component.h"

namespace game {

class UnitTower;

class BenchSlot : public engine::Component {
public:
    // A dragged tower released over the slot (or sent back to it); false: refused, unchanged.
    virtual bool CheckDropItem(const UnitTower& tower) = 0;
    // True while the pointer is over this slot.
    virtual bool IsPointerOver() const = 0;
    // Why CheckDropItem would refuse the tower (None when it would take it).
    virtual DropRefusal Refusal(const UnitTower& tower) const = 0;
};

}  // namespace game
