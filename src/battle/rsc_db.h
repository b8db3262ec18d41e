#pragma once
// The battle resource table: the resource types of a battle, in resource-type order, loaded
// from "DB/RscDB". The statics hold the table of the World that last called Init.
#include <memory>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace engine {
class World;
}

namespace game {

// One battle resource type.
struct RscItem {
    std::string name;
    std::string icon;         // sprite path
    bool enableCarry = true;  // the amount may be carried over to the next battle

    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("icon", icon);
        v("enableCarry", enableCarry);
    }
};

class Rsc_DB {
public:
    std::vector<RscItem> rscList;
    bool copiedFromOldDB = false;  // editor migration flag

    void Fields(engine::FieldVisitor& v) {
        v("rscList", rscList);
        v("copiedFromOldDB", copiedFromOldDB);
    }

    static inline std::shared_ptr<const Rsc_DB> instance;  // the loaded table
    static inline std::vector<std::string> rsclb;          // "0 - Coin", ...

    // ---- loading ----
    // Loads the World's table if it is not the one held; a missing or broken table logs a
    // warning and leaves an empty table (no resource types).
    static void Init(engine::World& world);
    static const Rsc_DB& GetDB(engine::World& world);
    static void LoadDB(engine::World& world);

    // ---- the held table ----
    static const std::vector<RscItem>& GetList();
    static int GetCount();
    static const RscItem* GetItem(int index);  // nullptr when out of range
    static std::string GetName(int idx);
    static std::string GetIcon(int idx);
    static void UpdateLabel();
};

}  // namespace game
