// The cost of one ability hitting a crowd: the shipped Frost Nova fired into 1,000 creeps
// that all stand in its reach, against the range query alone over the same field.
#include <benchmark/benchmark.h>

#include <cmath>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "platform/world.h"
#include "powers/ability_db.h"
#include "powers/ability_manager.h"
#include "powers/powers_components.h"
#include "units/combat_seams.h"
#include "units/unit.h"
#include "waves/spawn_manager.h"

namespace {

class BenchCreep : public engine::ComponentOf<BenchCreep, game::Unit> {
public:
    bool IsCreep() const override { return true; }
    _UnitType GetUnitType() const override { return _UnitType::Creep; }
};

// A battle on the game's data with `count` creeps packed within 2 units of the origin, and an
// ability manager without a ring.
struct Crowd {
    explicit Crowd(int count) : world(engine::WorldOptions{RINGHOLD_DATA_DIR, "", 7}) {
        game::CombatSeams::Reset();
        game::Kestrom::ClearAll();
        game::RegisterPowersComponents(world.registry());
        world.CreateObject("GameControl")->AddComponent<game::GameControl>();
        world.CreateObject("SpawnManager")->AddComponent<game::SpawnManager>();
        game::GameControl::StartGame();
        manager = world.CreateObject("AbilityManager")->AddComponent<game::AbilityManager>();
        for (int i = 0; i < count; ++i) {
            float angle = float(i) * 2.39996f, radius = 2.f * std::sqrt(float(i) / float(count));
            engine::GameObject* o = world.CreateObject("creep");
            o->SetActive(false);
            o->transform().SetPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
            auto* c = o->AddComponent<BenchCreep>();
            c->EditStats()[0].hp = 1e9f;  // nobody dies: every round hits the same crowd
            c->hp = 1e9f;
            o->SetActive(true);
            game::SpawnManager::AddActiveUnit(*c);
        }
        world.Frame(0.02f);
        nova = *game::Ability_DB::Load(world)->GetPrefab(1);
    }
    ~Crowd() {
        game::CombatSeams::Reset();
        game::Kestrom::ClearAll();
    }
    engine::World world;
    game::AbilityManager* manager = nullptr;
    game::Ability nova;
};

void BM_FrostNovaInto1000Creeps(benchmark::State& state) {
    Crowd crowd(1000);
    int hits = 0;
    for (auto _ : state) hits = crowd.manager->ApplyEffect(crowd.nova, {0, 0, 0});
    if (hits != 1000) state.SkipWithError("the nova did not reach every creep");
    state.counters["creeps"] = hits;
}
BENCHMARK(BM_FrostNovaInto1000Creeps)->Unit(benchmark::kMicrosecond);

void BM_RangeQueryOver1000Creeps(benchmark::State& state) {
    Crowd crowd(1000);
    size_t found = 0;
    for (auto _ : state)
        found = game::SpawnManager::GetUnitsWithinRange(engine::Vec3{}, crowd.nova.GetAOERange(),
                                                        game::SpawnManager::TargetAll)
                    .size();
    state.counters["creeps"] = double(found);
}
BENCHMARK(BM_RangeQueryOver1000Creeps)->Unit(benchmark::kMicrosecond);

}  // namespace
