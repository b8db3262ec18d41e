/*
 * Loads the resource table through the World's resources and keeps it in a static shared pointer
 * that the lookups read. GetDB and Init both go through LoadDB, which swaps the pointer and then
 * rebuilds the labels. The lookups never load, so before the first Init they answer as for an
 * empty table.
 */
#include "battle/rsc_db.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace game {

namespace {
const char* kPath = "DB/RscDB";
}

void Rsc_DB::Init(engine::World& world) {
    LoadDB(world);
}

const Rsc_DB& Rsc_DB::GetDB(engine::World& world) {
    Init(world);
    return *instance;
}

void Rsc_DB::LoadDB(engine::World& world) {
    auto table = world.resources().Load<Rsc_DB>(kPath);
    if (!table) {
        engine::log::Warningf("Rsc_DB: no usable resource table at {}; the battle has no resources",
                              kPath);
        // One shared empty table, so a repeated failed load matches the held pointer below and
        // leaves the labels alone.
        static const auto empty = std::make_shared<const Rsc_DB>();
        table = empty;
    }
    // Compares pointers, not contents.
    if (table == instance) return;
    instance = std::move(table);
    UpdateLabel();
}

const std::vector<RscItem>& Rsc_DB::GetList() {
    static const std::vector<RscItem> none;
    return instance ? instance->rscList : none;
}

int Rsc_DB::GetCount() {
    return int(GetList().size());
}

const RscItem* Rsc_DB::GetItem(int index) {
    const auto& list = GetList();
    if (index < 0 || index >= int(list.size())) return nullptr;
    return &list[size_t(index)];
}

std::string Rsc_DB::GetName(int idx) {
    const RscItem* item = GetItem(idx);
    return item ? item->name : std::string();
}

std::string Rsc_DB::GetIcon(int idx) {
    const RscItem* item = GetItem(idx);
    return item ? item->icon : std::string();
}

void Rsc_DB::UpdateLabel() {
    rsclb.clear();
    const auto& list = GetList();
    for (size_t i = 0; i < list.size(); ++i)
        rsclb.push_back(std::to_string(i) + " - " + list[i].name);
}

}  // namespace game
