/*
 * Turns a player profile into JSON text and back, and keeps the tower lists and a few reported
 * counters up to date. Reading fills a fresh profile through a reader that notes each problem
 * under its path, then replaces the current profile in one step; text that does not parse or is
 * not an object leaves it as it was. Writing and reading share their key names by hand, so a
 * renamed key has to change on both sides. The setters store a value and then report it to one
 * hook shared by all profiles.
 */
#include "profile/data_create_player.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/json_fields.h"
#include "platform/json_text.h"

namespace game {

using Json = nlohmann::ordered_json;

namespace {

Json TowerEntryToJson(const UnitTowerIndexData& e) {
    return Json{{"data", Json{{"unitId", e.data.unitId}, {"unitLevel", e.data.unitLevel}}},
                {"indexInList", e.indexInList}};
}

// The type is stored as its number, so the enumerators' values are part of the stored format and
// renumbering them would change what existing profiles mean.
Json StackToJson(const ItemStack& s) {
    return Json{{"type", static_cast<int>(s.type)},
                {"idItem", s.idItem},
                {"idOnInventory", s.idOnInventory},
                {"fragment", s.fragment},
                {"level", s.level}};
}

// A whole number that fits `Int`; integral floats count (3.0), 2.5 and 1e308 do not.
template <class Int>
std::optional<Int> WholeNumber(const Json& v) {
    constexpr auto lo = std::numeric_limits<Int>::min();
    constexpr auto hi = std::numeric_limits<Int>::max();
    // The unsigned case has to come first, because the library's is_number_integer is true for
    // unsigned values too, and one above the int64_t range would not survive being read as
    // int64_t.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > uint64_t(hi)) return std::nullopt;
        return Int(u);
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        // The comparison is made in 64 bits before narrowing: 3000000000 is refused for a 32-bit
        // field instead of wrapping to a negative number.
        if (i < int64_t(lo) || i > int64_t(hi)) return std::nullopt;
        return Int(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // -double(lo) is 2^31 or 2^63, one past the largest value.
        if (!std::isfinite(d) || std::floor(d) != d || d < double(lo) || d >= -double(lo))
            return std::nullopt;
        // Converting is defined only because the range was checked first; a double outside the
        // range of `Int` has no defined integer value.
        return Int(d);
    }
    return std::nullopt;
}

// Reads the stored profile the lenient way its format asks for (unknown keys ignored, a missing
// key keeps its default) while writing down everything that was not as written: a known key
// missing or of the wrong kind, a number out of range for its field. An entry of a list with a
// number it cannot hold is left out rather than wrapped or cut.
class ProfileReader {
public:
    std::vector<std::string> problems;

    // The member `key` of `object` if present and of the wanted kind; otherwise nullptr, and
    // unless `optional` and absent, a note.
    const Json* Member(const Json& object, const std::string& place, const char* key,
                       Json::value_t kind, bool optional = false) {
        auto it = object.find(key);
        if (it == object.end()) {
            if (!optional) Note(Place(place, key) + " is missing");
            return nullptr;
        }
        if (!OfKind(*it, kind)) {
            Note(fmt::format("{} is not {} but {}", Place(place, key), KindName(kind),
                             engine::DescribeJson(*it)));
            return nullptr;
        }
        // Points into the parsed document, so it can be used only as long as that document lives.
        return &*it;
    }

    // A number member that stands on its own: when it cannot be read the field keeps its value.
    template <class Int>
    void Number(const Json& object, const std::string& place, const char* key, Int& out,
                bool optional = false) {
        // number_integer stands for any JSON number here, see OfKind; whether the value is whole
        // and fits is decided by EntryNumber. `out` is written only on success, so the caller's
        // start value doubles as the default.
        if (const Json* v = Member(object, place, key, Json::value_t::number_integer, optional))
            EntryNumber(*v, Place(place, key), out);
    }

