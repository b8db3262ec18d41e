#pragma once
// A battle scene for tests: a World reading a resource table from the fixtures, with helpers
// that add the battle managers and record the hub's events.
#include <memory>
#include <string>
#include <vector>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "platform/world.h"
#include "runtime/audio_manager.h"

namespace battle_test {

inline engine::WorldOptions Options(const std::string& table) {
    engine::WorldOptions o;
    o.dataDir = std::string(RINGHOLD_TEST_FIXTURES) + "/" + table;
    return o;
}

// Adds a component to an object that stays inactive while `setup` sets its scene values, so
// that Awake sees them, as it would when the scene file is read.
template <class T, class Setup>
T* AddConfigured(engine::World& world, const std::string& name, Setup setup) {
    engine::GameObject* go = world.CreateObject(name);
    go->SetActive(false);
    T* c = go->AddComponent<T>();
    setup(*c);
    go->SetActive(true);
    return c;
}

// Resets the process-wide battle state between tests.
inline void ResetBattleStatics() {
    game::Kestrom::ClearAll();
    game::RscManager::cachedList.clear();
    game::RscManager::perkGain = nullptr;
    game::GameControl::seams = {};
    game::GameControl::highestLevelID = 0;
}

}  // namespace battle_test
