#pragma once
// The meta inventory kept in the profile: currencies, artifacts and artifact fragments.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace game {

enum class TypeResources { None = 0, Resources = 1, Artifact = 2, Fragment = 3 };
enum class TypeResourcesValue { None = -1, Gold = 0, Gem = 1, Stamina = 2, Exp = 3, KeyGacha = 4 };

// A currency amount; at most one per currency id.
struct ItemResources {
    TypeResources type = TypeResources::Resources;
    int idItem = 0;
    int64_t value = 0;
    int64_t Value() const { return value; }
    void Add(int64_t n) { value += n; }
    void Sub(int64_t n) { value = value - n > 0 ? value - n : 0; }
    bool operator==(const ItemResources&) const = default;
};

// A stackable artifact or fragment count.
struct ItemStack {
    TypeResources type = TypeResources::Artifact;
    int idItem = 0;
    int idOnInventory = 0;
    int fragment = 0;
    int level = 1;
    static constexpr bool IsCanStack = true;
    int64_t Value() const { return fragment; }
    void Add(int n) { fragment += n; }
    void Sub(int n) { fragment -= n; }
    bool operator==(const ItemStack&) const = default;
};

struct Inventory {
    std::vector<ItemResources> resources;
    std::vector<ItemStack> artifacts;
    std::vector<ItemStack> fragments;
    bool IsEmptyArtifact() const { return artifacts.empty(); }
    bool operator==(const Inventory&) const = default;
};

// A grant or cost: kind, id and amount ("Resources:Gold:100", "Artifact:5:1").
struct Item {
    TypeResources type = TypeResources::None;
    int id = -1;
    int value = 0;
    // Parses the item text; nullopt when the kind or currency is not a member name or number.
    static std::optional<Item> Parse(std::string_view text);
    bool operator==(const Item&) const = default;
};

}  // namespace game
