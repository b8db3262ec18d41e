// The resource views over the profile's own lists: currencies clamp at 0 in 64 bits, stacks keep
// their limit and their 32-bit field, failures say so; and the item text.
#include "profile/user_resource.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "profile/data_create_player.h"

namespace game {
namespace {

struct Currencies : ::testing::Test {
    Currencies() {
        view.type = TypeResources::Resources;
        view.SetValue(&profile.inventoryNew.resources);
        view.eventChangeValue = [this](int id, int64_t v) { events.emplace_back(id, v); };
    }
    DataCreatePlayer profile;
    UserResourceItem view;
    std::vector<std::pair<int, int64_t>> events;
};

TEST_F(Currencies, AddAndSubtractChangeTheProfileAndTellTheChange) {
    EXPECT_TRUE(view.AddValue(0, 50));
    ASSERT_EQ(profile.inventoryNew.resources.size(), 1u);
    EXPECT_EQ(profile.inventoryNew.resources[0], (ItemResources{TypeResources::Resources, 0, 50}));
    EXPECT_TRUE(view.SubValue(0, 80));
    EXPECT_EQ(view.GetValue(0), 0);
    EXPECT_EQ(events, (std::vector<std::pair<int, int64_t>>{{0, 50}, {0, -80}}));
    // No gem entry: nothing to subtract from, no event, and the caller is told.
    EXPECT_FALSE(view.SubValue(1, 5));
    EXPECT_EQ(events.size(), 2u);
    view.AddValue(0, 20000001);
    view.SubValue(0, 1);
    EXPECT_EQ(view.GetValue(0), 20000000);
}

TEST_F(Currencies, AmountsStayWithin64BitsAndAtOrAbove0) {
    const int64_t max = std::numeric_limits<int64_t>::max();
    view.AddValue(0, max - 5);
    view.AddValue(0, 100);
    EXPECT_EQ(view.GetValue(0), max);
    view.SubValue(0, std::numeric_limits<int64_t>::min());  // the negation does not overflow
    EXPECT_EQ(view.GetValue(0), max);
    view.SubValue(0, max);
    view.AddValue(0, -7);
    EXPECT_EQ(view.GetValue(0), 0);
    EXPECT_TRUE(view.AddOrOverrideValue(2, 30));  // a new id
    EXPECT_FALSE(view.AddOrOverrideValue(2, 12));
    EXPECT_EQ(view.GetValue(2), 12);
    // The view holds the list, not its elements: a list that grew is still seen whole.
    for (int id = 10; id < 40; ++id) view.AddValue(id, id);
    EXPECT_EQ(view.GetValue(39), 39);
    EXPECT_EQ(view.GetItemById(2)->value, 12);
}

TEST(Stacks, LimitAndTheThirtyTwoBitField) {
    std::vector<ItemStack> fragments = {{TypeResources::Artifact, 4, 0, 5, 1}};
    UserResourceCollectionItem<ItemStack> view;
    view.type = TypeResources::Fragment;
    ASSERT_TRUE(view.SetValue(&fragments));
    EXPECT_EQ(fragments[0].type, TypeResources::Fragment);  // stamped with the view's kind
    view.limitStackCount = 6;
    EXPECT_TRUE(view.AddValue(4, 3));
    EXPECT_EQ(view.GetValue(4), 6);
    EXPECT_TRUE(view.AddValue(9, 9));  // a new stack is not limited
    EXPECT_EQ(view.GetValue(9), 9);
    view.limitStackCount = std::numeric_limits<int>::max();
    // A 64-bit grant into the 32-bit count is added in 64 bits and kept within the field.
    EXPECT_TRUE(view.AddValue(9, int64_t(1) << 40));
    EXPECT_EQ(view.GetValue(9), std::numeric_limits<int>::max());
    EXPECT_TRUE(view.SubValue(4, 10));
    EXPECT_EQ(view.GetValue(4), -4);  // a stack is not clamped
    EXPECT_FALSE(view.SubValue(77, 1));
    EXPECT_FALSE(view.SetValue(nullptr));
}

TEST(Stacks, SingleItemsCannotBeCountedAndSayWhy) {
    std::vector<ItemDistinc> items = {{TypeResources::Artifact, 3, 0, 1, 1}};
    UserResourceCollectionItem<ItemDistinc> view;
    view.type = TypeResources::Artifact;
    view.SetValue(&items);
    engine::LogCapture log;
    EXPECT_FALSE(view.AddValue(3, 1));
    EXPECT_FALSE(view.SubValue(3, 1));
    EXPECT_EQ(items[0].fragment, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    UserResourceInventory<ItemStack> plain;
    EXPECT_FALSE(plain.AddValue(1, 1));
}

TEST(ItemText, KindsAndIdsByNameOrKnownNumber) {
    struct Case {
        const char* text;
        std::optional<Item> item;
    };
    const Case cases[] = {
        {"Resources:Gold:100", Item{TypeResources::Resources, 0, 100}},
        {"Resources:Gem:abc", Item{TypeResources::Resources, 1, 0}},
        {"Resources:7:10", Item{TypeResources::Resources, 7, 10}},
        {"Artifact:5:1", Item{TypeResources::Artifact, 5, 1}},
        {"3:2:4", Item{TypeResources::Fragment, 2, 4}},
        {"7:2:4", std::nullopt},  // no kind has the number 7
        {"-1:2:4", std::nullopt},
        {"resources:Gold:1", std::nullopt},
        {"Artifact:Gold:1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Item::Parse(c.text), c.item) << c.text;
}

// Counters added to the profile are written only once they count something, so a profile that
// never used them keeps its exact text; a negative stored count reads as 0.
TEST(ProfileCounters, StoredOnlyOnceTheyHappened) {
    struct Case {
        const char* key;
        int DataCreatePlayer::*field;
    };
    for (const Case& c : {Case{"towersBought", &DataCreatePlayer::towersBought},
                          Case{"battlesWon", &DataCreatePlayer::battlesWon}}) {
        SCOPED_TRACE(c.key);
        DataCreatePlayer p;
        EXPECT_EQ(p.ToJson().find(c.key), std::string::npos);
        p.*c.field = 12;
        DataCreatePlayer q;
        ASSERT_TRUE(q.FromJson(p.ToJson()));
        EXPECT_EQ(q.*c.field, 12);
        ASSERT_TRUE(q.FromJson(std::string("{\"") + c.key + "\":-3}"));
        EXPECT_EQ(q.*c.field, 0);
    }
}

}  // namespace
}  // namespace game
