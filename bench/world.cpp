// One headless frame with 10,000 ticking components and exactly one fixed step.
#include "platform/world.h"

#include <benchmark/benchmark.h>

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
