// The fixed step at scale on the shipped battle: N creeps walking Map1's paths with a tower on
// every one of the nineteen pedestals (BM_BattleStep), against the bare loop of N points
// walking the same polylines at the same speed (BM_BareMovement). Both run in this one
// program, so that one run gives the ratio between the game's step and the floor under it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/game_session.h"
#include "battle/game_control.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "paths/path.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/world.h"
#include "runtime/object_pool.h"
#include "ui/hud/ui_overlays.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace {

using engine::Vec3;

// One walkable polyline per path of the map, with the path it leads on to.
struct Polyline {
    std::vector<Vec3> points;
    int next = -1;  // index of the following polyline; -1: the end of the route
};

std::vector<Polyline> PolylinesOf(const std::vector<game::Path*>& paths) {
    std::vector<Polyline> out(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        const game::Path& p = *paths[i];
        for (int s = 0; s < p.GetWPCount(); ++s)
            for (Vec3 v : p.GetWP(s, false))
                if (out[i].points.empty() || Vec3::Distance(out[i].points.back(), v) > 1e-4f)
                    out[i].points.push_back(v);
        for (size_t k = 0; k < paths.size(); ++k)
            if (paths[k] == p.GetNextShortestPath()) out[i].next = int(k);
    }
    return out;
}

// Map1 after the boot, a tower on every pedestal, the battle started without waves, and a
// field of creeps that cannot die spread along every section of every path.
class Map1Field {
public:
    explicit Map1Field(int creeps) : target_(creeps) {
        engine::log::SetConsoleEnabled(false);
        world_ = std::make_unique<engine::World>();
        if (!game::GameSession::Boot(*world_)) return;
        for (int i = 0; i < 40 && world_->scenes().activeSceneName() != "Map1"; ++i) Frame();
        game::TowerManager* towers = game::TowerManager::GetInstance();
        spawner_ = game::SpawnManager::instance.Get();
        if (!towers || !spawner_ || towers->buildableList.empty()) return;
        // As a headless run keeps it: the overlays anchored to units are off.
        SwitchOff<game::UIOverlayHP>();
        SwitchOff<game::UIOverlayText>();
        SwitchOff<game::UIOverlayConstruct>();
        SwitchOff<game::UIDnDStatusOverlay>();
        PlaceTowers(*towers);
        game::GameControl::instance->life = game::GameControl::instance->lifeCap = 1 << 30;
        game::GameControl::StartGame();
        for (int i = 0; i < 60; ++i) Frame();  // the towers finish building
        for (auto& p : game::Path::individualPathList)
            if (p) paths_.push_back(p.Get());
        creep_ = FirstWaveCreep();
        if (!creep_ || paths_.empty()) return;
        game::ObjectPoolManager::New(&creep_->gameObject(), creeps);
        TopUp();
        Step();
        ready_ = true;
    }
    ~Map1Field() {
        for (engine::GameObject* root : world_->SceneRoots()) world_->Destroy(root);
        world_->Frame(0);
    }

