/*
 * Loads JSON documents, text, records and object templates from the data folder. Paths are checked
 * before a file is opened, and files have a size limit. Parsed JSON passes through two caches: one
 * in each Resources, looked up by path alone, and one for the process, which also compares the
 * file's text. Templates are kept apart from both, as references to live objects that can
 * disappear, so each lookup checks that the object still exists.
 */
#include "platform/resources.h"

#include <filesystem>
#include <mutex>

#include "platform/gameobject.h"
#include "platform/json_fields.h"
#include "platform/json_text.h"
#include "platform/json_tree.h"
#include "platform/text_file.h"
#include "platform/world.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Resource paths are relative and stay inside the data folder: data files name other data
// files, and a path must never reach outside it.
bool StaysInside(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    // Whole path parts are compared: "a/../b" is refused although it would end up inside the
    // folder, while a file name such as "a..b" passes.
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

std::string TooLarge(std::string_view source, size_t maxBytes) {
    return fmt::format("{}: larger than {} bytes; not read", source, maxBytes);
}

// Parsed documents shared by every World of the process (a batch of runs, the tests, the
// benchmarks): a file is read each time, and parsed again only when its text differs from the
// text parsed before. Comparing the text, not the file's time, never hands out a stale document.
class ParsedDocuments {
public:
    // Returns shared ownership, so a document stays valid for its holder even when Keep replaces
    // or clears its entry on another thread.
    std::shared_ptr<const Json> Find(const std::string& file, const std::string& text) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(file);
        if (it == entries_.end() || it->second.text != text) return nullptr;
        return it->second.doc;
    }
    void Keep(const std::string& file, std::string text, std::shared_ptr<const Json> doc) {
        std::lock_guard lock(mutex_);
        // A process that reads thousands of different files (a long test run) starts over
        // rather than growing without end.
        if (entries_.size() >= kMaxEntries && !entries_.contains(file)) entries_.clear();
        // Replaces the older text and document of the same file, so each file has at most one
        // entry.
        entries_[file] = Entry{std::move(text), std::move(doc)};
    }

private:
    static constexpr size_t kMaxEntries = 1024;
    struct Entry {
        std::string text;
        std::shared_ptr<const Json> doc;
    };
    std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// The function-local static is built once, on first use, even when several threads get here
// together.
ParsedDocuments& SharedDocuments() {
    static ParsedDocuments documents;
    return documents;
}

}  // namespace

Resources::Resources(World& world, std::string dataDir)
    : world_(world), dataDir_(std::move(dataDir)) {}

Resources::~Resources() = default;

// ---- files ----

std::string Resources::FilePath(std::string_view path, std::string_view extension) const {
    // The extension is appended as text, not swapped in, so a dot in the name survives: "DB/v1.2"
    // becomes "DB/v1.2.json".
    return (fs::path(dataDir_) / (std::string(path) + std::string(extension))).string();
}

std::string Resources::SourceName(std::string_view path, std::string_view extension) {
    return std::string(path) + std::string(extension);
}

bool Resources::Exists(std::string_view path, std::string_view extension) const {
    // Taking the error code makes a file system failure read as "does not exist" instead of
    // throwing.
    std::error_code ec;
    return StaysInside(path) && fs::is_regular_file(FilePath(path, extension), ec);
}

const Json* Resources::LoadJson(std::string_view path) {
    // A hit does not look at the disk, so a changed file is noticed only after ClearCache.
    // Failures are not stored: a missing or malformed file is tried and reported again on each
    // call.
    if (auto it = documents_.find(path); it != documents_.end()) return it->second.get();
    std::string source = SourceName(path);
    if (!StaysInside(path)) {
        log::Errorf("Resources: {}: not a path inside the data folder", source);
        return nullptr;
    }
    bool tooLarge = false;
    auto text = ReadTextFile(FilePath(path), JsonLimits::kDefaultMaxBytes, tooLarge);
    if (!text) {
        if (tooLarge)
            log::Errorf("Resources: {}", TooLarge(source, JsonLimits::kDefaultMaxBytes));
        else
            log::Errorf("Resources: no file {} in {}", source, dataDir_);
        return nullptr;
    }
    std::string file = FilePath(path);
    std::shared_ptr<const Json> shared = SharedDocuments().Find(file, *text);
    if (!shared) {
        std::string error;
        std::optional<Json> doc = ParseJson(*text, error);
        if (!doc) {
            ReportBadContent(source, {}, error);
            return nullptr;
        }
        shared = std::make_shared<const Json>(std::move(*doc));
        // The text is moved only now, since both the lookup and the parser needed it above.
        SharedDocuments().Keep(file, std::move(*text), shared);
    }
    // The map entry shares ownership of the document, and later insertions do not move it, so the
    // returned pointer holds until ClearCache.
    return documents_.emplace(std::string(path), std::move(shared)).first->second.get();
}

