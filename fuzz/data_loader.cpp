// The data loaders on any bytes: the text as a template file (an object tree with the game's
// components and their fields) and as each database record. Bad content gives an error line
// and leaves nothing behind; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/game_components.h"
#include "battle/rsc_db.h"
#include "platform/gameobject.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "powers/ability.h"
#include "powers/ability_db.h"
#include "units/damage_table.h"
#include "units/effect.h"
#include "units/tower_db.h"
#include "units/unit_tower.h"

namespace {

engine::World& SharedWorld() {
    static engine::World* world = [] {
        auto* w = new engine::World();  // the shipped data, for the templates records refer to
        game::RegisterGameComponents(*w);
        return w;
    }();
    return *world;
}

template <class Record>
void ReadAs(engine::World& world, const engine::Json& doc) {
    Record record;
    world.resources().ReadRecord(doc, record, "Fuzz.json");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    SharedWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World& world = SharedWorld();
    std::string error;
    std::optional<engine::Json> doc =
        engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!doc) return 0;
    if (engine::GameObject* root = world.resources().BuildTree(*doc, "Fuzz.json", true))
        world.DestroyImmediate(root);
    ReadAs<game::Tower_DB>(world, *doc);
    ReadAs<game::Effect_DB>(world, *doc);
    ReadAs<game::DamageTable_DB>(world, *doc);
    ReadAs<game::Rsc_DB>(world, *doc);
    ReadAs<game::Ability_DB>(world, *doc);
    return 0;
}
