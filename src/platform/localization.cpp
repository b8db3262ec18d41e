/*
 * Finds the text for a category and key in the current culture. Get loads a category's CSV sheet
 * at first use, from the folder of the culture or else of the fallback, and keeps it in `data`.
 * Changing the culture, the data folder or the fallback calls ClearData, and a change of culture
 * then calls the subscribers. The language table at the top links SystemLanguage values, names and
 * culture codes, and DeviceLanguage picks a language from the environment.
 */
#include "platform/localization.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/csv_fields.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace engine {

namespace {

struct LanguageEntry {
    std::string_view name;
    std::string_view culture;
};

// The row index is the SystemLanguage value, so rows must keep the order of that enum. Rows 0 to
// 41 are real languages and row 42 is Unknown; the loops and range checks below have these numbers
// written in, so a new row means changing them too.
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
    std::string lang;
    for (char c : code) {
        // Cuts off region, encoding and further list entries: "pt_BR.UTF-8" gives "pt", and
        // "fr:en" gives "fr".
        if (c == '_' || c == '.' || c == '@' || c == '-' || c == ':') break;
        lang += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Chinese is settled here because its table codes carry a region, and `lang` stops before the
    // region, so the loop below could not match them.
    if (lang == "zh") {
        bool traditional =
            code.find("TW") != std::string_view::npos || code.find("HK") != std::string_view::npos;
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    for (size_t i = 0; i < 42; ++i)
        if (kLanguages[i].culture == lang) return SystemLanguage(int(i));
    return SystemLanguage::Unknown;
}

}  // namespace

std::string Locale::GetCultureInfoByLanguage(SystemLanguage language,
                                             std::string_view defaultValue) {
    if (language == SystemLanguage::Unknown) {
        log::Warning("The system language of this application is Unknown");
        return std::string(defaultValue);
    }
    if (!IsSupportLanguage(language)) {
        log::Warning("The system language of this application cannot be found!");
        return std::string(defaultValue);
    }
    return std::string(kLanguages[size_t(language)].culture);
}

// DeviceLanguage falls back to English, so the Unknown branch is not reached from here.
std::string Locale::GetCultureInfo() {
    return GetCultureInfoByLanguage(DeviceLanguage());
}

bool Locale::IsSupportLanguage(SystemLanguage language) {
    int v = int(language);
    return v >= 0 && v <= 41;
}

SystemLanguage Locale::DeviceLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset. The first one with a value decides,
        // even if its language is not in the table: the result is then English, and the later
        // variables are not asked.
        if (!value || !*value) continue;
        std::string_view code(value);
        if (code == "C" || code == "POSIX" || code.starts_with("C."))
            return SystemLanguage::English;
        SystemLanguage found = FromLocaleCode(code);
        return found == SystemLanguage::Unknown ? SystemLanguage::English : found;
    }
    return SystemLanguage::English;
}

// Accepts a table name, matched with its exact case, or a number. The number must fill the whole
// text, so "12" is read and "12a" is not. It is not checked against the table; IsSupportLanguage
// does that.
std::optional<SystemLanguage> Locale::ParseLanguage(std::string_view text) {
    for (size_t i = 0; i < kLanguages.size(); ++i)
        if (kLanguages[i].name == text) return SystemLanguage(int(i));
    int value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && p == text.data() + text.size() && !text.empty())
        return SystemLanguage(value);
    return std::nullopt;
}

std::string_view Locale::LanguageName(SystemLanguage language) {
    int v = int(language);
    return v >= 0 && v < int(kLanguages.size()) ? kLanguages[size_t(v)].name : "Unknown";
}

// Unlike GetCultureInfoByLanguage, this gives an empty culture without a warning for Unknown and
// for values outside the table.
std::string_view Locale::CultureOf(SystemLanguage language) {
    return IsSupportLanguage(language) ? kLanguages[size_t(language)].culture : "";
}

