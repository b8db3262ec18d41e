#pragma once
// The battle scene of the spawner tests, with helpers for creeps placed on a path directly and
// build platforms with hand-made node graphs.
#include <utility>
#include <vector>

#include "../waves/spawn_scene.h"
#include "grid/astar.h"
#include "grid/build_platform.h"

namespace spawn_test {

class CreepScene : public BattleScene {
protected:
    // A spawner with one wave that the creeps placed by hand belong to, the resources and a
    // started battle.
    void StartBattle(int life = 10) {
        spawner = AddSpawner([](SpawnManager& s) {
            s.spawnCDType = SpawnManager::_SpawnCDType::None;
            s.waveList = {MakeWave({})};
        });
        AddResources();
        AddControl(life);
        GameControl::StartGame();
        spawner->waveList[0].spawned = true;
    }
    // A creep of `tmpl` at the start of `p`, on the field and counted in wave 0.
    UnitCreep* Place(UnitCreep* tmpl, Path* p) {
        UnitCreep* c = spawner->SpawnUnit(*tmpl, 0, *p, nullptr);
        SpawnManager::AddActiveUnit(*c);
        spawner->waveList[0].activeUnitCount += 1;
        spawner->waveList[0].cleared = false;  // clears again once its creeps are gone
        return c;
    }
    // A platform whose nodes are the given offsets, linked along `edges`.
    game::BuildPlatform* Platform(const std::string& name, Vec3 position,
                                  const std::vector<Vec3>& nodes,
                                  const std::vector<std::pair<int, int>>& edges) {
        engine::GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(position);
        auto* p = go->AddComponent<game::BuildPlatform>();
        game::NodeGraph g;
        for (Vec3 n : nodes) g.emplace_back(int(g.size()), position + n);
        std::vector<std::vector<int>> nb(nodes.size());
        std::vector<std::vector<float>> cost(nodes.size());
        for (auto [a, b] : edges) {
            float d = game::AStar::GetHorizontalDistance(nodes[size_t(a)], nodes[size_t(b)]);
            nb[size_t(a)].push_back(b);
            cost[size_t(a)].push_back(d);
            nb[size_t(b)].push_back(a);
            cost[size_t(b)].push_back(d);
        }
        for (size_t i = 0; i < g.size(); ++i) g[i].SetNeighbour(nb[i], cost[i]);
        p->OverrideNodeGraph(std::move(g));
        return p;
    }
    // A path through plain points and platforms.
    Path* PathThrough(const std::string& name, const std::vector<engine::GameObject*>& points) {
        engine::GameObject* go = world.CreateObject(name);
        Path* path = go->AddComponent<Path>();
        for (engine::GameObject* wp : points) path->waypointTList.emplace_back(wp);
        return path;
    }
    engine::GameObject* Point(Vec3 pos) {
        engine::GameObject* go = world.CreateObject("wp");
        go->transform().SetPosition(pos);
        return go;
    }
    // Exactly one physics step.
    void Step() { world.Frame(world.time().fixedDeltaTime); }

    SpawnManager* spawner = nullptr;
};

}  // namespace spawn_test
