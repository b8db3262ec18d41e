#pragma once
// Tower_DB: the asset "DB/TowerDB", the list of every tower template in database order. Each
// entry names a template file ("@Prefabs/Towers/Cannon"); the templates are loaded with it.
#include <memory>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"

namespace engine {
class World;
}

namespace game {

class UnitTower;

class Tower_DB {
public:
    static constexpr const char* kPath = "DB/TowerDB";

    // The database of the world (cached), or nullptr with an error when it cannot be read.
    static std::shared_ptr<const Tower_DB> Load(engine::World& world);

    // Live templates in database order (entries whose template failed to load are left out).
    std::vector<UnitTower*> GetList() const;
    // The first template with that prefabID, or nullptr.
    UnitTower* GetPrefab(int prefabID) const;

    void Fields(engine::FieldVisitor& v) { v("towerList", towerList); }

    std::vector<engine::Ref<UnitTower>> towerList;
};

}  // namespace game
