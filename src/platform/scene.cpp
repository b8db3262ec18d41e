#include "platform/scene.h"

#include "platform/json_tree.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace engine {
namespace {
std::string ScenePath(std::string_view name) {
    return "Scenes/" + std::string(name);
}

// Builds the file's object trees hidden; false (one error line) on bad content.
bool BuildSceneFile(Resources& resources, std::string_view name, ObjectTreeBuilder& trees) {
    std::string path = ScenePath(name);
    std::string source = Resources::SourceName(path);
    const Json* doc = resources.LoadJson(path);
    if (!doc) return false;
    if (!doc->is_object()) {
        ReportBadContent(source, {},
                         "expected a scene {\"objects\": [...]}, got " + DescribeJson(*doc));
        return false;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "objects") {
            ReportBadContent(source, it.key(), "unknown field (known: objects)");
            return false;
        }
    auto objects = doc->find("objects");
    if (objects == doc->end()) return trees.Commit();
    if (!objects->is_array()) {
        ReportBadContent(source, "objects",
                         "expected a list of object trees [...], got " + DescribeJson(*objects));
        return false;
    }
    for (size_t i = 0; i < objects->size(); ++i)
        if (!trees.Add((*objects)[i], "objects[" + std::to_string(i) + "]")) return false;
    return trees.Commit();
}
}  // namespace

void SceneManager::RegisterBuilder(std::string name, Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::Exists(std::string_view name) const {
    return builders_.contains(name) || world_.resources().Exists(ScenePath(name));
}

bool SceneManager::LoadScene(std::string_view name) {
    return Load(name, false);
}

bool SceneManager::Load(std::string_view name, bool removeOldAtOnce) {
    if (!Exists(name)) {
        log::Errorf("SceneManager: no scene \"{}\": neither a file {} nor a builder", name,
                    Resources::SourceName(ScenePath(name)));
        return false;
    }
    // Taken before building: the new scene's roots are scene roots too.
    std::vector<Ref<GameObject>> old;
    for (GameObject* root : world_.SceneRoots())
        if (!root->dontDestroyOnLoad()) old.emplace_back(root);

    Resources& resources = world_.resources();
    ObjectTreeBuilder trees(world_, Resources::SourceName(ScenePath(name)), false);
    if (resources.Exists(ScenePath(name)) && !BuildSceneFile(resources, name, trees)) return false;

    for (const Ref<GameObject>& ref : old) {
        GameObject* root = ref.Get();  // an earlier OnDestroy may have taken it already
        if (!root) continue;
        if (removeOldAtOnce)
            world_.DestroyImmediate(root);
        else
            world_.Destroy(root);
    }
    active_ = std::string(name);
    trees.Activate();
    // Looked up again: the builder map may have changed while objects woke.
    if (auto it = builders_.find(name); it != builders_.end()) {
        Builder builder = it->second;  // a copy: the builder may register builders
        builder(world_);
    }
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    if (!Exists(name)) {
        log::Errorf("SceneManager: no scene \"{}\": neither a file {} nor a builder", name,
                    Resources::SourceName(ScenePath(name)));
        op->failed = true;
        op->isDone = true;
        return op;
    }
    pending_.push_back({std::string(name), op, 0});
    return op;
}

void SceneManager::Poll() {
    // Loads requested while this runs (by waking objects or builders) wait for the next Poll.
    std::vector<Pending> due;
    due.swap(pending_);
    std::vector<Pending> waiting;
    for (Pending& p : due) {
        if (p.frames++ == 0) {
            // First frame: read the file, so the switch on the next frame only builds.
            if (world_.resources().Exists(ScenePath(p.name)))
                world_.resources().LoadJson(ScenePath(p.name));
            p.op->progress = 0.9f;
            waiting.push_back(std::move(p));
            continue;
        }
        bool ok = Load(p.name, true);
        p.op->failed = !ok;
        p.op->progress = 1.f;
        p.op->isDone = true;
    }
    pending_.insert(pending_.begin(), std::make_move_iterator(waiting.begin()),
                    std::make_move_iterator(waiting.end()));
}

}  // namespace engine
