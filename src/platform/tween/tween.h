#pragma once
// Tween and Sequence: handles to animations run by the World's tween engine (tweens.h).
//
// A tween changes one value from where it is when it starts (after its delay) to an end value
// over a duration, along an easing curve (OutQuad unless set; sequences run linearly). It plays as
// soon as it is made, on game time unless set to unscaled time, and once it completes or is killed
// it is gone from the engine (a handle still answers IsActive() == false). Killing leaves the
// target where it is; Complete jumps to the end. A tween linked to an object (its target, or
// SetLink) kills itself when that object is destroyed.
//
// A sequence runs tweens, intervals and callbacks on one timeline: Append puts one after
// everything so far, Join starts one with the previous one, Insert at a time. Tweens given to
// a sequence are run by it, not on their own. Loops repeat a tween or sequence (-1 forever),
// restarting or going back and forth (Yoyo).
//
// A default-made handle refers to nothing; every call on it does nothing.
#include <functional>
#include <memory>

#include "platform/object.h"
#include "platform/tween/ease.h"

namespace engine {

class Tweens;
struct TweenCore;

enum class LoopType { Restart, Yoyo };
enum class TimeMode { Scaled, Unscaled };  // game time, or real time (ignores the time scale)

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    // ---- settings (before it starts) ----
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(TimeMode mode);
    // Ends the tween when `object` is destroyed (targets are linked already).
    Tween& SetLink(const Object* object);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);  // each loop's end
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);  // killed, or its target destroyed

    // ---- control ----
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    // Back to the start values and playing from the beginning (also after it completed).
    void Restart();

    // ---- state ----
    explicit operator bool() const { return core_ != nullptr; }
    bool IsActive() const;   // neither completed nor killed
    bool IsPlaying() const;  // active and not paused
    bool IsComplete() const;
    float Duration() const;  // one loop, without the delay
    float Elapsed() const;   // seconds played (all loops), without the delay
    int CompletedLoops() const;
    const std::shared_ptr<TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<TweenCore> core_;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetUpdate(TimeMode mode) {
        Tween::SetUpdate(mode);
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }
    Sequence& SetLink(const Object* object) {
        Tween::SetLink(object);
        return *this;
    }
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::LoopType> {
    static constexpr std::string_view names[] = {"Restart", "Yoyo"};
};
template <>
struct engine::EnumNames<engine::TimeMode> {
    static constexpr std::string_view names[] = {"Scaled", "Unscaled"};
};
