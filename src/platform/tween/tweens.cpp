/*
 * Keeps the lists of running tweens and timers and moves them on once a frame. Every tween is
 * built as a shared TweenCore, by Custom or MakeSequence, and put in the list by Add; Advance then
 * feeds it the frame's time, drops the finished ones and runs the timers. User callbacks can run
 * in the middle of a pass and add or cancel entries, so entries are only flagged there and erased
 * after the loop. Cores are shared with the handles, which stay usable after the engine has let
 * go.
 */
#include "platform/tween/tweens.h"

#include <algorithm>

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/tween/tween_core.h"

namespace engine {

// Only the base is copied. The lists stay empty and registered_ false, so the copy registers
// itself in its own OnEnable and no tween is advanced by two engines.
Tweens::Tweens(const Tweens& other) : ComponentOf(other) {}

Tweens& Tweens::Of(World& world) {
    // Finds only an engine that is registered at the moment, as OnEnable does and OnDisable
    // undoes.
    for (FrameService* service : world.frameServices())
        if (auto* tweens = dynamic_cast<Tweens*>(service)) return *tweens;
    GameObject* host = world.CreateObject("[Tweens]");
    world.DontDestroyOnLoad(host);
    return *host->AddComponent<Tweens>();
}

void Tweens::OnEnable() {
    if (!registered_) world().AddFrameService(this);
    registered_ = true;
}

void Tweens::OnDisable() {
    if (registered_) world().RemoveFrameService(this);
    registered_ = false;
}

// ---- the frame ----

void Tweens::Advance(World& world) {
    const Time& time = world.time();
    // Tweens made or restarted by callbacks during this pass join the list at its end and
    // first play next frame.
    size_t count = tweens_.size();
    // Goes by index and holds its own shared pointer, because a callback may add to the list and
    // move its storage.
    for (size_t i = 0; i < count; ++i) {
        auto core = tweens_[i];
        // A tween given to a sequence is advanced by that sequence; advancing it here as well
        // would play it twice. It leaves the list below.
        if (core->inSequence) continue;
        core->Advance(core->mode == TimeMode::Scaled ? time.deltaTime : time.unscaledDeltaTime);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& c) {
        return c->inSequence || c->state == TweenCore::State::Complete ||
               c->state == TweenCore::State::Killed;
    });
    // Runs after the tweens, so a timer made in a tween's callback already counts this frame's
    // time.
    AdvanceTimers(time.deltaTime, time.unscaledDeltaTime);
}

void Tweens::AdvanceTimers(float scaled, float unscaled) {
    size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        auto timer = timers_[i];
        if (timer->cancelled) continue;
        // A timer whose linked object is gone ends without calling its function.
        if (timer->linked && !timer->link) {
            timer->cancelled = true;
            continue;
        }
        timer->elapsed += timer->mode == TimeMode::Scaled ? scaled : unscaled;
        // Catches up after a long frame: an interval of 0.5 and a frame of 1.2 seconds give two
        // calls and carry 0.2 over. The small tolerance absorbs rounding in the summed frame
        // times. cancelled is tested each round because the function may cancel its own timer.
        while (!timer->cancelled && timer->remaining != 0 &&
               timer->elapsed >= timer->interval - 1e-5) {
            timer->elapsed -= timer->interval;
            // Counted down before the call, so during the last call IsActive is already false. A
            // negative count is left alone and so never runs out.
            if (timer->remaining > 0) --timer->remaining;
            ++timer->calls;
            if (timer->fn) timer->fn();
            // With an interval of 0 the elapsed time never falls below the limit, so an endless
            // timer would never leave the loop.
            if (timer->interval <= 0) break;  // once a frame at most
        }
        if (timer->remaining == 0) timer->cancelled = true;
    }
    std::erase_if(timers_, [](const std::shared_ptr<TimerCore>& t) { return t->cancelled; });
}

// ---- making tweens ----

