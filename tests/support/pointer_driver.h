#pragma once
// Drives a world's one input path with the mouse the way a player does, a frame at a time:
// moves, presses, releases, clicks and drags that last longer than the drop cool-down.
#include "platform/input.h"
#include "platform/world.h"

namespace engine::testing {

class PointerDriver {
public:
    virtual ~PointerDriver() = default;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) DrivenWorld().Frame(1.f / 60);
    }
    void Wait(float seconds) { Frames(int(seconds * 60) + 1); }
    void MoveTo(Vec2 p) {
        DrivenWorld().input().PushMouseMove(p);
        Frames(1);
    }
    void Press(Vec2 p) {
        MoveTo(p);
        DrivenWorld().input().PushMouseButton(0, true);
        Frames(1);
    }
    void Release(Vec2 p) {
        MoveTo(p);
        DrivenWorld().input().PushMouseButton(0, false);
        Frames(1);
    }
    void Click(Vec2 p) {
        Press(p);
        Release(p);
        Frames(1);
    }
    // Press, move over `moveFrames` frames, hold, release.
    void Drag(Vec2 from, Vec2 to, int moveFrames = 12) {
        Press(from);
        Frames(1);
        for (int i = 1; i <= moveFrames; ++i) MoveTo(from + (to - from) * (float(i) / moveFrames));
        Frames(3);
        Release(to);
        Frames(1);
    }

protected:
    virtual World& DrivenWorld() = 0;
};

}  // namespace engine::testing
