#pragma once
// Scenes by name. A scene is the data file "Scenes/<name>" (a list of object trees under
// "objects") and, where needed, a builder registered in C++ that runs after the file's objects
// exist. Loading a scene destroys every scene object not marked to survive, then builds the new
// one. The asynchronous load completes on a later frame; poll the operation once a frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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
    // Called by the World once a frame: advances asynchronous loads.
    void Poll();

private:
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
