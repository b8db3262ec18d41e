/*
 * Turns readiness answers into text and back through one table of names, indexed by the enum's
 * value.
 */
#include "services/dependency_status.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace game {

namespace {

// The order must be that of DependencyStatus, since both functions convert between index and enum
// value by a cast.
constexpr std::array<std::string_view, 8> kStatusNames = {
    "Available",          "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing", "UnavailablePermission", "UnavailableUpdating",
    "UnavailableUpdaterequired", "UnavailableOther"};

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    return kStatusNames[size_t(status)];
}

DependencyStatus ParseDependencyStatus(std::string_view text) {
    constexpr std::string_view kPrefix = "unavailable";
    std::string wanted = Lower(text);
    for (size_t i = 0; i < kStatusNames.size(); ++i) {
        std::string name = Lower(kStatusNames[i]);
        // For "Missing", the entry "unavailablemissing" without its first 11 letters is "missing",
        // so index 3 is returned. Empty text matches no entry and ends as UnavailableOther.
        bool shortForm = name.rfind(kPrefix, 0) == 0 && wanted == name.substr(kPrefix.size());
        if (wanted == name || shortForm) return DependencyStatus(i);
    }
    return DependencyStatus::UnavailableOther;
}

}  // namespace game
