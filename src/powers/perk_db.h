#pragma once
// Perk_DB: the asset "DB/PerkDB": every perk definition in database order and the perk-point
// icon. Shared read-only; each scene's manager takes clones.
#include <memory>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "powers/perk.h"

namespace engine {
class World;
}

namespace game {

class Perk_DB {
public:
    static constexpr const char* kPath = "DB/PerkDB";

    // The database of the world (cached), or nullptr (a warning when it exists but is bad).
    static std::shared_ptr<const Perk_DB> Load(engine::World& world);
    const Perk* GetPrefab(int pID) const;  // first perk with that id, or nullptr

    void Fields(engine::FieldVisitor& v) {
        v("perkList", perkList);
        v("rscIcon", rscIcon);
    }

    std::vector<Perk> perkList;
    std::string rscIcon;  // sprite of the perk points
};

}  // namespace game