// The Unknown row is left out, so its empty culture is not a known one.
bool Locale::IsKnownCulture(std::string_view culture) {
    for (size_t i = 0; i <= 41; ++i)
        if (kLanguages[i].culture == culture) return true;
    return false;
}

// Chinese and ChineseSimplified are both in the list although they share the culture "zh-CN".
std::vector<SystemLanguage> Locale::SupportLanguages() {
    std::vector<SystemLanguage> languages;
    for (int i = 0; i <= 41; ++i) languages.push_back(SystemLanguage(i));
    return languages;
}

Localization& Localization::Current() {
    static std::mutex InstanceLock;
    std::lock_guard lock(InstanceLock);
    static Localization _instance;
    return _instance;
}

// An empty, unchanged or unknown culture changes nothing and calls no handler.
void Localization::SetLocalCultureInfo(std::string_view culture) {
    {
        std::lock_guard lock(cultureInfoLock);
        if (culture.empty() || culture == cultureInfo) return;
        if (!Locale::IsKnownCulture(culture)) {
            log::Warningf("\"{}\" is not a culture of the language table; the language stays {}",
                          culture, cultureInfo);
            return;
        }
        ClearData();
        cultureInfo = std::string(culture);
    }
    // The lock is released by now, so a handler may set the culture again without waiting for a
    // lock its own thread holds.
    log::Info("language: " + cultureInfo);
    RaiseCultureInfoChanged();
}

void Localization::SubscribeCultureInfoChanged(Object& owner, std::function<void()> handler) {
    listeners_.push_back({nextToken_++, true, Ref<Object>(&owner), std::move(handler)});
}

void Localization::UnsubscribeCultureInfoChanged(const Object& owner) {
    std::erase_if(listeners_, [&](const Listener& l) {
        // Entries whose owner is gone are dropped along the way. hasOwner keeps token
        // subscriptions out of this, since their owner reference is empty from the start.
        return l.hasOwner && (!l.owner || l.owner.Get() == &owner);
    });
}

uint64_t Localization::SubscribeCultureInfoChanged(std::function<void()> handler) {
    listeners_.push_back({nextToken_, false, {}, std::move(handler)});
    return nextToken_++;
}

void Localization::UnsubscribeCultureInfoChanged(uint64_t token) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.token == token; });
}

void Localization::RaiseCultureInfoChanged() {
    // A handler may subscribe or unsubscribe: call the handlers present at the start, by token.
    std::vector<uint64_t> tokens;
    for (const Listener& l : listeners_) tokens.push_back(l.token);
    for (uint64_t token : tokens) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [&](const Listener& l) { return l.token == token; });
        // An earlier handler of this round has unsubscribed this one. Handlers added during the
        // round are not in `tokens` and wait for the next change.
        if (it == listeners_.end()) continue;
        if (it->hasOwner && !it->owner) {
            listeners_.erase(it);
            continue;
        }
        // Called through a copy: the handler may remove its own entry or make the list grow, and
        // either would destroy or move the function while it runs.
        std::function<void()> handler = it->handler;
        handler();
    }
}

// Subscribers are not told of a new folder; callers that show texts must fetch them again
// themselves.
void Localization::SetDataFolder(std::string folder) {
    if (folder == dataFolder_) return;
    dataFolder_ = std::move(folder);
    ClearData();
}

void Localization::SetFallbackCulture(std::string_view culture) {
    if (!culture.empty() && !Locale::IsKnownCulture(culture)) {
        log::Warningf("\"{}\" is not a culture of the language table; no fallback language",
                      culture);
        // An unknown culture is treated like an empty one and switches the fallback off, even if a
        // valid one was set before.
        culture = {};
    }
    if (fallbackCulture_ == culture) return;
    fallbackCulture_ = std::string(culture);
    ClearData();
}

namespace {
// Folder names are in lower case without hyphens: "zh-CN" is read from "zhcn".
std::string FolderOf(std::string_view culture) {
    std::string folder;
    for (char c : culture)
        if (c != '-') folder += char(std::tolower(static_cast<unsigned char>(c)));
    return folder;
}
}  // namespace

