#pragma once
// A battle scene for the spawner and creep tests: paths made of plain points, creep templates,
// a spawner, the battle resources and the game control, wired the way the battle scene wires
// them. Shared by tests/paths and tests/units (each reads its own fixtures folder).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_db.h"
#include "battle/rsc_manager.h"
#include "grid/building_links.h"
#include "paths/path.h"
#include "platform/world.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"
#include "units/unit_creep.h"
#include "waves/spawn_manager.h"

namespace spawn_test {

using engine::Vec3;
using game::GameControl;
using game::Path;
using game::SpawnManager;
using game::SubWave;
using game::UnitCreep;
using game::Wave;

inline void ResetStatics() {
    game::Kestrom::ClearAll();
    GameControl::seams = {};
    GameControl::highestLevelID = 0;
    game::CombatSeams::Reset();
    Wave::rewardHooks = {};
    game::RscManager::cachedList.clear();
    game::RscManager::perkGain = nullptr;
    game::ObjectPoolManager::disablePooling = false;
    game::BuildingLinks::gridSize = nullptr;
}

// The hooks a battle scene connects at start-up.
inline void ConnectBattle() {
    GameControl::seams.initPaths = [](engine::World& w) { Path::Init(w); };
    SpawnManager::ConnectSeams();
}

class BattleScene : public ::testing::Test {
protected:
    BattleScene() {
        ResetStatics();
        ConnectBattle();
        game::Rsc_DB::Init(world);  // the fixtures' resource types, with or without a manager
    }
    ~BattleScene() override { ResetStatics(); }

    // ---- building the scene ----
    Path* MakePath(const std::string& name, const std::vector<Vec3>& points,
                   std::function<void(Path&)> setup = {}) {
        engine::GameObject* go = world.CreateObject(name);
        Path* path = go->AddComponent<Path>();
        for (size_t i = 0; i < points.size(); ++i) {
            engine::GameObject* wp =
                world.CreateObject(fmt::format("{}_wp{}", name, i), &go->transform());
            wp->transform().SetPosition(points[i]);
            path->waypointTList.emplace_back(wp);
        }
        if (setup) setup(*path);
        return path;
    }
    // A creep template: no lane offset, walking at `speed`, with `hp` hit points.
    UnitCreep* CreepTemplate(const std::string& name, float hp = 50, float speed = 1,
                             std::function<void(UnitCreep&)> setup = {}) {
        engine::GameObject* go = world.CreateTemplate(name);
        UnitCreep* c = go->AddComponent<UnitCreep>();
        c->prefabID = nextPrefabID++;
        c->EditStats()[0].hp = hp;
        c->EditStats()[0].speed = speed;
        c->pathOffsetMode = UnitCreep::_PathOffsetMode::None;
        if (setup) setup(*c);
        return c;
    }
    static SubWave Sub(UnitCreep* prefab, int count, float spacing, float delay = 0,
                       Path* path = nullptr) {
        SubWave s;
        s.prefab = prefab;
        s.spawnCount = count;
        s.spacing = spacing;
        s.delay = delay;
        s.path = path;
        return s;
    }
    static Wave MakeWave(std::vector<SubWave> subs, float timeToNextWave = 5) {
        Wave w;
        w.subWaveList = std::move(subs);
        w.timeToNextWave = timeToNextWave;
        return w;
    }
    SpawnManager* AddSpawner(std::function<void(SpawnManager&)> setup) {
        return AddConfigured<SpawnManager>("SpawnManager", std::move(setup));
    }
    game::RscManager* AddResources(std::vector<int> amounts = {0, 0}) {
        return AddConfigured<game::RscManager>("RscManager",
                                               [&](game::RscManager& r) { r.rscList = amounts; });
    }
    // Last: its creation initialises the paths and the spawner.
    GameControl* AddControl(int life = 10) {
        GameControl* gc =
            AddConfigured<GameControl>("GameControl", [&](GameControl& g) { g.life = life; });
        Frame();  // Start of every component
        return gc;
    }
    template <class T>
    T* AddConfigured(const std::string& name, std::function<void(T&)> setup) {
        engine::GameObject* go = world.CreateObject(name);
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        if (setup) setup(*c);
        go->SetActive(true);
        return c;
    }

    // ---- running ----
    void Frame() { world.Frame(kFrame); }
    void Run(double seconds) { world.RunFor(seconds, kFrame); }
    double Now() const { return world.time().time; }
    std::vector<UnitCreep*> ActiveCreeps() const {
        std::vector<UnitCreep*> out;
        for (auto& ref : SpawnManager::GetActiveUnitList())
            if (auto* u = ref.Get()) out.push_back(u->GetCreep());
        return out;
    }
    static constexpr float kFrame = 1.f / 60.f;

    engine::World world{engine::WorldOptions{RINGHOLD_TEST_FIXTURES, "", 1}};
    int nextPrefabID = 0;
};

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace spawn_test
