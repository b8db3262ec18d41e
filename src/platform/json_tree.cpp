/*
 * Turns JSON descriptions into object trees in a World, in the order Add, Commit, Activate.
 * Reading a node recurses through its components and children, while RefResolver collects the
 * references and Commit assigns them in one go. A build stands or falls as a whole: the first
 * error leads to Discard, which removes the roots and sets failed_, so later calls do nothing.
 * Places such as "children[0].components[2]" are passed down the recursion to tell the messages
 * where the fault lies.
 */
#include "platform/json_tree.h"

#include "platform/gameobject.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace engine {

// ---- references ----

JsonFieldReader::RefHandler RefResolver::Handler() {
    return [this](std::string_view text, const RefSlot& slot, const std::string& place) {
        // The text is copied because the view belongs to the caller and is read again only in
        // Resolve. The slot points at a field of the object being built, so that object must live
        // until then.
        pending_.push_back({slot, std::string(text), place});
        return true;
    };
}

// Expects non-empty text: the first character picks the kind and the rest is the name, so "#door"
// looks up the id "door". `reported` tells Resolve that an error line is already written, so it
// does not add a second one about the type.
Object* RefResolver::Target(const Pending& p, bool& reported) {
    std::string_view name = std::string_view(p.text).substr(1);
    if (p.text[0] == '#') {
        auto it = ids_.find(name);
        if (it != ids_.end()) return it->second;
        ReportBadContent(source_, p.place,
                         fmt::format("no object with id \"{}\" in this file", name));
        reported = true;
        return nullptr;
    }
    Resources& resources = world_.resources();
    if (!resources.HasTemplate(name) && !resources.Exists(name)) {
        ReportBadContent(source_, p.place,
                         fmt::format("no template file {}", resources.SourceName(name)));
        reported = true;
        return nullptr;
    }
    // A template that exists but is broken reports its own error line.
    GameObject* target = resources.LoadTemplate(name);
    reported = target == nullptr;
    return target;
}

bool RefResolver::Resolve() {
    for (const Pending& p : pending_) {
        bool reported = false;
        Object* target = Target(p, reported);
        if (reported) return false;
        // Assigning fails when the target does not fit the type of the field. References assigned
        // earlier in the loop stay assigned, which does no harm since Commit then discards the
        // whole build.
        if (!p.slot.assign(p.slot.ref, target)) {
            ReportBadContent(
                source_, p.place,
                fmt::format("expected a reference to {}, and \"{}\" is neither one nor holds one",
                            p.slot.typeName, p.text));
            return false;
        }
    }
    pending_.clear();
    return true;
}

// ---- trees ----

struct ObjectTreeBuilder::Pose {
    static constexpr ValueRange kReach = Between(-1e6, 1e6);
    // These values apply wherever reading leaves a field as it is; the layer gets its range check
    // in ReadPose.
    std::string name = "GameObject";
    std::string id;
    int layer = 0;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("id", id);
        v("layer", layer);
        v("active", active);
        // A world is a few hundred units across; far beyond, positions lose their precision
        // and grid arithmetic overflows.
        v("position", position, kReach);
        v("rotation", rotation);
        v("scale", scale, kReach);
    }
};

// The source is copied into source_ before it is moved into refs_, since members are initialised
// in the order the class declares them. Declaring refs_ ahead of source_ would leave source_ with
// a moved-from string.
ObjectTreeBuilder::ObjectTreeBuilder(World& world, std::string source, bool asTemplate)
    : world_(world), source_(source), asTemplate_(asTemplate), refs_(world, std::move(source)) {}

ObjectTreeBuilder::~ObjectTreeBuilder() {
    // Leaving scope without a successful Commit removes the trees; after Commit they stay in the
    // world.
    if (!committed_) Discard();
}

GameObject* ObjectTreeBuilder::Add(const Json& tree, std::string_view path, Transform* parent,
                                   const std::function<void(GameObject*)>& onRoot) {
    if (failed_ || committed_) return nullptr;
    GameObject* root = BuildNode(tree, std::string(path), parent, true, onRoot);
    if (!root) {
        // This also removes the trees of earlier Add calls, so root pointers the caller kept from
        // them must not be used any more.
        Discard();
        return nullptr;
    }
    return root;
}

bool ObjectTreeBuilder::Commit() {
    if (failed_) return false;
    if (!refs_.Resolve()) {
        Discard();
        return false;
    }
    committed_ = true;
    return true;
}

void ObjectTreeBuilder::Activate() {
    // Template roots are not touched here, and a scene build needs its references assigned before
    // its components wake.
    if (!committed_ || asTemplate_) return;
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->SetActive(rootActive_[i]);
}

void ObjectTreeBuilder::Discard() {
    failed_ = true;
    // Newest first: a later tree never owns an earlier one, but may hang below it.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) world_.DestroyImmediate(*it);
    // The destructor calls Discard again after a failure; with the lists empty, that second call
    // destroys nothing twice.
    roots_.clear();
    rootActive_.clear();
}

