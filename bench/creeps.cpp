// One headless frame with exactly one fixed step, with 1,000 or 10,000 creeps walking a map of
// two paths with corners and 2 or 19 turret towers scanning them: the per-step cost of creeps,
// and what each scanning tower adds to it.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "paths/path.h"
#include "platform/log.h"
#include "platform/world.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"
#include "units/unit_creep.h"
#include "waves/spawn_manager.h"

namespace {

using engine::Vec3;

// A turret that strikes directly, for no damage, so that the field stays as it is.
struct BenchTower : engine::ComponentOf<BenchTower, game::Unit> {
    bool IsTower() const override { return true; }
    bool IsTurret() const override { return true; }
};

// Owns one world with its paths, creeps and towers. The constructor does the whole set-up, so that
// a benchmark loop has only Step() left to time.
class CreepField {
public:
    CreepField(int creeps, int towers) {
        engine::log::SetConsoleEnabled(false);
        // This state is static and outlives a World, while each benchmark run builds a new field.
        // It is cleared before the hooks go in, because a later reset would drop them again.
        game::Kestrom::ClearAll();
        game::CombatSeams::Reset();
        game::GameControl::seams = {};
        game::GameControl::seams.initPaths = [](engine::World& w) { game::Path::Init(w); };
        game::SpawnManager::ConnectSeams();

        paths_ = {MakePath("North", {{0, 0, 0}, {0, 0, 400}, {400, 0, 400}, {400, 0, 800}}),
                  MakePath("South", {{50, 0, 0}, {450, 0, 0}, {450, 0, 400}, {850, 0, 400}})};
        game::UnitCreep* tmpl = CreepTemplate();
        world_.CreateObject("SpawnManager")->AddComponent<game::SpawnManager>();
        world_.CreateObject("RscManager")->AddComponent<game::RscManager>();
        // Beside the first legs of both paths, where the creeps walk.
        for (int i = 0; i < towers; ++i)
            Tower(i % 2 ? Vec3{20.f + 20.f * float(i), 0, 3} : Vec3{3, 0, 50.f + 20.f * float(i)});
        // The object stays inactive until life is set, so the component is never switched on with
        // its default. The huge value keeps creeps that reach the end from finishing the battle.
        engine::GameObject* gc = world_.CreateObject("GameControl");
        gc->SetActive(false);
        gc->AddComponent<game::GameControl>()->life = 1 << 30;
        gc->SetActive(true);
        // A frame of zero length lets the new objects run once before StartGame without moving
        // game time on.
        world_.Frame(0);
        game::GameControl::StartGame();

        game::ObjectPoolManager::New(&tmpl->gameObject(), creeps);
        game::SpawnManager& sm = *game::SpawnManager::instance;
        engine::Random& random = world_.random();
        for (int i = 0; i < creeps; ++i) {
            // Even creeps take North and odd ones South, so each path carries half of them.
            game::Path* p = paths_[size_t(i % 2)];
            game::UnitCreep* u = sm.SpawnUnit(*tmpl, 0, *p, nullptr);
            game::SpawnManager::AddActiveUnit(*u);
            // Spread along the first leg of the path.
            Vec3 start = p->GetSpawnPoint();
            // Must match the first legs given to MakePath above: North sets out along +z, South
            // along +x. The 390 limit keeps every creep short of the corner at 400.
            Vec3 dir = i % 2 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
            u->transform().SetPosition(start + dir * random.Range(0.f, 390.f));
        }
        // One step before timing starts keeps first-step work out of the measurement.
        world_.Frame(world_.time().fixedDeltaTime);
    }
    // The body runs before the members are destroyed, so Kestrom is emptied while world_ still
    // exists.
    ~CreepField() { game::Kestrom::ClearAll(); }

    void Step() { world_.Frame(world_.time().fixedDeltaTime); }

private:
    // The order of points is the walking order, as each waypoint is appended to waypointTList in
    // turn.
    game::Path* MakePath(const char* name, std::vector<Vec3> points) {
        engine::GameObject* go = world_.CreateObject(name);
        auto* path = go->AddComponent<game::Path>();
        path->dynamicOffset = 0.4f;
        for (Vec3 p : points) {
            engine::GameObject* wp = world_.CreateObject("wp", &go->transform());
            wp->transform().SetPosition(p);
            path->waypointTList.emplace_back(wp);
        }
        return path;
    }
    game::UnitCreep* CreepTemplate() {
        engine::GameObject* go = world_.CreateTemplate("Creep");
        auto* c = go->AddComponent<game::UnitCreep>();
        c->EditStats()[0].hp = 100;
        c->EditStats()[0].speed = 0.5f;
        return c;
    }
    // Stats are filled in while the object is inactive, so the tower is switched on with its final
    // values.
    void Tower(Vec3 pos) {
        engine::GameObject* go = world_.CreateObject("Tower");
        go->transform().SetPosition(pos);
        go->SetActive(false);
        auto* t = go->AddComponent<BenchTower>();
        // Standing 3 units off a straight leg, a reach of 6 covers about 2 * sqrt(36 - 9) = 10.4
        // units of it. With 5,000 creeps over 390 units that is some 133 creeps in reach.
        t->EditStats()[0].attackRange = 6;
        t->EditStats()[0].damageMin = t->EditStats()[0].damageMax = 0;
        t->EditStats()[0].cooldown = 0.5f;
        go->SetActive(true);
    }

    engine::World world_;
    std::vector<game::Path*> paths_;
};

void BM_CreepStep(benchmark::State& state) {
    const int creeps = int(state.range(0));
    CreepField field(creeps, int(state.range(1)));
    for (auto _ : state) field.Step();
    // Items are creep-steps: 1,000 creeps at 2 ms a step would show as 500,000 items per second.
    state.SetItemsProcessed(state.iterations() * creeps);
}
// For one creep count, the time with 19 towers minus the time with 2, divided by 17, gives the
// cost of one more tower.
BENCHMARK(BM_CreepStep)
    ->ArgNames({"creeps", "towers"})
    ->ArgsProduct({{1000, 10000}, {2, 19}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
