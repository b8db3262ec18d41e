/*
 * Loads the shared ability definitions of a world and looks them up by a front-to-back search, so
 * the first of duplicate ids wins.
 */
#include "powers/ability_db.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace game {

std::shared_ptr<const Ability_DB> Ability_DB::Load(engine::World& world) {
    // Absence is tested first and stays silent; the warning is kept for a database that exists but
    // fails to load.
    if (!world.resources().Exists(kPath, ".json")) return nullptr;  // a scene without abilities
    auto db = world.resources().Load<Ability_DB>(kPath);
    if (!db) engine::log::Warning("Ability_DB: \"DB/AbilityDB\" could not be read; no abilities");
    return db;
}

const Ability* Ability_DB::GetPrefab(int pID) const {
    for (const Ability& a : abilityList)
        if (a.prefabID == pID) return &a;
    return nullptr;
}

}  // namespace game
