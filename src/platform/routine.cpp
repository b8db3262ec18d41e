/*
 * Connects coroutines to the scheduler that resumes them. Each coroutine has a RoutineState that
 * owns its handle; awaiting a time, a frame, a predicate or another routine writes a WaitCondition
 * into that state.
 */
#include "platform/routine.h"

#include <utility>

#include "platform/log.h"
#include "platform/routine_context.h"

namespace engine {

Routine Routine::promise_type::get_return_object() {
    auto state = std::make_shared<RoutineState>();
    state->handle = Handle::from_promise(*this);
    // A plain pointer, because the state owns the coroutine frame that holds this promise; shared
    // ownership here would form a cycle and neither would be freed.
    this->state = state.get();
    return Routine(std::move(state));
}

// Staying suspended at the end keeps the frame alive for ~RoutineState to destroy. If the frame
// freed itself, that destroy would hit a dead handle.
std::suspend_always Routine::promise_type::final_suspend() noexcept {
    return {};
}

// The exception ends here: the coroutine goes on to its final suspend as a finished one would.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Errorf("Routine stopped by an exception: {}", e.what());
    } catch (...) {
        log::Error("Routine stopped by an unknown exception");
    }
}

std::shared_ptr<RoutineState> Routine::Release() {
    return std::move(state_);
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    RoutineContext* ctx = RoutineContext::Current();
    auto child = Release();
    if (!ctx || !child) {
        log::Error("A routine awaited another routine outside the scheduler");
        parent.promise().state->wait = {};
        return;
    }
    parent.promise().state->wait.kind = WaitCondition::Kind::Child;
    // Copied, since the call below still needs the pointer.
    parent.promise().state->wait.child = child;
    ctx->StartChild(std::move(child));
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    WaitCondition c = std::move(condition);
    if (RoutineContext* ctx = RoutineContext::Current()) {
        // Relative amounts become absolute when the wait begins, not when the awaiter is made:
        // WaitSeconds(2) awaited at game time 10 waits until 12.
        if (c.kind == WaitCondition::Kind::GameTime) c.until += ctx->GameTime();
        if (c.kind == WaitCondition::Kind::RealTime) c.until += ctx->RealTime();
        if (c.kind == WaitCondition::Kind::Frame) c.frame += ctx->Frame();
    }
    h.promise().state->wait = std::move(c);
}

WaitAwaiter WaitSeconds(float seconds) {
    WaitAwaiter a;
    a.condition.kind = WaitCondition::Kind::GameTime;
    a.condition.until = seconds;
    return a;
}
WaitAwaiter WaitRealSeconds(float seconds) {
    WaitAwaiter a;
    a.condition.kind = WaitCondition::Kind::RealTime;
    a.condition.until = seconds;
    return a;
}
WaitAwaiter WaitFrames(int frames) {
    WaitAwaiter a;
    a.condition.kind = WaitCondition::Kind::Frame;
    // Zero or negative counts still wait one frame.
    a.condition.frame = frames < 1 ? 1 : frames;
    return a;
}
WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    WaitAwaiter a;
    a.condition.kind = WaitCondition::Kind::Predicate;
    a.condition.predicate = std::move(predicate);
    return a;
}

}  // namespace engine
