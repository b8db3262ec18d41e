/*
 * Answers damage factor queries from a shared database asset. A failed load leaves the pointer
 * null, and the queries then fall back to a factor of 1 and empty type lists, so callers need no
 * check of their own.
 */
#include "units/damage_table.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace game {

DamageTable DamageTable::Load(engine::World& world) {
    auto db = world.resources().Load<DamageTable_DB>("DB/DamageTableDB");
    if (!db) engine::log::Warning("Loading Damage Table failed");
    return DamageTable(std::move(db));
}

float DamageTable::GetModifier(int armorID, int dmgID) const {
    if (!db_) return 1.f;
    // Clamping comes before the casts below, since a negative int turned into size_t would become
    // a huge index.
    armorID = std::max(armorID, 0);
    dmgID = std::max(dmgID, 0);
    if (size_t(armorID) >= db_->armorTypeList.size()) return 1.f;
    if (size_t(dmgID) >= db_->damageTypeList.size()) return 1.f;
    const auto& modifiers = db_->armorTypeList[size_t(armorID)].modifiers;
    // An armour authored before a damage type was added has no entry for it.
    if (size_t(dmgID) >= modifiers.size()) return 1.f;
    return modifiers[size_t(dmgID)];
}

const std::vector<ArmorType>& DamageTable::GetAllArmorType() const {
    // A static empty list gives the returned reference something that outlives the call.
    static const std::vector<ArmorType> kNone;
    return db_ ? db_->armorTypeList : kNone;
}

const std::vector<DamageType>& DamageTable::GetAllDamageType() const {
    static const std::vector<DamageType> kNone;
    return db_ ? db_->damageTypeList : kNone;
}

}  // namespace game
