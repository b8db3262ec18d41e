#pragma once
// PathWalker: what a path needs of a creep walking it. The creep registers itself with
// Path::OnCreepEnter / OnCreepExit; when a tower changes a platform route, the path asks the
// creeps on it to re-plan or to turn back.
#include "platform/math.h"

namespace game {

class PathWalker {
public:
    virtual ~PathWalker() = default;

    // ---- where the walker is ----
    virtual int GetWalkerSection() const = 0;                 // current section index (wpIdx)
    virtual engine::Vec3 GetWalkerPos() const = 0;            // current position
    virtual engine::Vec3 GetWalkerTargetPos() const = 0;      // point being walked to
    virtual engine::Vec3 GetWalkerLastTargetPos() const = 0;  // previous point walked to

    // ---- re-routing ----
    virtual void ForceAltPath() = 0;  // re-plan across the current platform section
    virtual void Reverse() = 0;       // turn back
};

}  // namespace game
