#pragma once
// The scheduler a routine is running under, so that awaiters can read the clock and start
// nested routines. Set by the World around every resume.
#include <cstdint>
#include <memory>

namespace engine {

struct RoutineState;

class RoutineContext {
public:
    virtual ~RoutineContext() = default;
    virtual double GameTime() const = 0;
    virtual double RealTime() const = 0;
    virtual int64_t Frame() const = 0;
    virtual void StartChild(std::shared_ptr<RoutineState> child) = 0;

    static RoutineContext* Current();
    // Makes `ctx` current for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(RoutineContext* ctx);
        ~Scope();
    private:
        RoutineContext* previous_;
    };
};

}  // namespace engine
