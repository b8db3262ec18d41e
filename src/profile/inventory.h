#pragma once
// The meta inventory kept in the profile: currencies, artifacts and artifact fragments.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class TypeResources { None = 0, Resources = 1, Artifact = 2, Fragment = 3 };
enum class TypeResourcesValue { None = -1, Gold = 0, Gem = 1, Stamina = 2, Exp = 3, KeyGacha = 4 };
// What a grant or spend was, for the analytics report.
enum class TypeActionResources { Earn = 0, Spend = 1, Buy = 2 };
enum class CardTier { COMMON = 0, UNCOMMON = 1, RARE = 2, UNIQUE = 3, LEGEND = 4, ELITE = 5 };
enum class ArtifactTier { None = 0, COMMON = 1, UNCOMMON = 2, RARE = 3, UNIQUE = 4, LEGEND = 5 };
struct CardTags {
    static constexpr std::string_view Name = "IconSkill";
};

// Names as the analytics reports and the item text use them; ids without a member give
// their number.
std::string_view TypeResourcesName(TypeResources type);
std::string TypeResourcesValueName(int id);
std::string_view TypeActionResourcesName(TypeActionResources action);
// Whether a stored number is a member of TypeResources.
bool IsKnownTypeResources(int value);

// A currency amount; at most one per currency id.
struct ItemResources {
    TypeResources type = TypeResources::Resources;
    int idItem = 0;
    int64_t value = 0;
    int64_t Value() const { return value; }
    // Both stop at 0 and at the largest 64-bit amount instead of wrapping.
    void Add(int64_t n);
    void Sub(int64_t n);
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
    // Counted in 64 bits and kept within the 32-bit field (a stack may go below 0 on Sub).
    bool Add(int64_t n);
    bool Sub(int64_t n);
    bool operator==(const ItemStack&) const = default;
};

// An artifact that is one of a kind: it cannot be counted up or down.
struct ItemDistinc {
    TypeResources type = TypeResources::Artifact;
    int idItem = 0;
    int idOnInventory = 0;
    int fragment = 0;
    int level = 1;
    static constexpr bool IsCanStack = false;
    int64_t Value() const { return fragment; }
    bool Add(int64_t) { return false; }
    bool Sub(int64_t) { return false; }
    bool operator==(const ItemDistinc&) const = default;
};

// An artifact with the level it is shown at.
struct DataItemArtifact {
    int level = 1;
    ItemStack itemArtifact;
};

struct Inventory {
    std::vector<ItemResources> resources;
    std::vector<ItemStack> artifacts;
    std::vector<ItemStack> fragments;
    bool IsEmptyArtifact() const { return artifacts.empty(); }
    bool operator==(const Inventory&) const = default;
};

// A kind of holding and its id, without an amount.
struct ItemBase {
    TypeResources type = TypeResources::None;
    int id = -1;
    bool operator==(const ItemBase&) const = default;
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