    bool ready() const { return ready_; }
    const std::vector<game::Path*>& paths() const { return paths_; }
    float creepSpeed() const { return creep_ ? creep_->GetSpeed() : 1; }
    void Step() { world_->Frame(world_->time().fixedDeltaTime); }
    // Creeps that reached the gate are replaced, so the field keeps its size.
    void TopUp() {
        engine::Random& random = world_->random();
        for (int tries = 0; creepCount() < size_t(target_) && tries < 4 * target_; ++tries)
            SpawnAlong(*paths_[size_t(random.Range(0, int(paths_.size())))], random);
    }
    size_t creepCount() const { return game::SpawnManager::GetActiveUnitList().size(); }

private:
    void Frame() { world_->Frame(game::GameSession::kHeadlessFrameSeconds); }
    template <class T>
    void SwitchOff() {
        for (T* t : world_->FindObjectsOfType<T>()) t->gameObject().SetActive(false);
    }
    void PlaceTowers(game::TowerManager& towers) {
        const auto& kinds = towers.buildableList;
        for (int i = 0; i < game::TowerManager::kPedestalCount; ++i) {
            game::PedestalTurret* pedestal = towers.GetPedestal(i);
            if (!pedestal || pedestal->TowerOnNode()) continue;
            game::UnitTower* tmpl = kinds[size_t(i) % kinds.size()].Get();
            game::TowerManager::BuildTower(tmpl, pedestal->selectInfo.platform.Get(),
                                           pedestal->selectInfo.nodeID, false);
        }
    }
    game::UnitCreep* FirstWaveCreep() const {
        for (const game::Wave& w : spawner_->waveList)
            for (const game::SubWave& s : w.subWaveList)
                if (game::UnitCreep* c = s.prefab.Get()) return c;
        return nullptr;
    }
    // A creep somewhere between two points of p's route (a plain section holds one point, a
    // section across a platform several), walking towards the later one.
    void SpawnAlong(game::Path& p, engine::Random& random) {
        if (p.GetWPCount() < 2) return;
        const int section = random.Range(1, p.GetWPCount());
        std::vector<Vec3> points = p.GetWP(section, false);
        if (points.empty()) return;
        const int k = random.Range(0, int(points.size()));
        const Vec3 b = points[size_t(k)];
        std::vector<Vec3> before =
            k > 0 ? std::vector<Vec3>{points[size_t(k - 1)]} : p.GetWP(section - 1, false);
        const Vec3 a = before.empty() ? b : before.back();
        game::UnitCreep* u = spawner_->SpawnUnit(*creep_, 0, p, nullptr);
        if (!u) return;
        u->transform().SetPosition(a + (b - a) * random.Range(0.f, 1.f));
        u->Init(0, &p, section, k, false, false, nullptr, nullptr);
        u->hp = 1e30f;  // the towers shoot, and nothing leaves the field but at the gate
        game::SpawnManager::AddActiveUnit(*u);
    }

    std::unique_ptr<engine::World> world_;
    game::SpawnManager* spawner_ = nullptr;
    game::UnitCreep* creep_ = nullptr;
    std::vector<game::Path*> paths_;
    int target_;
    bool ready_ = false;
};

void BM_BattleStep(benchmark::State& state) {
    Map1Field field(int(state.range(0)));
    if (!field.ready()) {
        state.SkipWithError("Map1 did not come up with its towers and creeps");
        return;
    }
    int64_t n = 0;
    for (auto _ : state) {
        field.Step();
        if (++n % 16 == 0) {
            state.PauseTiming();
            field.TopUp();
            state.ResumeTiming();
        }
    }
    state.counters["creeps"] = double(field.creepCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BattleStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The floor: points with a position, a polyline and the next point on it, moved as a creep
// moves (towards the point, handing over on arrival), nothing else.
struct BarePoint {
    Vec3 pos;
    int line = 0, next = 1;
};

void BM_BareMovement(benchmark::State& state) {
    const int count = int(state.range(0));
    Map1Field map(0);  // the same paths, the same speed
    if (!map.ready()) {
        state.SkipWithError("Map1 did not come up");
        return;
    }
    const std::vector<Polyline> lines = PolylinesOf(map.paths());
    engine::Random random(7);
    std::vector<BarePoint> points(static_cast<size_t>(count));
    for (BarePoint& p : points) {
        p.line = random.Range(0, int(lines.size()));
        const auto& l = lines[size_t(p.line)].points;
        p.next = random.Range(1, int(l.size()));
        p.pos = l[size_t(p.next - 1)] + (l[size_t(p.next)] - l[size_t(p.next - 1)]) * 0.5f;
    }
    const float step = map.creepSpeed() * 0.02f;
    for (auto _ : state) {
        for (BarePoint& p : points) {
            const Polyline* l = &lines[size_t(p.line)];
            Vec3 delta = l->points[size_t(p.next)] - p.pos;
            float dist = delta.Length();
            if (dist < 0.05f) {
                if (++p.next >= int(l->points.size())) {
                    p.line = l->next >= 0 ? l->next : 0;
                    p.next = 1;
                    p.pos = lines[size_t(p.line)].points[0];
                }
            } else {
                p.pos += delta * (std::min(step, dist) / dist);
            }
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareMovement)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