    // A number member of a list entry: false (noted) when the entry cannot be kept. A missing
    // member keeps its default, as for any missing key.
    template <class Int>
    bool EntryNumber(const Json& object, const std::string& place, const char* key, Int& out) {
        auto it = object.find(key);
        if (it == object.end()) {
            Note(Place(place, key) + " is missing");
            return true;
        }
        return EntryNumber(*it, Place(place, key), out);
    }

    // Each element of the list member `key` that `readEntry` accepts.
    template <class T>
    std::vector<T> List(const Json& object, const std::string& place, const char* key,
                        const std::function<bool(const Json&, const std::string&, T&)>& readEntry,
                        T blank = {}) {
        // A missing member or one that is not a list gives an empty list, with the note already
        // made by Member.
        std::vector<T> list;
        const Json* array = Member(object, place, key, Json::value_t::array);
        if (!array) return list;
        for (size_t i = 0; i < array->size(); ++i) {
            // The path names the element in the notes, for example "inventoryNew.resources[2]",
            // and readEntry extends it to "inventoryNew.resources[2].value".
            std::string at = fmt::format("{}[{}]", Place(place, key), i);
            const Json& e = (*array)[i];
            // Each element starts from its own copy of `blank`, so a key it lacks takes the value
            // from there and nothing carries over from the element before.
            T entry = blank;
            if (!e.is_object())
                Note(fmt::format("{} is left out: not an object but {}", at,
                                 engine::DescribeJson(e)));
            else if (readEntry(e, at, entry))
                list.push_back(entry);
            else
                Note(at + " is left out");
        }
        return list;
    }

private:
    template <class Int>
    bool EntryNumber(const Json& v, const std::string& place, Int& out) {
        if (auto n = WholeNumber<Int>(v)) {
            out = *n;
            return true;
        }
        Note(fmt::format("{} is {}, not a whole number from {} to {}", place,
                         engine::DescribeJson(v), std::numeric_limits<Int>::min(),
                         std::numeric_limits<Int>::max()));
        return false;
    }
    void Note(std::string problem) { problems.push_back(std::move(problem)); }
    // Top-level members have an empty place and appear by key alone, as in "numberAds"; nested
    // ones are joined with a dot, as in "lastTimeLogin.Day".
    static std::string Place(const std::string& place, const char* key) {
        return place.empty() ? std::string(key) : place + "." + key;
    }
    static bool OfKind(const Json& v, Json::value_t kind) {
        // The library gives 5, -5 and 5.0 three different types, so comparing types directly would
        // refuse numbers that WholeNumber can take.
        if (kind == Json::value_t::number_integer) return v.is_number();
        return v.type() == kind;
    }
    static const char* KindName(Json::value_t kind) {
        switch (kind) {
            case Json::value_t::object:
                return "an object";
            case Json::value_t::array:
                return "a list";
            default:
                return "a number";
        }
    }
};

bool ReadTowerEntry(ProfileReader& r, const Json& e, const std::string& at,
                    UnitTowerIndexData& entry) {
    bool keep = true;
    // Member returns nullptr both when `data` is missing and when it is no object; the contains
    // check tells the two apart. An entry without `data` is kept with the default tower, while one
    // with "data": 7 is left out.
    if (const Json* d = r.Member(e, at, "data", Json::value_t::object)) {
        // The call stands left of `&& keep` so that it runs even after an earlier failure; the
        // other way round, only the first bad number of an entry would be noted.
        keep = r.EntryNumber(*d, at + ".data", "unitId", entry.data.unitId) && keep;
        keep = r.EntryNumber(*d, at + ".data", "unitLevel", entry.data.unitLevel) && keep;
    } else if (e.contains("data")) {
        keep = false;  // which tower it was cannot be told
    }
    return r.EntryNumber(e, at, "indexInList", entry.indexInList) && keep;
}

bool ReadResource(ProfileReader& r, const Json& e, const std::string& at, ItemResources& item) {
    // The enum is read through an int that starts from the entry's current type, so a missing
    // "type" key keeps that type.
    int type = static_cast<int>(item.type);
    bool keep = r.EntryNumber(e, at, "type", type);
    item.type = static_cast<TypeResources>(type);
    keep = r.EntryNumber(e, at, "idItem", item.idItem) && keep;
    return r.EntryNumber(e, at, "value", item.value) && keep;
}

bool ReadStack(ProfileReader& r, const Json& e, const std::string& at, ItemStack& s) {
    // Starting from the type already in `s` matters here: the caller's blank entry carries
    // Artifact or Fragment, and a stack without a "type" key keeps it.
    int type = static_cast<int>(s.type);
    bool keep = r.EntryNumber(e, at, "type", type);
    s.type = static_cast<TypeResources>(type);
    keep = r.EntryNumber(e, at, "idItem", s.idItem) && keep;
    keep = r.EntryNumber(e, at, "idOnInventory", s.idOnInventory) && keep;
    keep = r.EntryNumber(e, at, "fragment", s.fragment) && keep;
    return r.EntryNumber(e, at, "level", s.level) && keep;
}

}  // namespace

// The hook is created on the first call and shared by all profiles. It is returned by reference so
// that it can be assigned, and it is empty until then, which is why the setters test it before
// calling.
DataCreatePlayer::UserPropertyHook& DataCreatePlayer::OnUserPropertyChanged() {
    static UserPropertyHook hook;
    return hook;
}

void DataCreatePlayer::SetCreatedTimestamp(int64_t seconds) {
    // The value is stored before the hook runs, so a hook that looks at the profile sees the new
    // one. ReadJson fills the fields directly, so loading a profile does not call the hook.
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

// Keeps at most one entry added per index: a tower put on a taken index replaces the entry there
// and keeps its position in the list, and a free index adds an entry at the end.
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

// Removes the first entry equal to the given tower and index together. If that index holds a
// different tower, nothing is removed.
void DataCreatePlayer::RemoveEntry(std::vector<UnitTowerIndexData>& list, UnitTowerData data,
                                   int index) {
    UnitTowerIndexData entry{data, index};
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == entry) {
            list.erase(it);
            // Returning at once matters, since erasing makes the loop's iterator invalid.
            return;
        }
}

std::string DataCreatePlayer::ToJson() const {
    // An ordered object keeps keys in the order they are set, so the order of these statements is
    // the order in the text.
    Json j;
    j["createdTimestamp"] = createdTimestamp;
    j["lastTimeLogin"] = Json{{"Day", lastTimeLogin.Day},     {"Month", lastTimeLogin.Month},
                              {"Year", lastTimeLogin.Year},   {"Minutes", lastTimeLogin.Minutes},
                              {"Hours", lastTimeLogin.Hours}, {"Second", lastTimeLogin.Second}};
    j["interstitialAds"] = interstitialAds;
    j["numberAds"] = numberAds;
    // Setting an empty array first writes an empty list as []. Without it the loop would never
    // create the key, and reading would note it as missing.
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
    // The two counters appear only when positive; ReadJson treats both keys as optional, so their
    // absence makes no note.
    if (towersBought > 0) j["towersBought"] = towersBought;
    if (battlesPlayed > 0) j["battlesPlayed"] = battlesPlayed;
    // Only where reading would not judge it the same from the battles shown.
    if (guideDone != (PlayedABattle() ? 1 : 0)) j["guideDone"] = guideDone > 0 ? 1 : 0;
    return j.dump();
}

ProfileRead DataCreatePlayer::ReadJson(std::string_view text) {
    ProfileRead result;
    std::optional<Json> parsed = engine::ParseJson(text, result.error);
    if (!parsed) return result;
    const Json& j = *parsed;
    if (!j.is_object()) {
        result.error = "not a JSON object but " + engine::DescribeJson(j);
        return result;
    }
    ProfileReader r;
    // Reading goes into a new profile rather than this one, so a missing key falls back to the
    // default and not to a value held before.
    DataCreatePlayer p;
    r.Number(j, {}, "createdTimestamp", p.createdTimestamp);
    if (const Json* t = r.Member(j, {}, "lastTimeLogin", Json::value_t::object)) {
        r.Number(*t, "lastTimeLogin", "Day", p.lastTimeLogin.Day);
        r.Number(*t, "lastTimeLogin", "Month", p.lastTimeLogin.Month);
        r.Number(*t, "lastTimeLogin", "Year", p.lastTimeLogin.Year);
        r.Number(*t, "lastTimeLogin", "Minutes", p.lastTimeLogin.Minutes);
        r.Number(*t, "lastTimeLogin", "Hours", p.lastTimeLogin.Hours);
        r.Number(*t, "lastTimeLogin", "Second", p.lastTimeLogin.Second);
    }
    r.Number(j, {}, "interstitialAds", p.interstitialAds);
    r.Number(j, {}, "numberAds", p.numberAds);
    std::function<bool(const Json&, const std::string&, UnitTowerIndexData&)> tower =
        [&r](const Json& e, const std::string& at, UnitTowerIndexData& entry) {
            return ReadTowerEntry(r, e, at, entry);
        };
    p.unitTowerOnGamePlay = r.List(j, {}, "unitTowerOnGamePlay", tower);
    p.unitTowerOnUI = r.List(j, {}, "unitTowerOnUI", tower);
    if (const Json* inv = r.Member(j, {}, "inventoryNew", Json::value_t::object)) {
        std::function<bool(const Json&, const std::string&, ItemResources&)> resource =
            [&r](const Json& e, const std::string& at, ItemResources& item) {
                return ReadResource(r, e, at, item);
            };
        std::function<bool(const Json&, const std::string&, ItemStack&)> stack =
            [&r](const Json& e, const std::string& at, ItemStack& s) {
                return ReadStack(r, e, at, s);
            };
        p.inventoryNew.resources = r.List(*inv, "inventoryNew", "resources", resource);
        // The blanks give each list its own type for stacks that do not state one.
        ItemStack artifact, fragment;
        artifact.type = TypeResources::Artifact;
        fragment.type = TypeResources::Fragment;
        p.inventoryNew.artifacts = r.List(*inv, "inventoryNew", "artifacts", stack, artifact);
        p.inventoryNew.fragments = r.List(*inv, "inventoryNew", "fragments", stack, fragment);
    }
    r.Number(j, {}, "towersBought", p.towersBought, /*optional=*/true);
    // A negative count is raised to 0 without a note, in line with ToJson, which writes only
    // positive counts.
    if (p.towersBought < 0) p.towersBought = 0;
    r.Number(j, {}, "battlesPlayed", p.battlesPlayed, /*optional=*/true);
    if (p.battlesPlayed < 0) p.battlesPlayed = 0;
    int guide = -1;  // absent or unreadable: judged by the battles the profile shows
    r.Number(j, {}, "guideDone", guide, /*optional=*/true);
    // Only 0 and 1 are taken as stored; a 5, like an absent key, is judged by PlayedABattle
    // instead. This has to follow the reads above, because it judges `p`, and it mirrors ToJson,
    // which leaves the key out when that judgement gives the same value.
    p.guideDone = guide == 0 || guide == 1 ? guide : p.PlayedABattle() ? 1 : 0;
    *this = std::move(p);
    // Problems do not make a profile unreadable: one with entries left out still counts as read,
    // and the list tells what was lost.
    result.readable = true;
    result.problems = std::move(r.problems);
    return result;
}

// Gives only the yes or no; the error text and the noted problems are dropped, so a caller that
// needs them has to use ReadJson.
bool DataCreatePlayer::FromJson(std::string_view text) {
    return ReadJson(text).readable;
}

}  // namespace game
