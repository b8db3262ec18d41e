#include "profile/inventory.h"

#include <charconv>
#include <string>

namespace game {

namespace {
constexpr std::string_view kTypeNames[] = {"None", "Resources", "Artifact", "Fragment"};
constexpr std::string_view kValueNames[] = {"Gold", "Gem", "Stamina", "Exp", "KeyGacha"};

std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<Item> Item::Parse(std::string_view text) {
    auto first = text.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    auto second = text.find(':', first + 1);
    std::string_view kind = text.substr(0, first);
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
        if (!n) return std::nullopt;
        item.type = static_cast<TypeResources>(*n);
    }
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
    item.value = ParseInt(amount).value_or(0);
    return item;
}

}  // namespace game
