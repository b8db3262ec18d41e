// Borrowed scratch lists: one per borrower at a time, reused afterwards without a new block.
#include "platform/scratch.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Scratch, NestedBorrowersGetListsOfTheirOwnAndTheStorageComesBackEmpty) {
    const int* storage = nullptr;
    {
        Scratch<int> outer;
        outer->assign(100, 7);
        {
            Scratch<int> inner;
            EXPECT_TRUE(inner->empty());
            inner->push_back(1);
            EXPECT_NE(inner->data(), outer->data());
        }
        EXPECT_EQ(outer->size(), 100u) << "the inner borrower wrote into a list of its own";
        storage = outer->data();
    }
    // The last list handed back is the next one lent: emptied, with its room kept.
    Scratch<int> again;
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 100u);
    again->push_back(3);
    EXPECT_EQ(again->data(), storage);
}

}  // namespace
}  // namespace engine
