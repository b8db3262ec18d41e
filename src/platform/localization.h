#pragma once
// Localisation: the shared context with the current culture, the map from device languages to
// cultures, and the per-category text tables, read on first use from the CSV sheet
// "Localization/<culture>/<category>" (culture lower-cased without "-": zh-CN is zhcn) with the
// columns key and text. Translators edit those sheets; a change shows at the next start.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/serializable_dictionary.h"

namespace engine {

// The device languages the platform can report, by their platform numbers.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English = 10,
    Estonian,
    Faroese,
    Finnish,
    French = 14,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian = 20,
    Italian,
    Japanese = 22,
    Korean = 23,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese = 28,
    Romanian,
    Russian = 30,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish = 34,
    Swedish,
    Thai = 36,
    Turkish,
    Ukrainian,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

class Locale {
public:
    static constexpr std::string_view DefaultCultureInfo = "en";
    // The culture of a device language; Unknown or unmapped values give `defaultValue` with a
    // warning.
    static std::string GetCultureInfoByLanguage(SystemLanguage language,
                                                std::string_view defaultValue = DefaultCultureInfo);
    // The culture of the language the device reports.
    static std::string GetCultureInfo();
    static bool IsSupportLanguage(SystemLanguage language);
    // The language the device reports, read from the environment (LANGUAGE, LC_ALL, LC_MESSAGES,
    // LANG); English when none is set or the code is not one we know.
    static SystemLanguage DeviceLanguage();
    // A language by its exact member name ("English", "ChineseSimplified") or its decimal value.
    static std::optional<SystemLanguage> ParseLanguage(std::string_view text);
    static std::string_view LanguageName(SystemLanguage language);
    // The culture of a language of the map without any warning ("" for others).
    static std::string_view CultureOf(SystemLanguage language);
    // Whether a culture name is one of the map's ("en", "zh-TW"); only those name table folders.
    static bool IsKnownCulture(std::string_view culture);
    // The languages of the map, in the order of their values.
    static std::vector<SystemLanguage> SupportLanguages();
};

// One translated table: key -> text.
struct LanguageData {
    StringStringDictionary data;
    void Fields(FieldVisitor& v) { v("data", data); }
};

// One row of a table sheet.
struct LanguageRow {
    std::string key;
    std::string text;
    void Fields(FieldVisitor& v) {
        v("key", key);
        v("text", text);
    }
};

// The shared localisation context. Only the main thread changes or reads tables.
class Localization {
public:
    static constexpr std::string_view kDefaultCategory = "localize";

    // The context, created on first use with the culture "en".
    static Localization& Current();

    const std::string& localCultureInfo() const { return cultureInfo; }
    // Changes the culture: the loaded tables are dropped and CultureInfoChanged is raised. An
    // empty value, the current culture or a name that is not a culture of the map changes
    // nothing (the last with a warning).
    void SetLocalCultureInfo(std::string_view culture);

    // CultureInfoChanged: called after each change of culture, in subscription order. A
    // handler whose owner is gone is dropped.
    void SubscribeCultureInfoChanged(Object& owner, std::function<void()> handler);
    void UnsubscribeCultureInfoChanged(const Object& owner);
    // A handler without an owner (tests, tools); returns a token for Unsubscribe.
    uint64_t SubscribeCultureInfoChanged(std::function<void()> handler);
    void UnsubscribeCultureInfoChanged(uint64_t token);

    // The data folder tables are read from (the build's data folder until the boot sets it).
    void SetDataFolder(std::string folder);
    const std::string& dataFolder() const { return dataFolder_; }
    // A culture whose tables stand in for a category the current culture has no table of;
    // empty (the default) leaves such lookups empty.
    void SetFallbackCulture(std::string_view culture);

    // The text of a key in the current culture; empty (with a log line) when missing.
    std::string Get(std::string_view category, std::string_view key);
    // The text, or its placeholder "#<category>_<key>" when missing.
    std::string Text(std::string_view key, std::string_view category = kDefaultCategory);
    static std::string Placeholder(std::string_view category, std::string_view key);
    bool IsContain(std::string_view category) const { return data.contains(category); }
    void ClearData() { data.clear(); }
    // Sets the table of a category from the text of its sheet, read exactly as a table file is
    // read (tools and the fuzzer use it without files); false when the text is no table,
    // logged as a bad file named `source` is, and the category then has an empty table.
    bool SetTableText(std::string_view category, std::string_view text, std::string_view source);
    // The resource path of a category's table in the current culture.
    std::string TablePath(std::string_view category) const;
    // Lookups of missing keys since the start (a run reports them).
    int missingCount() const { return missingCount_; }

private:
    struct Listener {
        uint64_t token = 0;
        bool hasOwner = false;
        Ref<Object> owner;
        std::function<void()> handler;
    };
    void Load(std::string_view category);
    // The table of a category in one culture, or nullopt (logged) when there is none.
    std::optional<LanguageData> ReadTable(std::string_view culture, std::string_view category);
    // A table from the text of a sheet, or nullopt (logged, naming `source`) when it is bad.
    static std::optional<LanguageData> ParseTable(std::string_view text, std::string_view source);
    void RaiseCultureInfoChanged();

    mutable std::mutex cultureInfoLock;
    std::string cultureInfo = "en";
    std::string fallbackCulture_;
    std::string dataFolder_ = RINGHOLD_DATA_DIR;
    std::map<std::string, LanguageData, std::less<>> data;  // category -> table
    std::vector<Listener> listeners_;
    uint64_t nextToken_ = 1;
    int missingCount_ = 0;
};

}  // namespace engine
