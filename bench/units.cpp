// Per-step cost of combat: a unit carrying five effects, stat queries, and one tower scanning
// a field of creeps. Allocations are counted to show that the hot paths do not allocate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "battle/game_control.h"
#include "platform/world.h"
#include "units/combat_seams.h"
#include "units/unit.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Replaced for counting; kept out of line so the optimiser never pairs an inlined free with
// a new-expression.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using game::CombatSeams;
using game::Effect;
using game::Unit;

class BenchUnit : public engine::ComponentOf<BenchUnit, Unit> {
public:
    _UnitType GetUnitType() const override { return creep ? _UnitType::Creep : _UnitType::Tower; }
    bool IsTower() const override { return !creep; }
    bool IsCreep() const override { return creep; }
    bool IsTurret() const override { return turret; }
    float GetPathDist() const override { return pathDist; }
    bool creep = true, turret = false;
    float pathDist = 0;
};

// A battle under way in the world.
void StartBattle(engine::World& world) {
    world.CreateObject("GameControl")->AddComponent<game::GameControl>();
    game::GameControl::StartGame();
}

BenchUnit* Make(engine::World& world, engine::Vec3 pos, bool creep) {
    engine::GameObject* o = world.CreateObject("unit");
    o->SetActive(false);
    o->transform().SetPosition(pos);
    auto* u = o->AddComponent<BenchUnit>();
    u->creep = creep;
    u->turret = !creep;
    o->SetActive(true);
    return u;
}

// Creeps spread evenly over a 20 x 20 field around the tower, about an eighth within its range.
engine::Vec3 FieldPos(int i, int count) {
    int side = int(std::ceil(std::sqrt(double(count))));
    float spacing = 20.f / float(side);
    return {float(i % side) * spacing - 10, 0, float(i / side) * spacing - 10};
}

void AddFiveEffects(Unit& u) {
    for (int i = 0; i < 5; ++i) {
        Effect e;
        e.prefabID = i;
        e.duration = 1e9f;
        if (i % 2 == 0) {
            e.SetAsMultiplier(true);
            e.stats.speed = 0.9f;
        } else {
            e.SetAsModifier(true);
            e.stats.hpRate = -0.001f;
            e.stats.dodge = 0.01f;
        }
        u.ApplyEffect(e);
    }
}

// One physics step of a creep with five effects: ageing, shield and hit points, cooldowns.
void BM_UnitStepFiveEffects(benchmark::State& state) {
    CombatSeams::Reset();
    engine::World world;
    StartBattle(world);
    BenchUnit* u = Make(world, {}, true);
    u->hp = 1e9f;
    AddFiveEffects(*u);
    long before = gAllocations.load();
    for (auto _ : state) u->FixedUpdate();
    state.counters["allocs/step"] =
        benchmark::Counter(double(gAllocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_UnitStepFiveEffects);

// Resolving stats on a unit with five effects and perk hooks connected.
void BM_StatQuery(benchmark::State& state) {
    CombatSeams::Reset();
    CombatSeams::Get().perkMod = [](game::UnitStat, int, float start) { return start; };
    CombatSeams::Get().perkMul = [](game::UnitStat, int, float start) { return start; };
    engine::World world;
    StartBattle(world);
    BenchUnit* u = Make(world, {}, true);
    AddFiveEffects(*u);
    long before = gAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(u->GetSpeed());
        benchmark::DoNotOptimize(u->GetDodge());
        benchmark::DoNotOptimize(u->GetDamageMin());
        benchmark::DoNotOptimize(u->GetFullHP());
    }
    state.counters["allocs/query"] =
        benchmark::Counter(double(gAllocations.load() - before) / double(4 * state.iterations()));
    CombatSeams::Reset();
}
BENCHMARK(BM_StatQuery);

// One tower scanning a field of creeps for a fresh target, nearest to the destination first.
// The creep query walks every active creep, as the spawner's range query does.
void BM_TowerScan(benchmark::State& state) {
    CombatSeams::Reset();
    engine::World world;
    StartBattle(world);
    std::vector<Unit*> creeps;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        BenchUnit* c = Make(world, FieldPos(i, count), true);
        c->pathDist = float((i * 7919) % 1000);
        creeps.push_back(c);
    }
    CombatSeams::Get().creepsWithinRange = [&](Unit& centre, float range, int,
                                               std::vector<Unit*>& out) {
        const engine::Vec3 p = centre.GetPos();
        const float r2 = range * range;
        for (Unit* c : creeps)
            if ((c->GetPos() - p).SqrLength() <= r2) out.push_back(c);
    };
    BenchUnit* tower = Make(world, {}, false);
    tower->EditStats()[0].attackRange = 4;
    tower->targetCountPerAttack = 1;
    const bool holding = state.range(1) != 0;  // keeps its target: the steady state
    for (auto _ : state) {
        if (!holding) tower->ClearTarget();
        tower->ScanForTarget();
        benchmark::DoNotOptimize(tower->GetTarget());
    }
    state.counters["creeps"] = double(count);
    CombatSeams::Reset();
}
BENCHMARK(BM_TowerScan)->ArgNames({"creeps", "holding"})->ArgsProduct({{1000, 10000}, {0, 1}});

// A whole physics step: the creeps (five effects each) and one scanning, shooting tower.
void BM_WorldStep(benchmark::State& state) {
    CombatSeams::Reset();
    engine::World world;
    StartBattle(world);
    std::vector<Unit*> creeps;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        BenchUnit* c =
            Make(world, {float(i % 100) * 0.2f - 10, 0, float(i / 100) * 0.2f - 10}, true);
        c->hp = 1e9f;
        AddFiveEffects(*c);
        creeps.push_back(c);
    }
    CombatSeams::Get().creepsWithinRange = [&](Unit& centre, float range, int,
                                               std::vector<Unit*>& out) {
        const engine::Vec3 p = centre.GetPos();
        for (Unit* c : creeps)
            if ((c->GetPos() - p).SqrLength() <= range * range) out.push_back(c);
    };
    BenchUnit* tower = Make(world, {}, false);
    tower->EditStats()[0].attackRange = 4;
    tower->resetTargetOnAttack = true;  // re-scan before every attack
    for (auto _ : state) world.Frame(world.time().fixedDeltaTime);
    state.counters["creeps"] = double(count);
    CombatSeams::Reset();
}
BENCHMARK(BM_WorldStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
