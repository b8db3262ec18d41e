// Spawning from and returning to a pool that has parked instances: the cost of one round trip
// and the heap allocations it makes (expected: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/world.h"
#include "runtime/object_pool.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The counting allocator replaces the global one; GCC cannot see that malloc and free pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Stands for the behaviour of a pooled creep or projectile: ticked every frame and step.
class Mover : public engine::ComponentOf<Mover> {
public:
    Mover() { SetTicks(engine::kTickUpdate | engine::kTickFixedUpdate); }
    void OnEnable() override { ++enables; }
    int enables = 0;
};

void PoolRoundTrip(benchmark::State& state) {
    engine::World world;
    engine::GameObject* prefab = world.CreateTemplate("Bolt");
    prefab->AddComponent<Mover>();
    world.CreateObject("body", &prefab->transform())->AddComponent<Mover>();
    game::ObjectPoolManager::New(prefab, int(state.range(0)));
    // Keep some instances out so the lists are not trivially short.
    for (int i = 0; i < state.range(0) / 2; ++i) game::ObjectPoolManager::Spawn(prefab);
    // Warm up: the first round trip may grow lists to their working size.
    game::ObjectPoolManager::Unspawn(game::ObjectPoolManager::Spawn(prefab));

    long before = g_allocations.load();
    long inFrames = 0;
    int64_t n = 0;
    for (auto _ : state) {
        engine::GameObject* obj =
            game::ObjectPoolManager::Spawn(prefab, {1, 0, 2}, engine::Quat::Identity());
        benchmark::DoNotOptimize(obj);
        game::ObjectPoolManager::Unspawn(obj);
        if (++n % 64 == 0) {  // the world's frames go on meanwhile, as in a battle
            state.PauseTiming();
            long at = g_allocations.load();
            world.Frame(1.f / 60);
            inFrames += g_allocations.load() - at;
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_round_trip"] =
        double(g_allocations.load() - before - inFrames) / double(state.iterations());
}
BENCHMARK(PoolRoundTrip)->Arg(4)->Arg(64)->Arg(512);

}  // namespace
