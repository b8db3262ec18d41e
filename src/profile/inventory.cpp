/*
 * Turns item text into typed grants, maps resource kinds and ids to their names, and changes held
 * amounts without integer wrap-around. The name tables serve both directions: the naming functions
 * index them and Item::Parse searches them. Adding and subtracting go through one saturating
 * helper, after which currencies stop at 0 and stacks are fitted to 32 bits.
 */
#include "profile/inventory.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace game {

namespace {
// Positions are the enum numbers, TypeResources here and TypeResourcesValue below, so reordering
// an entry would give ids the wrong name.
constexpr std::string_view kTypeNames[] = {"None", "Resources", "Artifact", "Fragment"};
constexpr std::string_view kValueNames[] = {"Gold", "Gem", "Stamina", "Exp", "KeyGacha"};

std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be the number: "12x", "+5", an empty text and a number too large for
    // int give nullopt.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// a + b without wrapping: stops at the ends of the 64-bit range.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    // Only operands of the same sign can overflow, so the sign of b tells which end was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? kMax64 : std::numeric_limits<int64_t>::min();
    return out;
}
}  // namespace

std::string_view TypeResourcesName(TypeResources type) {
    int i = static_cast<int>(type);
    return IsKnownTypeResources(i) ? kTypeNames[i] : std::string_view{"Unknown"};
}

std::string TypeResourcesValueName(int id) {
    if (id >= 0 && id < int(std::size(kValueNames))) return std::string(kValueNames[id]);
    if (id == -1) return "None";
    return std::to_string(id);
}

std::string_view TypeActionResourcesName(TypeActionResources action) {
    switch (action) {
        case TypeActionResources::Earn:
            return "Earn";
        case TypeActionResources::Spend:
            return "Spend";
        case TypeActionResources::Buy:
            return "Buy";
    }
    return "Earn";
}

bool IsKnownTypeResources(int value) {
    return value >= 0 && value < int(std::size(kTypeNames));
}

void ItemResources::Add(int64_t n) {
    value = std::max<int64_t>(0, SaturatingAdd(value, n));
}

void ItemResources::Sub(int64_t n) {
    // The smallest 64-bit number has no positive counterpart and negating it would overflow, so
    // the largest amount is added instead.
    value = std::max<int64_t>(
        0, SaturatingAdd(value, n == std::numeric_limits<int64_t>::min() ? kMax64 : -n));
}

namespace {
// The 64-bit result kept within the 32-bit field.
int ClampTo32(int64_t v) {
    return int(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

bool ItemStack::Add(int64_t n) {
    fragment = ClampTo32(SaturatingAdd(fragment, n));
    return true;
}

bool ItemStack::Sub(int64_t n) {
    fragment =
        ClampTo32(SaturatingAdd(fragment, n == std::numeric_limits<int64_t>::min() ? kMax64 : -n));
    return true;
}

std::optional<Item> Item::Parse(std::string_view text) {
    auto first = text.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    auto second = text.find(':', first + 1);
    std::string_view kind = text.substr(0, first);
    // For "Resources:Gold:100" the colons are at 9 and 14, so the id is the 4 characters from 10;
    // without a second colon it runs to the end.
    std::string_view id = text.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    std::string_view amount =
        second == std::string_view::npos ? std::string_view{} : text.substr(second + 1);

    Item item;
    bool kindFound = false;
    for (int i = 0; i < int(std::size(kTypeNames)); ++i)
        if (kind == kTypeNames[i]) {
            item.type = static_cast<TypeResources>(i);
            kindFound = true;
        }
    if (!kindFound) {
        auto n = ParseInt(kind);
        if (!n || !IsKnownTypeResources(*n)) return std::nullopt;
        item.type = static_cast<TypeResources>(*n);
    }
    // A numeric id is taken without a range check; names work for Resources only.
    if (auto n = ParseInt(id)) {
        item.id = *n;
    } else if (item.type == TypeResources::Resources) {
        bool found = false;
        for (int i = 0; i < int(std::size(kValueNames)); ++i)
            if (id == kValueNames[i]) {
                item.id = i;
                found = true;
            }
        if (!found && id == "None") {
            item.id = -1;
            found = true;
        }
        if (!found) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // A missing or unreadable amount gives 0, not a failure: "Artifact:5" is item 5 with value 0.
    item.value = ParseInt(amount).value_or(0);
    return item;
}

}  // namespace game
