#pragma once
// Ability_DB: the asset "DB/AbilityDB": every ability definition in database order, and the
// icon of the ability energy. Shared read-only; a battle takes clones.
#include <memory>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "powers/ability.h"

namespace engine {
class World;
}

namespace game {

class Ability_DB {
public:
    static constexpr const char* kPath = "DB/AbilityDB";

    // The database of the world (cached), or nullptr with a warning when it cannot be read.
    static std::shared_ptr<const Ability_DB> Load(engine::World& world);

    // The definition with that prefabID, or nullptr.
    const Ability* GetPrefab(int pID) const;

    void Fields(engine::FieldVisitor& v) {
        v("abilityList", abilityList);
        v("rscIcon", rscIcon);
    }

    std::vector<Ability> abilityList;
    std::string rscIcon;  // sprite of the ability energy
};

}  // namespace game