Tween Tweens::Custom(float duration, const Object* target, std::function<bool()> begin,
                     std::function<bool(float)> apply) {
    auto core = std::make_shared<TweenCore>();
    core->duration = std::max(0.f, duration);
    if (target) core->links.emplace_back(const_cast<Object*>(target));
    core->begin = std::move(begin);
    core->apply = std::move(apply);
    // Needed so that Restart can find its way back to the engine after the core has left the list.
    core->engine = this;
    Add(core);
    return Tween(core);
}

void Tweens::Add(const std::shared_ptr<TweenCore>& core) {
    // A core listed twice would be advanced twice a frame.
    if (std::find(tweens_.begin(), tweens_.end(), core) == tweens_.end()) tweens_.push_back(core);
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> setter) {
    // There is no target and no link, so if the setter touches an object that may be destroyed,
    // the caller must add SetLink.
    return Custom(duration, nullptr, nullptr, [from, to, setter = std::move(setter)](float t) {
        if (setter) setter(LerpUnclamped(from, to, t));
        return true;
    });
}

Tween Tweens::Delay(float duration) {
    // Runs on game time like other tweens, whereas After uses real time by default and so ignores
    // the time scale.
    return Custom(duration, nullptr, nullptr, nullptr).SetEase(Ease::Linear);
}

Sequence Tweens::MakeSequence() {
    auto core = std::make_shared<TweenCore>();
    core->isSequence = true;
    core->ease = Ease::Linear;
    core->engine = this;
    // Listed and playing before it has any children, so fill it before the next Advance.
    Add(core);
    return Sequence(core);
}

// ---- timers ----

Timer Tweens::After(float seconds, std::function<void()> fn, TimeMode mode) {
    return Every(seconds, std::move(fn), mode, 1);
}

Timer Tweens::Every(float interval, std::function<void()> fn, TimeMode mode, int count) {
    auto core = std::make_shared<TimerCore>();
    core->fn = std::move(fn);
    core->interval = std::max(0.f, interval);
    core->mode = mode;
    // remaining 0 means used up, and such a timer would never call its function, so a count of 0
    // is taken as 1.
    core->remaining = count == 0 ? 1 : count;
    timers_.push_back(core);
    return Timer(core);
}

void Timer::Cancel() {
    // Only sets the flag, and the next timer pass erases the entry. That lets a timer's function
    // call it while the list is being walked.
    if (core_) core_->cancelled = true;
}

Timer& Timer::SetLink(const Object* object) {
    if (core_ && object) {
        // The flag tells a link that was lost from one that was never set, since both leave the
        // reference empty.
        core_->linked = true;
        core_->link = const_cast<Object*>(object);
    }
    return *this;
}

bool Timer::IsActive() const {
    return core_ && !core_->cancelled && core_->remaining != 0;
}

// ---- all at once ----

int Tweens::KillTweensOf(const Object* object, bool complete) {
    int killed = 0;
    // Walks a copy, because killing can run callbacks that change the list.
    for (auto& core : std::vector(tweens_)) {
        bool linked = std::any_of(core->links.begin(), core->links.end(),
                                  [object](const Ref<Object>& r) { return r.Get() == object; });
        // Tweens inside a sequence are passed over; the sequence itself is matched only by its own
        // links.
        if (!linked || core->inSequence) continue;
        if (core->state == TweenCore::State::Playing || core->state == TweenCore::State::Paused) {
            core->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

void Tweens::KillAll() {
    for (auto& core : std::vector(tweens_))
        if (!core->inSequence) core->Kill(false);
    // Flagging calls no user code, so this list needs no copy.
    for (auto& timer : timers_) timer->cancelled = true;
}

size_t Tweens::activeTweenCount() const {
    // Finished tweens stay listed until the end of a pass, so the state has to be checked rather
    // than the size taken.
    return std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<TweenCore>& c) {
        return !c->inSequence &&
               (c->state == TweenCore::State::Playing || c->state == TweenCore::State::Paused);
    });
}

size_t Tweens::activeTimerCount() const {
    return std::count_if(timers_.begin(), timers_.end(),
                         [](const std::shared_ptr<TimerCore>& t) { return !t->cancelled; });
}

}  // namespace engine
