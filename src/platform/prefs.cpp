#include "platform/prefs.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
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
    statements_.reset();  // a connection with statements left open does not close
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// The statements of a Save, prepared once for the life of the connection.
struct Preferences::Statements {
    explicit Statements(sqlite3* db)
        : begin(db, "BEGIN IMMEDIATE"),
          commit(db, "COMMIT"),
          rollback(db, "ROLLBACK"),
          clear(db, "DELETE FROM prefs"),
          erase(db, "DELETE FROM prefs WHERE key = ?1"),
          put(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)") {}
    bool ok() const {
        return begin.ok() && commit.ok() && rollback.ok() && clear.ok() && erase.ok() && put.ok();
    }
    Statement begin, commit, rollback, clear, erase, put;
};

// Only once the file is known to be ours (it was read): the journal mode is stored in the file.
// With a write-ahead log, a commit appends to the log and a crash at any point leaves the
// database as it was after the last commit; "NORMAL" flushes the log to the disk at checkpoints
// rather than at every commit, which only a power cut (not a killed game) can make lose.
// Where the log cannot be used (a file system without shared memory), the journal stays.
bool Preferences::PrepareWriting() {
    if (statements_) return true;
    Exec(db_, "PRAGMA journal_mode=WAL");
    Exec(db_, "PRAGMA synchronous=NORMAL");
    auto statements = std::make_unique<Statements>(db_);
    if (!statements->ok()) return false;
    statements_ = std::move(statements);
    return true;
}

bool Preferences::Save() {
    if (path_.empty()) return true;
    if (!persistent_) return false;
    if (changed_.empty() && !clearAll_) return true;
    if (!PrepareWriting() || !statements_->begin.Run()) {
        log::Errorf("Preferences: cannot write {} ({})", path_, sqlite3_errmsg(db_));
        return false;
    }
    if (!WriteChanges() || !statements_->commit.Run()) {
        log::Errorf("Preferences: saving to {} failed ({}); the file keeps its previous values",
                    path_, sqlite3_errmsg(db_));
        statements_->rollback.Run();
        return false;
    }
    changed_.clear();
    clearAll_ = false;
    return true;
}

// Inside the transaction: a DeleteAll first, then each changed key, written or removed.
bool Preferences::WriteChanges() {
    Statements& s = *statements_;
    if (clearAll_ && !s.clear.Run()) return false;
    for (const std::string& key : changed_) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            s.erase.BindText(1, key);
            if (!s.erase.Run()) return false;
            continue;
        }
        const Value& value = it->second;
        s.put.BindText(1, key);
        sqlite3_bind_int(s.put.get(), 2, int(value.index()));
        if (auto* i = std::get_if<int>(&value)) sqlite3_bind_int64(s.put.get(), 3, *i);
        if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(s.put.get(), 3, double(*f));
        if (auto* t = std::get_if<std::string>(&value)) s.put.BindText(3, *t);
        if (!s.put.Run()) return false;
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

namespace {
// Floats by their bits: -0 is a change from 0, and a NaN is the same NaN.
bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}
}  // namespace

void Preferences::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && SameValue(it->second, value)) return;
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = std::move(value);
    changed_.insert(it->first);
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
    changed_.insert(it->first);
    values_.erase(it);
}

void Preferences::DeleteAll() {
    values_.clear();
    changed_.clear();
    clearAll_ = true;
}

}  // namespace engine
