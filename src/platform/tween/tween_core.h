#pragma once
// The state behind a Tween handle, shared by the handle, the engine and a parent sequence.
// Internal to the tween engine.
#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/tween/tween.h"

namespace engine {

struct TweenCore {
    enum class State { Playing, Paused, Complete, Killed };

    // ---- settings ----
    float duration = 0;  // one loop, seconds
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1 forever
    LoopType loopType = LoopType::Restart;
    TimeMode mode = TimeMode::Scaled;
    std::vector<Ref<Object>> links;    // the tween ends when one of these is destroyed
    std::function<bool()> begin;       // captures the start values; false: target gone
    std::function<bool(float)> apply;  // sets the value at eased progress; false: target gone
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // ---- sequence ----
    struct Child {
        double start = 0;                  // on the sequence's timeline
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
        bool fired = false;  // callback already called in this loop
    };
    bool isSequence = false;
    std::vector<Child> children;
    double lastChildStart = 0;  // where Join puts the next child
    double seqTime = 0;         // the sequence time last evaluated

    // ---- state ----
    State state = State::Playing;
    bool inSequence = false;  // run by a parent sequence, not by the engine
    bool started = false;     // begin ran
    bool completeFired = false;
    double delayElapsed = 0;
    double position = 0;  // played seconds, without the delay
    int completedLoops = 0;
    Ref<Tweens> engine;  // for Restart after completion

    // ---- timeline ----
    double Total() const;                            // all loops; infinity when looping forever
    double Span() const { return delay + Total(); }  // its length inside a sequence
    bool LinkLost() const;
    // Runs begin once; false when the target is gone.
    bool Start();
    // Sets the played time and applies the value there; false when a target is gone.
    bool Goto(double pos);
    // Advances a top-level tween by dt seconds.
    void Advance(double dt);
    void Kill(bool complete);
    void Rewind();

private:
    bool Evaluate(int loop, double local);
    bool GotoSequence(double time);
    void ResetLoop();
};

}  // namespace engine
