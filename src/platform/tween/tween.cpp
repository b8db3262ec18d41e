/*
 * Runs the timelines of tweens and sequences. Advance spends a frame's time on the delay, then on
 * the position; Goto crosses loop ends and hands a loop-local time to Evaluate, which eases it and
 * either applies the value or, for a sequence, moves the children through GotoSequence, which
 * calls Goto on each in turn. A false result from any of these means the tween cannot go on, and
 * travels back up to Advance, which kills it. The Tween and Sequence handles only edit the shared
 * core, and do nothing when they have none.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tweens.h"

namespace engine {
namespace {
// A tween this close to its end counts as ended (frame lengths do not add up exactly).
constexpr double kEndSlack = 1e-5;

void Call(const std::function<void()>& fn) {
    if (fn) fn();
}
}  // namespace

// ---- TweenCore: timeline ----

double TweenCore::Total() const {
    // Infinity keeps the end tests in Goto and Advance false, so an endless tween does not
    // complete.
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return double(duration) * loops;
}

bool TweenCore::LinkLost() const {
    for (auto& link : links)
        if (!link) return true;
    return false;
}

// Runs begin and onStart once: started stays set through loops and Rewind, so a restarted tween
// does not call them again.
bool TweenCore::Start() {
    if (started) return true;
    started = true;
    if (begin && !begin()) return false;
    Call(onStart);
    return true;
}

bool TweenCore::Goto(double pos) {
    if (LinkLost()) return false;
    double total = Total();
    pos = std::clamp(pos, 0.0, total);
    // A tween without length has no loops to divide into; Evaluate takes its progress as 1, so it
    // lands on its end value.
    if (duration <= 0) {
        position = pos;
        return Evaluate(0, 0);
    }
    int loop = int(std::floor(pos / duration));
    // At the very end the division gives one loop too many. With duration 2 and 3 loops, position
    // 6 gives loop 3; using loop 2 instead makes the local time 2, the end of the last loop.
    if (pos >= total) loop = loops - 1;
    int previousLoop = int(std::floor(position / duration));
    if (position >= total) previousLoop = loops - 1;
    // Crossing into later loops: finish each loop left behind first, so that its end values
    // and callbacks are not skipped.
    for (int l = previousLoop; l < loop; ++l) {
        if (!Evaluate(l, duration)) return false;
        ++completedLoops;
        Call(onStepComplete);
        // Going back to 0 also sets seqTime to 0, so the step into the next loop counts as
        // forward. Otherwise a move from 2.0 to 0.25 would look like a backward one and skip the
        // callbacks before 0.25.
        if (isSequence && loopType == LoopType::Restart && !GotoSequence(0)) return false;
        ResetLoop();
    }
    position = pos;
    double local = pos - double(loop) * duration;
    if (!Evaluate(loop, std::min(local, double(duration)))) return false;
    // The loop above counts only loops left behind, so the last one is counted here, and once
    // only, since completedLoops then equals loops.
    if (pos >= total - kEndSlack && completedLoops < loops) {
        completedLoops = loops;
        Call(onStepComplete);
    }
    return true;
}

bool TweenCore::Evaluate(int loop, double local) {
    double t = duration > 0 ? local / duration : 1.0;
    // Odd loops run backward: with duration 2, local time 0.5 in loop 1 gives 0.25, turned into
    // 0.75.
    if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    float eased = engine::Evaluate(ease, float(t));
    // The ease bends the sequence's whole clock, on top of each child's own ease.
    if (isSequence) return GotoSequence(double(eased) * duration);
    return apply ? apply(eased) : true;
}

bool TweenCore::GotoSequence(double time) {
    bool forward = time >= seqTime;
    seqTime = time;
    int n = int(children.size());
    // Children are visited in the order they were inserted, and in reverse when time runs
    // backward. If two drive the same value, the first inserted then writes last and leaves its
    // own start value.
    for (int k = 0; k < n; ++k) {
        Child& c = children[forward ? k : n - 1 - k];
        if (c.callback) {
            if (forward && !c.fired && time >= c.start - kEndSlack) {
                c.fired = true;
                c.callback();
            }
            continue;
        }
        TweenCore& t = *c.tween;
        if (t.state == State::Killed) continue;
        double local = time - c.start - t.delay;
        if (local < 0) {
            // Only a child that has started is put back to its beginning; one not yet reached
            // stays untouched.
            if (t.started && !t.Goto(0)) return false;
            continue;
        }
        if (!t.Start()) return false;
        double total = t.Total();
        if (local >= total - kEndSlack) local = total;
        if (!t.Goto(local)) return false;
        if (local >= total - kEndSlack && !t.completeFired) {
            t.completeFired = true;
            Call(t.onComplete);
        }
    }
    return true;
}

// A new loop of a restarting sequence calls its callbacks and completions again.
void TweenCore::ResetLoop() {
    // Nested sequences are reset too, so their callbacks can fire again in the new loop.
    for (auto& c : children) {
        c.fired = false;
        if (c.tween) {
            c.tween->completeFired = false;
            c.tween->completedLoops = 0;
            c.tween->ResetLoop();
        }
    }
}

void TweenCore::Advance(double dt) {
    if (state != State::Playing) return;
    if (LinkLost()) {
        Kill(false);
        return;
    }
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed < delay) return;
        // Time beyond the delay is not lost: with delay 0.5, 0.4 already waited and a step of 0.3,
        // the tween moves by 0.2 in this same frame.
        dt = delayElapsed - delay;
        delayElapsed = delay;
    }
    double next = position + dt;
    if (next >= Total() - kEndSlack) next = Total();
    if (!Start() || !Goto(next)) {
        Kill(false);
        return;
    }
    Call(onUpdate);
    // The state is tested again because a callback may have paused or killed the tween meanwhile.
    if (state == State::Playing && position >= Total() - kEndSlack) {
        state = State::Complete;
        if (!completeFired) {
            completeFired = true;
            Call(onComplete);
        }
    }
}

// Completing jumps to the end through Start and Goto, whatever delay is left, and calls onComplete
// instead of onKill. An endless tween, or one that fails on the way, is killed plainly.
void TweenCore::Kill(bool complete) {
    if (state == State::Killed || state == State::Complete) return;
    if (complete && loops >= 0) {
        if (Start() && Goto(Total())) {
            state = State::Complete;
            if (!completeFired) {
                completeFired = true;
                Call(onComplete);
            }
            return;
        }
    }
    state = State::Killed;
    Call(onKill);
}

void TweenCore::Rewind() {
    // Goto needs the old position, so the values are put back before the counters are cleared.
    if (started) Goto(0);
    position = 0;
    seqTime = 0;
    delayElapsed = 0;
    completedLoops = 0;
    completeFired = false;
    ResetLoop();
}

// ---- Tween handle ----

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (core_) core_->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (!core_) return *this;
    if (core_->inSequence && loops < 0) {
        log::Warning("Tween: a tween inside a sequence cannot loop forever; it plays once");
        loops = 1;
    }
    // Zero counts as one play, since Goto relies on loops - 1 being a valid loop.
    core_->loops = loops == 0 ? 1 : loops;
    core_->loopType = type;
    return *this;
}
Tween& Tween::SetUpdate(TimeMode mode) {
    if (core_) core_->mode = mode;
    return *this;
}
Tween& Tween::SetLink(const Object* object) {
    if (core_ && object) core_->links.emplace_back(const_cast<Object*>(object));
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (core_) core_->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (core_) core_->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (core_) core_->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (core_) core_->onKill = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    if (core_) core_->Kill(complete);
}
void Tween::Complete() {
    Kill(true);
}
void Tween::Pause() {
    if (core_ && core_->state == TweenCore::State::Playing) core_->state = TweenCore::State::Paused;
}
void Tween::Play() {
    if (core_ && core_->state == TweenCore::State::Paused) core_->state = TweenCore::State::Playing;
}
void Tween::Restart() {
    if (!core_ || core_->inSequence) return;
    core_->Rewind();
    // Read before the state is overwritten: only a tween that had ended is handed to the engine
    // again.
    bool wasRunning =
        core_->state == TweenCore::State::Playing || core_->state == TweenCore::State::Paused;
    core_->state = TweenCore::State::Playing;
    if (!wasRunning && core_->engine) core_->engine->Add(core_);
}

bool Tween::IsActive() const {
    return core_ &&
           (core_->state == TweenCore::State::Playing || core_->state == TweenCore::State::Paused);
}
bool Tween::IsPlaying() const {
    return core_ && core_->state == TweenCore::State::Playing;
}
bool Tween::IsComplete() const {
    return core_ && core_->state == TweenCore::State::Complete;
}
float Tween::Duration() const {
    return core_ ? core_->duration : 0.f;
}
float Tween::Elapsed() const {
    // Counts across loops and without the delay: 0.5 into the second loop of a 2 second tween
    // reads 2.5.
    return core_ ? float(core_->position) : 0.f;
}
int Tween::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}

// ---- Sequence ----

namespace {
// A tween can join one sequence, before it started.
bool Adoptable(const Tween& tween, const TweenCore& sequence) {
    const auto& core = tween.core();
    if (!core) return false;
    // A sequence holding itself would make GotoSequence recurse without end.
    if (core.get() == &sequence || core->inSequence || core->started ||
        core->state != TweenCore::State::Playing) {
        log::Warning(
            "Tween: a tween that already runs or belongs to a sequence cannot be added to one");
        return false;
    }
    return true;
}
}  // namespace

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    if (!core_ || !Adoptable(tween, *core_)) return *this;
    auto child = tween.core();
    child->inSequence = true;
    if (child->loops < 0) child->loops = 1;
    double start = std::max(0.f, atSeconds);
    core_->children.push_back({start, child, nullptr, false});
    core_->lastChildStart = start;
    // The child's span is read once, here, so later changes to the child do not move the
    // sequence's end.
    core_->duration = float(std::max(double(core_->duration), start + child->Span()));
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    return Insert(core_ ? core_->duration : 0, std::move(tween));
}

Sequence& Sequence::Join(Tween tween) {
    // Starts with the tween inserted last, even if callbacks were added since, as those leave
    // lastChildStart alone.
    return Insert(core_ ? float(core_->lastChildStart) : 0, std::move(tween));
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (core_) core_->duration += std::max(0.f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!core_ || seconds <= 0) return *this;
    // Everything shifts together: starts 0 and 2 with duration 3 become 0.5, 2.5 and 3.5 for an
    // interval of 0.5, and a following Join still lines up.
    for (auto& c : core_->children) c.start += seconds;
    core_->lastChildStart += seconds;
    core_->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return InsertCallback(core_ ? core_->duration : 0, std::move(fn));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (!core_ || !fn) return *this;
    core_->children.push_back({std::max(0.f, atSeconds), nullptr, std::move(fn), false});
    return *this;
}

}  // namespace engine
