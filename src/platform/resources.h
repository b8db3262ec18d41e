#pragma once
// Resources: data files under the data folder, loaded by path without extension
// ("DB/TowerDB" is data/DB/TowerDB.json) and cached.
//
// A template file describes one object tree:
//   {"name": "Cannon", "layer": 28, "active": true, "id": "root",
//    "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//    "components": [{"type": "SphereCollider", "enabled": true, "radius": 0.5}],
//    "children": [ ...trees... ]}
// Every key is optional; a component entry holds its type, "enabled" and its fields by name.
// A template root's "active" is not used: instances are active unless Instantiate says not.
// A reference field holds "#id" (an object of the same file), "@Path/To/Template" (another
// template) or null; a reference to a component type resolves to that component of the object.
// Files larger than 16 MB or nested deeper than 100 levels are refused with one error line.
// Bad content (not JSON, an unknown component type or field, a value of the wrong type) gives
// one error line naming the file, the place inside it and what was expected.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/csv_fields.h"
#include "platform/fields.h"
#include "platform/log.h"

namespace engine {

class World;
class GameObject;
class Transform;
using Json = nlohmann::ordered_json;

class Resources {
public:
    Resources(World& world, std::string dataDir);
    ~Resources();

    const std::string& dataDir() const { return dataDir_; }
    // Full file path of a resource path with the given extension.
    std::string FilePath(std::string_view path, std::string_view extension = ".json") const;
    // The name of a resource in messages: the path inside the data folder, e.g. "DB/TowerDB.json".
    static std::string SourceName(std::string_view path, std::string_view extension = ".json");
    bool Exists(std::string_view path, std::string_view extension = ".json") const;

    // ---- raw data ----
    // The parsed document, or nullptr (with one error line) when missing or not valid JSON.
    // A file parsed before in this process, by any World, with the same text, is not parsed
    // again.
    const Json* LoadJson(std::string_view path);
    // The whole text of a file (e.g. a CSV sheet), or nullopt with a warning; a file larger
    // than kMaxTextBytes is not read.
    static constexpr size_t kMaxTextBytes = size_t(16) << 20;
    std::optional<std::string> LoadText(std::string_view path, std::string_view extension);

    // ---- sheets ----
    // Every record of the CSV sheet at the path ("Sheets/Towers" is data/Sheets/Towers.csv),
    // filled by T::Fields; nullptr (one error line naming the file) on a missing or bad sheet,
    // with nothing half-read. Cached per path and type.
    template <class T>
    std::shared_ptr<const std::vector<T>> LoadSheet(std::string_view path) {
        auto key = std::string(path) + ".csv\n" + typeid(T).name();
        if (auto it = records_.find(key); it != records_.end())
            return std::static_pointer_cast<const std::vector<T>>(it->second);
        std::optional<std::string> text = ReadSheetText(path);
        if (!text) return nullptr;
        std::string error;
        auto records = CsvReader::Deserialize<T>(*text, error);
        if (!records) {
            ReportBadSheet(SourceName(path, ".csv"), error);
            return nullptr;
        }
        auto shared = std::make_shared<const std::vector<T>>(std::move(*records));
        records_[key] = shared;
        return shared;
    }
    // The text of a CSV sheet, or nullopt with one error line.
    std::optional<std::string> ReadSheetText(std::string_view path);
    // Reads a data file of the given kind from a data folder; nullopt (and the reason) when the
    // path leaves the folder or the file cannot be read. For readers that outlive a World.
    static std::optional<std::string> ReadDataFile(const std::string& dataDir,
                                                   std::string_view path,
                                                   std::string_view extension, std::string& error);

    // ---- records ----
    // A record of type T filled from the file by T::Fields; nullptr on failure. Cached per path.
    template <class T>
    std::shared_ptr<const T> Load(std::string_view path) {
        // One file may be read as different record types: each has its own entry.
        auto key = std::string(path) + '\n' + typeid(T).name();
        if (auto it = records_.find(key); it != records_.end())
            return std::static_pointer_cast<const T>(it->second);
        const Json* doc = LoadJson(path);
        if (!doc) return nullptr;
        auto record = std::make_shared<T>();
        if (!ReadRecord(*doc, *record, SourceName(path))) return nullptr;
        records_[key] = record;
        return record;
    }
    // Fills `record` from a JSON value by its Fields; false (one error line naming `source`
    // and the place) on bad content. Fields missing from the JSON keep their values.
    // References may name templates ("@Path"); "#id" names belong to template files.
    template <class T>
    bool ReadRecord(const Json& json, T& record, std::string_view source) {
        return ReadFields(json, source, [&](FieldVisitor& v) { record.Fields(v); });
    }
    bool ReadFields(const Json& json, std::string_view source,
                    const std::function<void(FieldVisitor&)>& fields);
    // Writes a record as ordered JSON by its Fields. References are written by `refName`
    // (e.g. as "#id" or "@Path"); without one, as null.
    using RefNamer = std::function<Json(Object* target)>;
    template <class T>
    static Json WriteRecord(T& record, const RefNamer& refName = {}) {
        return WriteFields([&](FieldVisitor& v) { record.Fields(v); }, refName);
    }
    static Json WriteFields(const std::function<void(FieldVisitor&)>& fields,
                            const RefNamer& refName = {});

    // ---- templates ----
    // The template tree of the file (inactive, owned by the world), or nullptr on failure.
    // Cached per path.
    GameObject* LoadTemplate(std::string_view path);
    // Makes a template built by code available under a path.
    void RegisterTemplate(std::string_view path, GameObject* root);
    // True when a template is loaded or registered under the path.
    bool HasTemplate(std::string_view path) const;
    // The path a template is known by ("" when it is none of ours).
    std::string TemplatePath(const GameObject* root) const;
    // Builds the objects of one tree description: a scene tree under `parent`, or a template
    // root. Scene objects come out active unless the tree says otherwise. Returns nullptr on
    // failure, logging one error line that names `source` and the place.
    GameObject* BuildTree(const Json& tree, std::string_view source, bool asTemplate,
                          Transform* parent = nullptr);

    // Forgets cached records and documents (templates stay); documents from LoadJson go stale.
    void ClearCache();

private:
    static void ReportBadSheet(const std::string& source, const std::string& error);

    World& world_;
    std::string dataDir_;
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> documents_;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> records_;
    std::map<std::string, Ref<GameObject>, std::less<>> templates_;  // gone templates read empty
};

}  // namespace engine