std::string Localization::TablePath(std::string_view category) const {
    return "Localization/" + FolderOf(cultureInfo) + "/" + std::string(category);
}

// Takes the culture as a parameter because Load also reads the fallback through it. A file that
// cannot be read and a sheet that cannot be parsed both give nullopt, so either one leads to the
// fallback.
std::optional<LanguageData> Localization::ReadTable(std::string_view culture,
                                                    std::string_view category) {
    std::string path = "Localization/" + FolderOf(culture) + "/" + std::string(category);
    std::string error;
    auto text = Resources::ReadDataFile(dataFolder_, path, ".csv", error);
    if (!text) {
        log::Warningf("Localization: {}", error);
        return std::nullopt;
    }
    return ParseTable(*text, Resources::SourceName(path, ".csv"));
}

std::optional<LanguageData> Localization::ParseTable(std::string_view text,
                                                     std::string_view source) {
    std::string error;
    auto rows = CsvReader::Deserialize<LanguageRow>(text, error);
    if (!rows) {
        log::Errorf("{}: {}", source, error);
        return std::nullopt;
    }
    LanguageData table;
    // emplace leaves an existing key alone, which is what makes the first text count.
    for (LanguageRow& row : *rows)
        if (!table.data.dictionary().emplace(row.key, std::move(row.text)).second)
            log::Errorf("{}: the key {} is in the sheet twice; the first text counts", source,
                        row.key);
    table.data.OnBeforeSerialize();
    return table;
}

bool Localization::SetTableText(std::string_view category, std::string_view text,
                                std::string_view source) {
    std::optional<LanguageData> table = ParseTable(text, source);
    // A sheet that fails to parse still replaces the old table, with an empty one, so the old
    // texts are not shown any longer.
    data[std::string(category)] = table ? std::move(*table) : LanguageData{};
    return table.has_value();
}

void Localization::Load(std::string_view category) {
    if (category.empty()) {
        log::Warning("category is empty");
        return;
    }
    if (IsContain(category)) {
        log::Warning("category is exist: " + std::string(category));
        return;
    }
    LanguageData& table = data[std::string(category)];  // remembered also when none is found
    if (auto read = ReadTable(cultureInfo, category)) {
        table = std::move(*read);
        return;
    }
    // Reading the same culture a second time would only fail again.
    if (fallbackCulture_.empty() || fallbackCulture_ == cultureInfo) return;
    // The fallback replaces a table as a whole. A key missing from a table that was read is not
    // looked up in the fallback.
    if (auto read = ReadTable(fallbackCulture_, category)) {
        log::Warningf("Localization: the {} texts of {} are shown in {}", category, cultureInfo,
                      fallbackCulture_);
        table = std::move(*read);
    }
}

std::string Localization::Get(std::string_view category, std::string_view key) {
    if (!IsContain(category)) Load(category);
    auto cat = data.find(category);
    // An empty table also reports "no table", because Load keeps an empty entry when it finds no
    // sheet.
    std::string error = "no table";
    if (cat != data.end()) {
        const auto& texts = cat->second.data.dictionary();
        if (auto it = texts.find(key); it != texts.end()) return it->second;
        if (!texts.empty()) error = "no key";
    }
    // Counts failed lookups, not distinct keys: asking twice for the same missing key adds two.
    ++missingCount_;
    log::Warningf("Key is not exist: {}-{} {}", category, key, error);
    return {};
}

// Takes the key first, while Get takes the category first. A key whose text is empty shows the
// placeholder too, such as "#Menu_5" for the category "Menu" and the key "5".
std::string Localization::Text(std::string_view key, std::string_view category) {
    std::string text = Get(category, key);
    return text.empty() ? Placeholder(category, key) : text;
}

std::string Localization::Placeholder(std::string_view category, std::string_view key) {
    return "#" + std::string(category) + "_" + std::string(key);
}

}  // namespace engine
