#pragma once
// Scenes by name. A scene is the data file "Scenes/<name>" ({"objects": [ ...object trees... ]},
// trees as in resources.h, "#id" names shared by the whole file) and, where needed, a builder
// registered in C++ that runs after the file's objects exist. Loading a scene replaces every
// scene root not marked to survive (DontDestroyOnLoad) with the new scene's objects. A file with
// bad content leaves the current scene as it is.
//
// When the old objects go:
//   LoadScene       may be called from any component callback, so the old roots are destroyed
//                   the deferred way: at once they are skipped by SceneRoots, Find and
//                   GetComponent, and at the end of the frame they get OnDisable/OnDestroy and
//                   every Ref to them reads empty. The new scene is awake before that.
//   LoadSceneAsync  completes in Poll, between frame steps, where nothing of the old scene is
//                   running: the old roots are removed there immediately (OnDisable/OnDestroy,
//                   Refs empty), before the new scene wakes. Progress 0 -> 0.9 -> 1 over the
//                   two Polls (frames) after the request.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

struct SceneLoadOperation {
    bool isDone = false;
    float progress = 0;  // 0..1
    bool failed = false;
};

class SceneManager {
public:
    using Builder = std::function<void(World&)>;
    explicit SceneManager(World& world) : world_(world) {}

    void RegisterBuilder(std::string name, Builder builder);
    // False (with an error line) when neither a file nor a builder exists for the name.
    bool LoadScene(std::string_view name);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return active_; }
    // Whether a file or a builder exists for the name.
    bool Exists(std::string_view name) const;
    // Called by the World once a frame, outside component callbacks: advances asynchronous loads.
    void Poll();

private:
    bool Load(std::string_view name, bool removeOldAtOnce);

    World& world_;
    std::string active_;
    std::map<std::string, Builder, std::less<>> builders_;
    struct Pending {
        std::string name;
        std::shared_ptr<SceneLoadOperation> op;
        int frames = 0;
    };
    std::vector<Pending> pending_;
};

}  // namespace engine
