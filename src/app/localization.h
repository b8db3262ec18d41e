#pragma once
// Localisation: the shared context with the current culture, the map from device languages to
// cultures, and the per-category text tables loaded from "Localization/<culture>/<category>"
// ({"data": {"key": "text", ...}}) on first use.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace game {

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
};

// The shared localisation context.
class Localization {
public:
    // The context, created on first use with the culture "en".
    static Localization& Current();

    const std::string& localCultureInfo() const { return cultureInfo; }
    // Changes the culture: the loaded tables are dropped and CultureInfoChanged is raised. An
    // empty value or the current culture changes nothing.
    void SetLocalCultureInfo(std::string_view culture);
    std::function<void(Localization&)> CultureInfoChanged;

    // Where tables are read from; set by the boot. Without resources every lookup is empty.
    void SetResources(engine::Resources* resources) { resources_ = resources; }
    // The text of a key in the current culture; empty (with a log line) when missing.
    std::string Get(std::string_view category, std::string_view key);
    bool IsContain(std::string_view category) const { return data.contains(std::string(category)); }
    void ClearData() { data.clear(); }
    // The resource path of a category's table in the current culture.
    std::string TablePath(std::string_view category) const;

private:
    bool Load(std::string_view category);

    mutable std::mutex cultureInfoLock;
    std::string cultureInfo = "en";
    engine::Resources* resources_ = nullptr;
    std::map<std::string, std::map<std::string, std::string>> data;  // category -> key -> text
};

}  // namespace game
