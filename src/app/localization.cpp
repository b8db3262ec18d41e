/*
 * Maps device languages to cultures and serves texts from tables kept per category. Locale works
 * from one array whose positions equal the SystemLanguage numbers, so a cast turns one into the
 * other. Localization holds the current culture and the tables read for it: Get loads a category
 * when it is first asked for, and a change of culture drops the tables, so later lookups read the
 * new culture's files.
 */
#include "app/localization.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/log.h"
#include "platform/resources.h"

namespace game {

namespace {

struct LanguageEntry {
    std::string_view name;
    std::string_view culture;
};

// Entry i belongs to SystemLanguage(i), so the order must follow the enum: entry 20 is Indonesian
// and entry 40 ChineseSimplified.
constexpr std::array<LanguageEntry, 43> kLanguages{{
    {"Afrikaans", "af"},
    {"Arabic", "ar"},
    {"Basque", "eu"},
    {"Belarusian", "be"},
    {"Bulgarian", "bg"},
    {"Catalan", "ca"},
    {"Chinese", "zh-CN"},
    {"Czech", "cs"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Estonian", "et"},
    {"Faroese", "fo"},
    {"Finnish", "fi"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "he"},
    {"Hungarian", "hu"},
    {"Icelandic", "is"},
    {"Indonesian", "id"},
    {"Italian", "it"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"Latvian", "lv"},
    {"Lithuanian", "lt"},
    {"Norwegian", "no"},
    {"Polish", "pl"},
    {"Portuguese", "pt"},
    {"Romanian", "ro"},
    {"Russian", "ru"},
    {"SerboCroatian", "hr"},
    {"Slovak", "sk"},
    {"Slovenian", "sl"},
    {"Spanish", "es"},
    {"Swedish", "sv"},
    {"Thai", "th"},
    {"Turkish", "tr"},
    {"Ukrainian", "uk"},
    {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh-CN"},
    {"ChineseTraditional", "zh-TW"},
    {"Unknown", ""},
}};

// Maps an environment locale ("fr_FR.UTF-8", "zh_TW", "pt") to a device language.
SystemLanguage FromLocaleCode(std::string_view code) {
    // Only the part before the first separator counts: "fr_FR.UTF-8" gives "fr", and so does the
    // list "fr:de".
    std::string lang;
    for (char c : code) {
        if (c == '_' || c == '.' || c == '@' || c == '-' || c == ':') break;
        lang += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Chinese is settled here because the array holds only "zh-CN" and "zh-TW", which a bare "zh"
    // would not match.
    if (lang == "zh") {
        bool traditional =
            code.find("TW") != std::string_view::npos || code.find("HK") != std::string_view::npos;
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    // Stops before entry 42, Unknown, whose empty culture would match an empty code. Where two
    // entries share a culture, the first wins.
    for (size_t i = 0; i < 42; ++i)
        if (kLanguages[i].culture == lang) return SystemLanguage(int(i));
    return SystemLanguage::Unknown;
}

}  // namespace

std::string Locale::GetCultureInfoByLanguage(SystemLanguage language,
                                             std::string_view defaultValue) {
    if (language == SystemLanguage::Unknown) {
        engine::log::Warning("The system language of this application is Unknown");
        return std::string(defaultValue);
    }
    if (!IsSupportLanguage(language)) {
        engine::log::Warning("The system language of this application cannot be found!");
        return std::string(defaultValue);
    }
    return std::string(kLanguages[size_t(language)].culture);
}

std::string Locale::GetCultureInfo() {
    return GetCultureInfoByLanguage(DeviceLanguage());
}

bool Locale::IsSupportLanguage(SystemLanguage language) {
    int v = int(language);
    // The range leaves out Unknown (42) and keeps the value a valid index for
    // GetCultureInfoByLanguage.
    return v >= 0 && v <= 41;
}

SystemLanguage Locale::DeviceLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides. If its code is not known the
        // answer is English, and the later variables are not tried.
        if (!value || !*value) continue;
        std::string_view code(value);
        if (code == "C" || code == "POSIX" || code.starts_with("C."))
            return SystemLanguage::English;
        SystemLanguage found = FromLocaleCode(code);
        return found == SystemLanguage::Unknown ? SystemLanguage::English : found;
    }
    return SystemLanguage::English;
}

std::optional<SystemLanguage> Locale::ParseLanguage(std::string_view text) {
    for (size_t i = 0; i < kLanguages.size(); ++i)
        if (kLanguages[i].name == text) return SystemLanguage(int(i));
    int value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number is not checked against the enum: "99" gives a value that IsSupportLanguage rejects
    // and LanguageName calls "Unknown".
    if (ec == std::errc() && p == text.data() + text.size() && !text.empty())
        return SystemLanguage(value);
    return std::nullopt;
}

std::string_view Locale::LanguageName(SystemLanguage language) {
    int v = int(language);
    return v >= 0 && v < int(kLanguages.size()) ? kLanguages[size_t(v)].name : "Unknown";
}

Localization& Localization::Current() {
    static std::mutex InstanceLock;
    std::lock_guard lock(InstanceLock);
    static Localization _instance;
    return _instance;
}

void Localization::SetLocalCultureInfo(std::string_view culture) {
    {
        // The lock ends with this block, before the callback: the mutex is not recursive, so a
        // handler that set the culture again would deadlock if it were still held.
        std::lock_guard lock(cultureInfoLock);
        if (culture.empty() || culture == cultureInfo) return;
        // Tables are keyed by category alone, so those of the old culture must go or Get would
        // keep serving them.
        ClearData();
        cultureInfo = std::string(culture);
    }
    engine::log::Info("language: " + cultureInfo);
    if (CultureInfoChanged) CultureInfoChanged(*this);
}

std::string Localization::TablePath(std::string_view category) const {
    std::string folder;
    // Folder names are lower case without the dash: "zh-CN" reads from "Localization/zhcn/".
    for (char c : cultureInfo)
        if (c != '-') folder += char(std::tolower(static_cast<unsigned char>(c)));
    return "Localization/" + folder + "/" + std::string(category);
}

bool Localization::Load(std::string_view category) {
    if (category.empty()) {
        engine::log::Warning("category is empty");
        return false;
    }
    if (IsContain(category)) {
        engine::log::Warning("category is exist: " + std::string(category));
        return false;
    }
    // The entry is made before the file is looked for, so a category without a usable file stays
    // as an empty table and is not tried again until the tables are cleared.
    auto& table = data[std::string(category)];
    std::string path = TablePath(category);
    if (!resources_ || !resources_->Exists(path)) return false;
    const engine::Json* doc = resources_->LoadJson(path);
    if (!doc || !doc->contains("data") || !(*doc)["data"].is_object()) return false;
    for (auto& [key, value] : (*doc)["data"].items())
        if (value.is_string()) table[key] = value.get<std::string>();
    return true;
}

std::string Localization::Get(std::string_view category, std::string_view key) {
    // The result of Load is not needed: the lookup below finds the key or reports it missing. "no
    // table" is left for an empty category, for which Load adds no entry.
    if (!IsContain(category)) Load(category);
    auto cat = data.find(std::string(category));
    std::string error = "no table";
    if (cat != data.end()) {
        if (auto it = cat->second.find(std::string(key)); it != cat->second.end())
            return it->second;
        error = "no key";
    }
    engine::log::Infof("Key is not exist: {}-{} {}", category, key, error);
    return {};
}

}  // namespace game
