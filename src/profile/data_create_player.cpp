#include "profile/data_create_player.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace game {

using Json = nlohmann::ordered_json;

namespace {

// Reading is lenient: unknown keys are ignored, a missing key or a value of the wrong kind
// leaves the field at its default.
template <class Int>
void ReadInt(const Json& j, const char* key, Int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number_integer())
        out = it->template get<Int>();
    else if (it->is_number_float())
        out = static_cast<Int>(it->template get<double>());
}

Json TowerEntryToJson(const UnitTowerIndexData& e) {
    return Json{{"data", Json{{"unitId", e.data.unitId}, {"unitLevel", e.data.unitLevel}}},
                {"indexInList", e.indexInList}};
}

std::vector<UnitTowerIndexData> TowerListFromJson(const Json& j, const char* key) {
    std::vector<UnitTowerIndexData> list;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return list;
    for (const Json& e : *it) {
        if (!e.is_object()) continue;
        UnitTowerIndexData entry;
        if (auto d = e.find("data"); d != e.end() && d->is_object()) {
            ReadInt(*d, "unitId", entry.data.unitId);
            ReadInt(*d, "unitLevel", entry.data.unitLevel);
        }
        ReadInt(e, "indexInList", entry.indexInList);
        list.push_back(entry);
    }
    return list;
}

Json StackToJson(const ItemStack& s) {
    return Json{{"type", static_cast<int>(s.type)},
                {"idItem", s.idItem},
                {"idOnInventory", s.idOnInventory},
                {"fragment", s.fragment},
                {"level", s.level}};
}

std::vector<ItemStack> StacksFromJson(const Json& j, const char* key, TypeResources kind) {
    std::vector<ItemStack> list;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return list;
    for (const Json& e : *it) {
        if (!e.is_object()) continue;
        ItemStack s;
        s.type = kind;
        int type = static_cast<int>(kind);
        ReadInt(e, "type", type);
        s.type = static_cast<TypeResources>(type);
        ReadInt(e, "idItem", s.idItem);
        ReadInt(e, "idOnInventory", s.idOnInventory);
        ReadInt(e, "fragment", s.fragment);
        ReadInt(e, "level", s.level);
        list.push_back(s);
    }
    return list;
}

}  // namespace

DataCreatePlayer::UserPropertyHook& DataCreatePlayer::OnUserPropertyChanged() {
    static UserPropertyHook hook;
    return hook;
}

void DataCreatePlayer::SetCreatedTimestamp(int64_t seconds) {
    createdTimestamp = seconds;
    if (auto& hook = OnUserPropertyChanged()) hook("created_timestamp", seconds);
}

void DataCreatePlayer::SetNumberAds(int count) {
    numberAds = count;
    if (auto& hook = OnUserPropertyChanged()) hook("rv_watched", count);
}

void DataCreatePlayer::SetInterstititialAdsCount(int count) {
    interstitialAds = count;
    if (auto& hook = OnUserPropertyChanged()) hook("inter_watched", count);
}

void DataCreatePlayer::AddEntry(std::vector<UnitTowerIndexData>& list, UnitTowerData data,
                                int index) {
    UnitTowerIndexData entry{data, index};
    for (auto& e : list)
        if (e.indexInList == index) {
            e = entry;
            return;
        }
    list.push_back(entry);
}

void DataCreatePlayer::RemoveEntry(std::vector<UnitTowerIndexData>& list, UnitTowerData data,
                                   int index) {
    UnitTowerIndexData entry{data, index};
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == entry) {
            list.erase(it);
            return;
        }
}

std::string DataCreatePlayer::ToJson() const {
    Json j;
    j["createdTimestamp"] = createdTimestamp;
    j["lastTimeLogin"] = Json{{"Day", lastTimeLogin.Day},     {"Month", lastTimeLogin.Month},
                              {"Year", lastTimeLogin.Year},   {"Minutes", lastTimeLogin.Minutes},
                              {"Hours", lastTimeLogin.Hours}, {"Second", lastTimeLogin.Second}};
    j["interstitialAds"] = interstitialAds;
    j["numberAds"] = numberAds;
    j["unitTowerOnGamePlay"] = Json::array();
    for (auto& e : unitTowerOnGamePlay) j["unitTowerOnGamePlay"].push_back(TowerEntryToJson(e));
    j["unitTowerOnUI"] = Json::array();
    for (auto& e : unitTowerOnUI) j["unitTowerOnUI"].push_back(TowerEntryToJson(e));
    Json inv;
    inv["resources"] = Json::array();
    for (auto& r : inventoryNew.resources)
        inv["resources"].push_back(
            Json{{"type", static_cast<int>(r.type)}, {"idItem", r.idItem}, {"value", r.value}});
    inv["artifacts"] = Json::array();
    for (auto& s : inventoryNew.artifacts) inv["artifacts"].push_back(StackToJson(s));
    inv["fragments"] = Json::array();
    for (auto& s : inventoryNew.fragments) inv["fragments"].push_back(StackToJson(s));
    j["inventoryNew"] = std::move(inv);
    if (towersBought > 0) j["towersBought"] = towersBought;
    return j.dump();
}

bool DataCreatePlayer::FromJson(std::string_view text) {
    Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return false;
    DataCreatePlayer p;
    ReadInt(j, "createdTimestamp", p.createdTimestamp);
    if (auto t = j.find("lastTimeLogin"); t != j.end() && t->is_object()) {
        ReadInt(*t, "Day", p.lastTimeLogin.Day);
        ReadInt(*t, "Month", p.lastTimeLogin.Month);
        ReadInt(*t, "Year", p.lastTimeLogin.Year);
        ReadInt(*t, "Minutes", p.lastTimeLogin.Minutes);
        ReadInt(*t, "Hours", p.lastTimeLogin.Hours);
        ReadInt(*t, "Second", p.lastTimeLogin.Second);
    }
    ReadInt(j, "interstitialAds", p.interstitialAds);
    ReadInt(j, "numberAds", p.numberAds);
    p.unitTowerOnGamePlay = TowerListFromJson(j, "unitTowerOnGamePlay");
    p.unitTowerOnUI = TowerListFromJson(j, "unitTowerOnUI");
    if (auto inv = j.find("inventoryNew"); inv != j.end() && inv->is_object()) {
        if (auto r = inv->find("resources"); r != inv->end() && r->is_array())
            for (const Json& e : *r) {
                if (!e.is_object()) continue;
                ItemResources item;
                int type = static_cast<int>(item.type);
                ReadInt(e, "type", type);
                item.type = static_cast<TypeResources>(type);
                ReadInt(e, "idItem", item.idItem);
                ReadInt(e, "value", item.value);
                p.inventoryNew.resources.push_back(item);
            }
        p.inventoryNew.artifacts = StacksFromJson(*inv, "artifacts", TypeResources::Artifact);
        p.inventoryNew.fragments = StacksFromJson(*inv, "fragments", TypeResources::Fragment);
    }
    ReadInt(j, "towersBought", p.towersBought);
    if (p.towersBought < 0) p.towersBought = 0;
    *this = std::move(p);
    return true;
}

}  // namespace game
