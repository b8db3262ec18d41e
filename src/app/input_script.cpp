/*
 * Turns gestures into a queue of small steps and plays one step per Tick. Click, RightClick and
 * the drags only append to `steps_`, so gestures queued one after another play in that order, each
 * ending in a few idle frames that separate it from the next.
 */
#include "app/input_script.h"

#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

namespace game {

void InputScript::Click(engine::Vec2 at) {
    engine::log::Infof("[bot] click at ({:.0f}, {:.0f})", at.x, at.y);
    steps_.push_back({Step::Kind::Move, at});
    steps_.push_back({Step::Kind::Press, at});
    steps_.push_back({Step::Kind::Release, at});
    Wait(2);
}

void InputScript::RightClick(engine::Vec2 at) {
    engine::log::Infof("[bot] right click at ({:.0f}, {:.0f})", at.x, at.y);
    steps_.push_back({Step::Kind::Move, at});
    // The press itself carries no position to the input, so the Move one frame earlier must have
    // placed the pointer.
    steps_.push_back({Step::Kind::Press, at, 1});
    steps_.push_back({Step::Kind::Release, at, 1});
    Wait(2);
}

void InputScript::Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    engine::log::Infof("[bot] drag from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", from.x, from.y, to.x,
                       to.y);
    // At least two moves are made: with 2, t takes 0.5 and then 1.
    if (steps < 2) steps = 2;
    steps_.push_back({Step::Kind::Move, from});
    steps_.push_back({Step::Kind::Press, from});
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        steps_.push_back({Step::Kind::Move, from + (to - from) * t});
    }
    // One more frame at `to` itself, free of any rounding in the interpolation, comes before the
    // release.
    steps_.push_back({Step::Kind::Move, to});
    steps_.push_back({Step::Kind::Release, to});
    Wait(3);
}

void InputScript::DragToMoving(engine::Vec2 from, std::function<engine::Vec2()> to, int steps) {
    engine::log::Infof("[bot] drag from ({:.0f}, {:.0f}) to a moving point", from.x, from.y);
    if (steps < 2) steps = 2;
    steps_.push_back({Step::Kind::Move, from});
    steps_.push_back({Step::Kind::Press, from});
    for (int i = 1; i <= steps; ++i) {
        // Each step keeps its own copy of `to`, so whatever it captures must live until the drag
        // has played. With 4 steps from (0, 0), the second has share 0.5: a target then at (120,
        // 0) puts the pointer at (60, 0).
        Step move{Step::Kind::Move, from};
        move.follow = to;
        move.share = float(i) / float(steps);
        steps_.push_back(move);
    }
    Step release{Step::Kind::Release, from};
    release.follow = to;
    steps_.push_back(release);
    Wait(3);
}

void InputScript::Wait(int frames) {
    // A default Step is Idle, so it takes up a frame and pushes nothing. Zero or fewer frames add
    // none.
    for (int i = 0; i < frames; ++i) steps_.push_back({});
}

void InputScript::Tick(engine::World& world) {
    if (steps_.empty()) return;
    // Copied because pop_front destroys the queued element.
    Step step = steps_.front();
    steps_.pop_front();
    engine::Input& input = world.input();
    switch (step.kind) {
        case Step::Kind::Move:
            input.PushMouseMove(step.Where());
            break;
        case Step::Kind::Press:
            input.PushMouseButton(step.button, true);
            break;
        case Step::Kind::Release:
            // The target may have moved since the last Move, so the pointer goes there in the same
            // frame, ahead of the button event.
            if (step.follow) input.PushMouseMove(step.Where());
            input.PushMouseButton(step.button, false);
            break;
        case Step::Kind::Idle:
            break;
    }
}

}  // namespace game
