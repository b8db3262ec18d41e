/*
 * Loads the shared perk database through the world's resources, treating a missing asset as a
 * scene without perks and an unreadable one as a warning, and looks up definitions by id.
 */
#include "powers/perk_db.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace game {

std::shared_ptr<const Perk_DB> Perk_DB::Load(engine::World& world) {
    if (!world.resources().Exists(kPath, ".json")) return nullptr;  // a scene without perks
    auto db = world.resources().Load<Perk_DB>(kPath);
    if (!db) engine::log::Warning("Perk_DB: \"DB/PerkDB\" could not be read; no perks");
    return db;
}

const Perk* Perk_DB::GetPrefab(int pID) const {
    for (const Perk& p : perkList)
        if (p.prefabID == pID) return &p;
    return nullptr;
}

}  // namespace game
