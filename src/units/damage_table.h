#pragma once
// The damage table: how much of each damage type gets through each armour type.
// Loaded from "DB/DamageTableDB" and kept by whoever needs it (units keep one each).
#include <memory>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace engine {
class World;
}

namespace game {

struct DAType {
    std::string name;
    void Fields(engine::FieldVisitor& v) { v("name", name); }
};

struct DamageType : DAType {};

struct ArmorType : DAType {
    std::vector<float> modifiers;  // one factor per damage type
    void Fields(engine::FieldVisitor& v) {
        DAType::Fields(v);
        v("modifiers", modifiers);
    }
};

// The asset at "DB/DamageTableDB".
struct DamageTable_DB {
    std::vector<ArmorType> armorTypeList;
    std::vector<DamageType> damageTypeList;
    void Fields(engine::FieldVisitor& v) {
        v("armorTypeList", armorTypeList);
        v("damageTypeList", damageTypeList);
    }
};

class DamageTable {
public:
    // ---- loading ----
    // The world's table; an empty table (every modifier 1) with the warning
    // "Loading Damage Table failed" when the asset is missing or broken.
    static DamageTable Load(engine::World& world);
    DamageTable() = default;
    explicit DamageTable(std::shared_ptr<const DamageTable_DB> db) : db_(std::move(db)) {}

    // ---- queries ----
    // The factor for damage type dmgID against armour armorID; negative ids read as 0, and an
    // id beyond the table or beyond that armour's list gives 1.
    float GetModifier(int armorID, int dmgID) const;
    const std::vector<ArmorType>& GetAllArmorType() const;
    const std::vector<DamageType>& GetAllDamageType() const;
    bool loaded() const { return db_ != nullptr; }

private:
    std::shared_ptr<const DamageTable_DB> db_;  // shared, read-only
};

}  // namespace game
