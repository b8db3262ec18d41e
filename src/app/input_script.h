#pragma once
// InputScript: a queue of pointer gestures played into the World's input one frame at a time,
// the way a person's mouse would produce them: a click is a move, a press and a release on
// later frames; a drag presses, moves in small steps and releases.
#include <deque>
#include <functional>
#include <vector>

#include "platform/math.h"

namespace engine {
class World;
}

namespace game {

class InputScript {
public:
    void Click(engine::Vec2 at);
    // The same with the right button.
    void RightClick(engine::Vec2 at);
    // Press at `from`, move to `to` in `steps` frames, release there.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 8);
    // The same towards a point that moves (a walking creep): `to` is read afresh on every
    // frame of the drag, and the release lands where it is on the last one.
    void DragToMoving(engine::Vec2 from, std::function<engine::Vec2()> to, int steps = 8);
    // Frames with nothing pushed.
    void Wait(int frames);

    // Pushes this frame's events; call once before each World::Frame.
    void Tick(engine::World& world);
    bool busy() const { return !steps_.empty(); }
    void Clear() { steps_.clear(); }

private:
    struct Step {
        enum class Kind { Move, Press, Release, Idle } kind = Kind::Idle;
        engine::Vec2 position;
        int button = 0;  // Press and Release: 0 left, 1 right
        // A point read when the step plays: the step goes `share` of the way from `position`
        // to it.
        std::function<engine::Vec2()> follow{};
        float share = 1;
        engine::Vec2 Where() const {
            return follow ? position + (follow() - position) * share : position;
        }
    };
    std::deque<Step> steps_;  // one per frame
};

}  // namespace game
