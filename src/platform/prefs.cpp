#include "platform/prefs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return stmt_; }
    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    // Runs a statement that returns no rows, ready to run again.
    bool Run() {
        int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(s, column))) : std::string();
}
}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    if (!Open()) {
        Close();
        return;
    }
    persistent_ = true;
    Load();
}

Preferences::~Preferences() {
    Close();
}

// ---- file ----

bool Preferences::Open() {
    std::error_code ec;
    fs::path file(path_);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        log::Errorf("Preferences: cannot create the folder {} ({}); values are kept in memory only",
                    file.parent_path().string(), ec.message());
        return false;
    }
    // An existing file is opened as it is, never created anew over it.
    bool exists = fs::exists(file, ec);
    int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        log::Errorf("Preferences: cannot open {} ({}); values are kept in memory only", path_,
                    db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    // Long enough to outlast another program's short write, short enough that a save which
    // cannot get the file does not freeze the game for long.
    sqlite3_busy_timeout(db_, 500);
    // Reading the schema is what tells a database from any other file.
    if (!Exec(db_, "SELECT count(*) FROM sqlite_master") ||
        !Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
              "value)")) {
        log::Errorf(
            "Preferences: {} is not a usable preference database ({}); values are kept in memory "
            "only and the file is left untouched",
            path_, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

void Preferences::Load() {
    Statement select(db_, "SELECT key, kind, value FROM prefs");
    if (!select.ok()) {
        log::Errorf(
            "Preferences: cannot read {} ({}); values are kept in memory only and the file is left "
            "untouched",
            path_, sqlite3_errmsg(db_));
        persistent_ = false;
        Close();
        return;
    }
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        std::string key = ColumnText(select.get(), 0);
        switch (sqlite3_column_int(select.get(), 1)) {
            case kInt:
                values_[key] = int(sqlite3_column_int64(select.get(), 2));
                break;
            case kFloat:
                values_[key] = float(sqlite3_column_double(select.get(), 2));
                break;
            case kString:
                values_[key] = ColumnText(select.get(), 2);
                break;
            default:
                log::Warningf(
                    "Preferences: {}: the value of \"{}\" is of an unknown kind; left as it is",
                    path_, key);
        }
    }
}

void Preferences::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Preferences::Save() {
    if (path_.empty()) return true;
    if (!persistent_) return false;
    if (!dirty_) return true;
    if (!Exec(db_, "BEGIN IMMEDIATE")) {
        log::Errorf("Preferences: cannot write {} ({})", path_, sqlite3_errmsg(db_));
        return false;
    }
    if (!WriteAll() || !Exec(db_, "COMMIT")) {
        log::Errorf("Preferences: saving to {} failed ({}); the file keeps its previous values",
                    path_, sqlite3_errmsg(db_));
        Exec(db_, "ROLLBACK");
        return false;
    }
    dirty_ = false;
    clearAll_ = false;
    deleted_.clear();
    return true;
}

// Inside the transaction: removals first, then every value.
bool Preferences::WriteAll() {
    if (clearAll_ && !Exec(db_, "DELETE FROM prefs")) return false;
    Statement erase(db_, "DELETE FROM prefs WHERE key = ?1");
    Statement put(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    if (!erase.ok() || !put.ok()) return false;
    for (const std::string& key : deleted_) {
        erase.BindText(1, key);
        if (!erase.Run()) return false;
    }
    for (const auto& [key, value] : values_) {
        put.BindText(1, key);
        sqlite3_bind_int(put.get(), 2, int(value.index()));
        if (auto* i = std::get_if<int>(&value)) sqlite3_bind_int64(put.get(), 3, *i);
        if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(put.get(), 3, double(*f));
        if (auto* s = std::get_if<std::string>(&value)) put.BindText(3, *s);
        if (!put.Run()) return false;
    }
    return true;
}

std::string Preferences::DefaultDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "ringhold").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "ringhold").string();
    return "ringhold";
}

// ---- values ----

template <class T>
T Preferences::Get(std::string_view key, T fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
}

void Preferences::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = std::move(value);
    if (auto d = deleted_.find(key); d != deleted_.end()) deleted_.erase(d);
    dirty_ = true;
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    return Get<int>(key, fallback);
}
float Preferences::GetFloat(std::string_view key, float fallback) const {
    return Get<float>(key, fallback);
}
std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    return Get<std::string>(key, std::string(fallback));
}
void Preferences::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}
bool Preferences::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    deleted_.insert(it->first);
    values_.erase(it);
    dirty_ = true;
}

void Preferences::DeleteAll() {
    values_.clear();
    deleted_.clear();
    clearAll_ = true;
    dirty_ = true;
}

}  // namespace engine
