#include "app/battle_wiring.h"

#include "app/game_manager.h"
#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "paths/path.h"
#include "paths/spawn_manager.h"
#include "paths/wave.h"
#include "runtime/object_pool.h"
#include "units/combat_seams.h"
#include "units/tower_links.h"
#include "units/unit.h"

namespace game {

namespace {

// The life a battle controller had when its scene was made, by controller.
struct StartingLife {
    engine::Ref<GameControl> control;
    int life = 0;
};
StartingLife& Remembered() {
    static StartingLife remembered;
    return remembered;
}

}  // namespace

void RestoreStartingLife() {
    GameControl* gc = GameControl::instance.Get();
    if (!gc) return;
    StartingLife& start = Remembered();
    if (start.control.Get() != gc) {
        start = {gc, gc->life};  // the first battle of this scene visit starts as authored
        return;
    }
    if (gc->life == start.life) return;
    gc->life = start.life;
    gc->lifeRegenCached = 0;
    Kestrom::OnLifeChanged(gc->life);
}

void ConnectBattleSeams(engine::World& world) {
    GameControl::seams.initPaths = [](engine::World& w) { Path::Init(w); };
    SpawnManager::ConnectSeams();

    engine::World* w = &world;
    TowerLinks::profile = [w]() -> DataCreatePlayer* {
        GameManager* gm = GameManager::Instance(*w);
        return gm ? &gm->dataCreatePlayer : nullptr;
    };
    TowerLinks::spawn = [] {
        if (!GameControl::HasGameStarted()) RestoreStartingLife();
        SpawnManager::Spawn();
    };
    TowerLinks::clearAllCreep = [] { SpawnManager::ClearAllCreep(); };
}

void DisconnectBattleSeams() {
    GameControl::seams = {};
    TowerLinks::Reset();
    CombatSeams::Reset();
    Wave::rewardHooks = {};
    Kestrom::ClearAll();
}

}  // namespace game
