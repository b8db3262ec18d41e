#pragma once
// Timer: a handle to a one-shot or repeating call made by the tween engine (Tweens::After,
// Tweens::Every). Timers run on unscaled time unless asked otherwise, so they go on while the
// game is paused. Cancel stops one; a timer linked to an object stops when it is destroyed.
#include <functional>
#include <memory>

#include "platform/object.h"
#include "platform/tween/tween.h"

namespace engine {

struct TimerCore {
    std::function<void()> fn;
    double interval = 0;  // seconds between calls (the delay of a one-shot)
    double elapsed = 0;   // since the last call
    int remaining = 1;    // calls left; -1 forever
    TimeMode mode = TimeMode::Unscaled;
    bool linked = false;
    Ref<Object> link;
    bool cancelled = false;
    int calls = 0;
};

class Timer {
public:
    Timer() = default;
    explicit Timer(std::shared_ptr<TimerCore> core) : core_(std::move(core)) {}

    void Cancel();
    // Stops the timer when `object` is destroyed.
    Timer& SetLink(const Object* object);
    bool IsActive() const;
    int calls() const { return core_ ? core_->calls : 0; }
    explicit operator bool() const { return core_ != nullptr; }

private:
    std::shared_ptr<TimerCore> core_;
};

}  // namespace engine