bool ObjectTreeBuilder::ReadPose(const Json& node, const std::string& path, Pose& pose) {
    JsonFieldReader reader(node, source_, path, nullptr);
    // BuildNode reads these two keys itself; the pose does not visit them. The reader gets no
    // reference handler because a pose holds no references.
    reader.AllowRootKeys({"components", "children"});
    if (!reader.Read([&](FieldVisitor& v) { pose.Fields(v); })) return false;
    if (pose.layer < 0 || pose.layer > 31) {
        // At the top of a file the path is empty, so the place is "layer" and not ".layer".
        ReportBadContent(source_, path.empty() ? "layer" : path + ".layer",
                         fmt::format("expected a layer from 0 to 31, got {}", pose.layer));
        return false;
    }
    return true;
}

GameObject* ObjectTreeBuilder::BuildNode(const Json& node, const std::string& path,
                                         Transform* parent, bool isRoot,
                                         const std::function<void(GameObject*)>& onRoot) {
    Pose pose;
    // The pose is read before anything is created, so a bad one leaves no object behind.
    if (!ReadPose(node, path, pose)) return nullptr;
    GameObject* object = nullptr;
    if (isRoot && asTemplate_) {
        object = world_.CreateTemplate(pose.name);
    } else {
        object = world_.CreateObject(pose.name, parent);
        // A scene root stays hidden until Activate; deeper objects take their flag now.
        object->SetActive(isRoot ? false : pose.active);
    }
    if (isRoot) {
        // The root is recorded before any later step can fail, so Discard will find it. Deeper
        // objects are not recorded, as they hang below a recorded root. Both lists grow together,
        // because Activate pairs them by index.
        roots_.push_back(object);
        rootActive_.push_back(pose.active);
        if (onRoot) onRoot(object);
    }
    object->SetLayer(pose.layer);
    object->transform().SetLocalPosition(pose.position);
    object->transform().SetLocalRotation(pose.rotation);
    object->transform().SetLocalScale(pose.scale);
    // Ids are shared by all trees of the build, so the same id in two Add calls is a duplicate
    // too. An empty id means the object cannot be named by "#id".
    if (!pose.id.empty() && !refs_.Name(pose.id, object)) {
        ReportBadContent(source_, path.empty() ? "id" : path + ".id",
                         fmt::format("the id \"{}\" is used twice in this file", pose.id));
        return nullptr;
    }
    auto member = [&](const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    };
    if (auto it = node.find("components");
        it != node.end() && !AddComponents(*object, *it, member("components")))
        return nullptr;
    if (auto it = node.find("children");
        it != node.end() && !AddChildren(*object, *it, member("children")))
        return nullptr;
    return object;
}

bool ObjectTreeBuilder::AddComponents(GameObject& object, const Json& list,
                                      const std::string& path) {
    if (!list.is_array()) {
        ReportBadContent(
            source_, path,
            fmt::format("expected a list of components [...], got {}", DescribeJson(list)));
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        std::string place = path + "[" + std::to_string(i) + "]";
        // `type` may be used only when the entry is an object that has the key; the checks below
        // run in that order, so `type->is_string()` never touches an end iterator.
        auto type = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || type == entry.end() || !type->is_string()) {
            ReportBadContent(source_, place + ".type",
                             fmt::format("expected a component {{\"type\": \"Name\", ...}}, got {}",
                                         DescribeJson(entry)));
            return false;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        auto component = world_.registry().Create(typeName);
        if (!component) {
            ReportBadContent(source_, place + ".type",
                             fmt::format("unknown component type \"{}\"", typeName));
            return false;
        }
        // Attached before its fields are read: the object now owns the component, so the slots
        // recorded by the reader still point at a live component when Resolve assigns them.
        Component* c = object.AttachComponent(std::move(component));
        bool enabled = true;
        JsonFieldReader reader(entry, source_, place, refs_.Handler());
        reader.AllowRootKeys({"type"});
        if (!reader.Read([&](FieldVisitor& v) {
                // "enabled" belongs to every component, so it is read in the same pass as the
                // component's own fields and applied once they are all filled.
                v("enabled", enabled);
                c->Fields(v);
            }))
            return false;
        if (!enabled) c->SetEnabled(false);
    }
    return true;
}

// Calls BuildNode for each entry, which comes back here for its own children. The depth limit of
// ParseJson bounds this recursion: a child costs two levels, its list and its object, so 100
// levels allow at most 50 objects below one another.
bool ObjectTreeBuilder::AddChildren(GameObject& object, const Json& list, const std::string& path) {
    if (!list.is_array()) {
        ReportBadContent(
            source_, path,
            fmt::format("expected a list of child objects [...], got {}", DescribeJson(list)));
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (!BuildNode(list[i], path + "[" + std::to_string(i) + "]", &object.transform(), false,
                       {}))
            return false;
    return true;
}

}  // namespace engine
