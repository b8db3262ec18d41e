#pragma once
// LoadResourcesController: loads records from the data folder through a cache keyed by the
// full path; a path that found nothing is remembered as empty. LoadDataHelper: whole-file text
// reads and folder creation.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/type_scene.h"
#include "platform/resources.h"
#include "runtime/singleton.h"

namespace game {

// The sound table of the configuration folder: named clips with their volumes.
struct SoundData {
    struct Entry {
        std::string name;
        std::string clip;  // resource path of the sound
        float volume = 1;
        void Fields(engine::FieldVisitor& v) {
            v("name", name);
            v("clip", clip);
            v("volume", volume);
        }
    };
    std::vector<Entry> sounds;
    void Fields(engine::FieldVisitor& v) { v("sounds", sounds); }
};

class LoadResourcesController
    : public engine::ComponentOf<LoadResourcesController, SingletonMono<LoadResourcesController>> {
public:
    // The record at path + fileName if it is a T; nullptr when missing or of another type.
    template <class T>
    std::shared_ptr<const T> Load(const std::string& path, const std::string& fileName) {
        std::string key = path + fileName;
        auto it = resourceCache.find(key);
        if (it == resourceCache.end()) {
            Cached entry{nullptr, &typeid(T)};
            if (world().resources().Exists(key)) entry.asset = world().resources().Load<T>(key);
            it = resourceCache.emplace(key, entry).first;
        }
        if (!it->second.asset || *it->second.type != typeid(T)) return nullptr;
        return std::static_pointer_cast<const T>(it->second.asset);
    }
    std::shared_ptr<const SoundData> LoadSoundData() {
        return Load<SoundData>(std::string(ResourcesFolderPath::FOLDER_CONFIGURATION), "SoundData");
    }
    size_t cachedCount() const { return resourceCache.size(); }

private:
    struct Cached {
        std::shared_ptr<const void> asset;  // empty: nothing was found
        const std::type_info* type;
    };
    std::map<std::string, Cached> resourceCache;
};

class LoadDataHelper : public engine::ComponentOf<LoadDataHelper> {
public:
    // The whole text of the file; nullopt (with a warning) when it cannot be read.
    static std::optional<std::string> ReadDataText(const std::string& pathFile);
    // Creates the folder (and its parents) when missing; false (with a warning) on failure.
    static bool CreateDirectory(const std::string& path);
};

}  // namespace game