// Not cached: each call reads the file again.
std::optional<std::string> Resources::LoadText(std::string_view path, std::string_view extension) {
    std::string source = SourceName(path, extension);
    if (!StaysInside(path)) {
        log::Warningf("Resources: {}: not a path inside the data folder", source);
        return std::nullopt;
    }
    bool tooLarge = false;
    auto text = ReadTextFile(FilePath(path, extension), kMaxTextBytes, tooLarge);
    if (!text && tooLarge)
        log::Warningf("Resources: {}", TooLarge(source, kMaxTextBytes));
    else if (!text)
        log::Warningf("Resources: no file {} in {}", source, dataDir_);
    return text;
}

// ---- sheets ----

std::optional<std::string> Resources::ReadDataFile(const std::string& dataDir,
                                                   std::string_view path,
                                                   std::string_view extension, std::string& error) {
    std::string source = SourceName(path, extension);
    if (!StaysInside(path)) {
        error = source + ": not a path inside the data folder";
        return std::nullopt;
    }
    bool tooLarge = false;
    auto text = ReadTextFile((fs::path(dataDir) / source).string(), kMaxTextBytes, tooLarge);
    if (!text)
        error = tooLarge ? TooLarge(source, kMaxTextBytes) : "no file " + source + " in " + dataDir;
    return text;
}

std::optional<std::string> Resources::ReadSheetText(std::string_view path) {
    std::string error;
    auto text = ReadDataFile(dataDir_, path, ".csv", error);
    if (!text) log::Errorf("Resources: {}", error);
    return text;
}

void Resources::ReportBadSheet(const std::string& source, const std::string& error) {
    engine::ReportBadContent(source, {}, error);
}

// ---- records ----

bool Resources::ReadFields(const Json& json, std::string_view source,
                           const std::function<void(FieldVisitor&)>& fields) {
    RefResolver refs(world_, std::string(source));
    JsonFieldReader reader(json, std::string(source), {}, refs.Handler());
    // References are resolved only after all fields were read without error; a failed read skips
    // that step.
    return reader.Read(fields) && refs.Resolve();
}

Json Resources::WriteFields(const std::function<void(FieldVisitor&)>& fields,
                            const RefNamer& refName) {
    return JsonFieldWriter(refName).Write(fields);
}

// The process-wide documents stay, so the next LoadJson reads the file again but parses it only if
// its text has changed. Records already handed out live on through their shared pointers.
void Resources::ClearCache() {
    documents_.clear();
    records_.clear();
}

// ---- templates ----

GameObject* Resources::LoadTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) {
        // The reference reads empty once the template object is gone; the dead entry is then
        // dropped and the template built anew from its document.
        if (GameObject* cached = it->second.Get()) return cached;
        templates_.erase(it);
    }
    const Json* doc = LoadJson(path);
    if (!doc) return nullptr;
    std::string key(path);
    ObjectTreeBuilder builder(world_, SourceName(path), true);
    // The root is known before its references resolve, so templates may refer to each other.
    GameObject* root = builder.Add(*doc, {}, nullptr,
                                   [&](GameObject* r) { templates_[key] = Ref<GameObject>(r); });
    if (!root || !builder.Commit()) {
        // The callback above may already have stored the root. Without this erase, a later call
        // could return a tree whose build had failed.
        templates_.erase(key);
        return nullptr;
    }
    // A file without a "name" key names its root after the last part of the path: "Towers/Cannon"
    // gives "Cannon".
    if (!doc->contains("name")) root->SetName(fs::path(key).filename().string());
    return root;
}

// Replaces whatever was known under the path, including a template loaded from a file.
void Resources::RegisterTemplate(std::string_view path, GameObject* root) {
    templates_[std::string(path)] = Ref<GameObject>(root);
}

bool Resources::HasTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return it != templates_.end() && it->second.Get();
}

std::string Resources::TemplatePath(const GameObject* root) const {
    // Needed because entries of vanished templates also read as null, and a null root would match
    // one of them.
    if (!root) return {};
    // A linear search in path order: a root registered under two paths reports the one that sorts
    // first.
    for (const auto& [path, ref] : templates_)
        if (ref.Get() == root) return path;
    return {};
}

GameObject* Resources::BuildTree(const Json& tree, std::string_view source, bool asTemplate,
                                 Transform* parent) {
    ObjectTreeBuilder builder(world_, std::string(source), asTemplate);
    GameObject* root = builder.Add(tree, {}, parent);
    if (!root || !builder.Commit()) return nullptr;
    // Runs only once the whole tree is built and committed, so a failed build returns without
    // activating anything.
    builder.Activate();
    return root;
}

}  // namespace engine
