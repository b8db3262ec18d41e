// One headless frame with 10,000 ticking components and exactly one fixed step.
#include "platform/world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
struct Mover : engine::ComponentOf<Mover> {
    Mover() { SetTicks(engine::kTickUpdate | engine::kTickFixedUpdate); }
    void FixedUpdate() override { transform().Translate({0, 0, 0.01f}, engine::Space::World); }
    void Update() override { phase += world().time().deltaTime; }
    float phase = 0;
};
struct Idle : engine::ComponentOf<Idle> {};

void BM_FrameWith10kComponents(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 10000; ++i) {
        auto* o = world.CreateObject("mover");
        o->AddComponent<Mover>();
        o->AddComponent<Idle>();  // no per-step work: must cost nothing per frame
    }
    world.Frame(0.f);
    for (auto _ : state) world.Frame(world.time().fixedDeltaTime);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10kComponents)->Unit(benchmark::kMicrosecond);
}  // namespace

// Tearing down many objects: each removal must cost the same however many objects exist, so
// the time per object stays flat from 1,000 to 100,000 (a scene of creeps torn down, a pool
// cleared). Only the destruction is timed; the objects are built with the clock paused.
namespace {
struct Ticker : engine::ComponentOf<Ticker> {
    Ticker() { SetTicks(engine::kTickFixedUpdate); }
};

// What is built before each timed tear-down, and how it goes.
enum class Teardown {
    Roots,           // N roots with a ticking component and a child, destroyed in one frame
    ParkedChildren,  // N children of one node (a pool's parked instances), destroyed in one frame
    Immediate,       // N roots removed one by one with DestroyImmediate
};

void RunTeardown(benchmark::State& state, Teardown how) {
    const int n = int(state.range(0));
    engine::World world;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<engine::GameObject*> made;
        made.reserve(size_t(n));
        engine::GameObject* holder =
            how == Teardown::ParkedChildren ? world.CreateObject("pool") : nullptr;
        for (int i = 0; i < n; ++i) {
            engine::GameObject* o =
                world.CreateObject("item", holder ? &holder->transform() : nullptr);
            o->AddComponent<Ticker>();
            if (how != Teardown::ParkedChildren) world.CreateObject("part", &o->transform());
            made.push_back(o);
        }
        world.Frame(0.f);
        state.ResumeTiming();
        for (engine::GameObject* o : made) {
            if (how == Teardown::Immediate)
                world.DestroyImmediate(o);
            else
                world.Destroy(o);
        }
        world.Frame(0.f);
        state.PauseTiming();
        if (holder) world.DestroyImmediate(holder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

void BM_DestroyMany(benchmark::State& state) {
    RunTeardown(state, Teardown::Roots);
}
void BM_DestroyParkedChildren(benchmark::State& state) {
    RunTeardown(state, Teardown::ParkedChildren);
}
void BM_DestroyImmediateMany(benchmark::State& state) {
    RunTeardown(state, Teardown::Immediate);
}
BENCHMARK(BM_DestroyMany)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DestroyParkedChildren)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DestroyImmediateMany)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
}  // namespace
