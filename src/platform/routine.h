#pragma once
// Routines: C++20 coroutines owned by a component, resumed once a frame by the World after
// Update. A routine runs synchronously up to its first wait when started.
//
//   engine::Routine Blink() {
//       co_await engine::WaitSeconds(0.5f);       // game time (follows the time scale)
//       co_await engine::WaitRealSeconds(0.5f);   // unscaled time
//       co_await engine::WaitFrames(1);
//       co_await engine::WaitUntil([&] { return ready; });
//       co_await OtherRoutine();                   // runs the nested routine to its end
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class World;

struct RoutineState;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for.
struct WaitCondition {
    enum class Kind { None, GameTime, RealTime, Frame, Predicate, Child } kind = Kind::None;
    double until = 0;             // game or real time to wake at
    int64_t frame = 0;            // frame number to wake at
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> child;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;  // owned by the Routine, then by the scheduler
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept;
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    Routine(Routine&&) noexcept = default;
    Routine& operator=(Routine&&) noexcept = default;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Awaiting a routine runs it to completion within the awaiting one.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

    // For the World: takes ownership of the coroutine frame.
    std::shared_ptr<RoutineState> Release();

private:
    std::shared_ptr<RoutineState> state_;
};

// Shared between the World's scheduler and the awaiters; the coroutine frame dies with it.
struct RoutineState {
    Routine::Handle handle{};
    WaitCondition wait;
    bool done = false;
    uint64_t id = 0;
    ~RoutineState();
};

// ---- awaitables ----
struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

WaitAwaiter WaitSeconds(float seconds);
WaitAwaiter WaitRealSeconds(float seconds);
WaitAwaiter WaitFrames(int frames);
WaitAwaiter WaitUntil(std::function<bool()> predicate);
inline WaitAwaiter NextFrame() { return WaitFrames(1); }

}  // namespace engine
