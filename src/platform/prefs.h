#pragma once
// The preference store: int, float and string values by key, held in memory and written by
// Save in one SQLite transaction, so a crash never leaves a half-written file. A Save writes
// only the values changed since the last one (setting a key to the value it holds is no
// change), through statements prepared once, to a write-ahead log that is not flushed to the
// disk on every commit: a killed game keeps every finished Save, and a power cut may lose the
// last ones but never leaves a broken file. A file that is not a database, or cannot be opened,
// is reported once; the store then works in memory and never overwrites that file.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class Preferences {
public:
    // Empty path: memory only. Otherwise the values stored in the file are read now (its
    // folder is created when missing).
    explicit Preferences(std::string path = {});
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A value of another kind than asked reads as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the changes to the file in one transaction (all or nothing); false with an error
    // line when writing fails (the changes stay for the next Save), and false (already
    // reported) when the file could not be used. Memory-only stores succeed.
    bool Save();

    const std::string& path() const { return path_; }
    bool persistent() const { return persistent_; }
    // The folder used when no path is given: $XDG_DATA_HOME/ringhold (or ~/.local/share/ringhold).
    static std::string DefaultDirectory();

private:
    using Value = std::variant<int, float, std::string>;  // index = kind column in the file
    struct Statements;
    bool Open();
    void Load();
    bool PrepareWriting();
    bool WriteChanges();
    void Close();
    template <class T>
    T Get(std::string_view key, T fallback) const;
    void Set(std::string_view key, Value value);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;                 // false when working in memory only
    std::unique_ptr<Statements> statements_;  // prepared at the first Save
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> changed_;  // keys to write (or remove) on Save
    bool clearAll_ = false;                       // DeleteAll since the last Save
};

}  // namespace engine
