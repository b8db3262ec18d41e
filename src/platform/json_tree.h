#pragma once
// Building object trees from their JSON description (the format is in resources.h).
//
// Trees are built hidden: a template root is a template, a scene root is held inactive, so no
// component is awoken before its fields are filled. References wait until every tree of the
// build exists, then "#id" names resolve within the build and "@Path" loads that template.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_fields.h"

namespace engine {

class World;
class GameObject;
class Transform;

// The references met while reading fields, resolved together once their targets exist.
class RefResolver {
public:
    RefResolver(World& world, std::string source) : world_(world), source_(std::move(source)) {}

    // The handler to give a JsonFieldReader: it only records the reference.
    JsonFieldReader::RefHandler Handler();
    // Names an object (or component) for "#id"; false when the name is taken.
    bool Name(const std::string& id, Object* target) { return ids_.emplace(id, target).second; }
    // Assigns every recorded reference; false after the first error line.
    bool Resolve();

private:
    struct Pending {
        RefSlot slot;
        std::string text;   // "#id" or "@Path"
        std::string place;  // where it was written, for messages
    };
    Object* Target(const Pending& p, bool& reported);

    World& world_;
    std::string source_;
    std::map<std::string, Object*, std::less<>> ids_;
    std::vector<Pending> pending_;
};

class ObjectTreeBuilder {
public:
    // `asTemplate`: roots become templates; otherwise scene objects, shown by Activate.
    ObjectTreeBuilder(World& world, std::string source, bool asTemplate);
    ~ObjectTreeBuilder();
    ObjectTreeBuilder(const ObjectTreeBuilder&) = delete;
    ObjectTreeBuilder& operator=(const ObjectTreeBuilder&) = delete;

    // Builds one tree found at `path` in the file. On bad content: one error line, every tree
    // of this build is removed, and nullptr. `onRoot` hears of the root as soon as it exists.
    GameObject* Add(const Json& tree, std::string_view path, Transform* parent = nullptr,
                    const std::function<void(GameObject*)>& onRoot = {});
    // Resolves references; on failure (one error line) every tree is removed.
    bool Commit();
    // Scene trees: applies each root's "active" flag, waking its components (after Commit).
    void Activate();
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    struct Pose;
    GameObject* BuildNode(const Json& node, const std::string& path, Transform* parent, bool isRoot,
                          const std::function<void(GameObject*)>& onRoot);
    bool ReadPose(const Json& node, const std::string& path, Pose& pose);
    bool AddComponents(GameObject& object, const Json& list, const std::string& path);
    bool AddChildren(GameObject& object, const Json& list, const std::string& path);
    void Discard();

    World& world_;
    std::string source_;
    bool asTemplate_;
    RefResolver refs_;
    std::vector<GameObject*> roots_;
    std::vector<bool> rootActive_;  // each scene root's "active" flag
    bool failed_ = false;
    bool committed_ = false;
};

}  // namespace engine
