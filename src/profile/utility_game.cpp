#include "profile/utility_game.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"

namespace game {

namespace {
// Why stored text could not be read, without any of its content: the parser quotes what it
// read last, and the profile is the player's own.
std::string ReasonWithoutContent(const std::string& error) {
    if (auto last = error.find("; last read"); last != std::string::npos)
        return error.substr(0, last);
    return error;
}
}  // namespace

DataCreatePlayer UtilityGame::LoadDataCreatePlayer(engine::Preferences& prefs) {
    DataCreatePlayer profile;
    std::string text = prefs.GetString(kProfileKey);
    if (text.empty()) return profile;
    ProfileRead read = profile.ReadJson(text);
    if (!read.readable) {
        // Keep the unreadable text (its content may hold the player's towers) and start anew.
        engine::log::Errorf(
            "The stored profile cannot be read ({} characters: {}); starting a new profile "
            "and keeping the old text under \"{}\"",
            text.size(), ReasonWithoutContent(read.error), kProfileBackupKey);
        prefs.SetString(kProfileBackupKey, text);
        return DataCreatePlayer{};
    }
    if (!read.problems.empty()) ReportPartlyRead(prefs, text, read.problems);
    return profile;
}

void UtilityGame::ReportPartlyRead(engine::Preferences& prefs, const std::string& text,
                                   const std::vector<std::string>& problems) {
    constexpr size_t kShown = 10;  // a list of thousands of broken entries is not a log
    for (size_t i = 0; i < problems.size() && i < kShown; ++i)
        engine::log::Warningf("The stored profile: {}", problems[i]);
    if (problems.size() > kShown)
        engine::log::Warningf("The stored profile: and {} more problems", problems.size() - kShown);
    // The next save writes what was read; the text as it was stays beside it.
    prefs.SetString(kProfilePartlyReadKey, text);
    engine::log::Warningf(
        "The stored profile was read in part; the text as it was is kept under \"{}\"",
        kProfilePartlyReadKey);
}

void UtilityGame::SaveUserData(engine::Preferences& prefs, const DataCreatePlayer& userData) {
    prefs.SetString(kProfileKey, userData.ToJson());
}

namespace {
// One decimal, cut (not rounded), without a trailing ".0".
std::string OneDecimal(double value) {
    long long tenths = static_cast<long long>(std::floor(value * 10.0 + 1e-9));
    if (tenths % 10 == 0) return fmt::format("{}", tenths / 10);
    return fmt::format("{}.{}", tenths / 10, tenths % 10);
}
}  // namespace

std::string UtilityGame::ConvertKMT(float num) {
    double n = num;
    if (n < 10000) {
        std::ostringstream out;
        out << num;
        return out.str();
    }
    struct Step {
        double below, cut, divide;
        const char* suffix;
    };
    static constexpr Step steps[] = {
        {1e6, 100, 1e3, "K"}, {1e9, 1e5, 1e6, "M"}, {1e12, 1e8, 1e9, "B"}};
    for (const Step& s : steps)
        if (n < s.below) return OneDecimal(std::trunc(n / s.cut) * s.cut / s.divide) + s.suffix;
    return OneDecimal(std::trunc(n / 1e11) * 1e11 / 1e12) + "T";
}

TimeInGame UtilityGame::ConvertStringTime(std::string_view time) {
    auto digits = [&](size_t pos, size_t len) {
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (i >= time.size() || time[i] < '0' || time[i] > '9') return 0;
            v = v * 10 + (time[i] - '0');
        }
        return v;
    };
    TimeInGame t;
    t.Year = digits(0, 4);
    t.Month = digits(4, 2);
    t.Day = digits(6, 2);
    t.Hours = digits(8, 2);
    t.Minutes = digits(10, 2);
    t.Second = digits(12, 2);
    return t;
}

void UtilityGame::PauseGame(engine::World& world) {
    world.SetTimeScale(0.f);
    isGamePause_ = true;
}

void UtilityGame::UnPauseGame(engine::World& world) {
    world.SetTimeScale(1.f);
    isGamePause_ = false;
}

bool UtilityGame::IsNoneConnectInternet() {
    // A default route on any interface other than the loopback means the network is reachable.
    std::ifstream routes("/proc/net/route");
    std::string iface, destination, line;
    std::getline(routes, line);  // header
    while (routes >> iface >> destination) {
        std::getline(routes, line);
        if (destination == "00000000" && iface != "lo") return false;
    }
    return true;
}

std::vector<Item> UtilityGame::GetItemsFromString(std::string_view data) {
    std::vector<Item> items;
    while (!data.empty()) {
        auto sep = data.find('~');
        if (auto item = Item::Parse(data.substr(0, sep))) items.push_back(*item);
        if (sep == std::string_view::npos) break;
        data.remove_prefix(sep + 1);
    }
    return items;
}

}  // namespace game
