/*
 * Loads the tower database through the world's resources and searches its templates in list order,
 * passing over empty references.
 */
#include "units/tower_db.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "units/unit_tower.h"

namespace game {

std::shared_ptr<const Tower_DB> Tower_DB::Load(engine::World& world) {
    auto db = world.resources().Load<Tower_DB>(kPath);
    // Logging does not stop the load: the null pointer is still returned, so callers must check
    // it.
    if (!db)
        engine::log::Error("Tower_DB: \"DB/TowerDB\" could not be read; no tower can be built");
    return db;
}

std::vector<UnitTower*> Tower_DB::GetList() const {
    std::vector<UnitTower*> list;
    for (const auto& t : towerList)
        if (UnitTower* tower = t.Get()) list.push_back(tower);
    return list;
}

UnitTower* Tower_DB::GetPrefab(int prefabID) const {
    for (const auto& t : towerList)
        if (UnitTower* tower = t.Get(); tower && tower->prefabID == prefabID) return tower;
    return nullptr;
}

}  // namespace game
