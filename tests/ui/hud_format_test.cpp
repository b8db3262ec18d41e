// Number and text formatting of the battle interface.
#include <gtest/gtest.h>

#include "ui/hud/ui_utility.h"

namespace game {
namespace {

// Only the last three digits are split off, so 1234567 reads "1234,567" with no second comma. The
// part after the comma keeps its zeros: 1001 gives "1,001".
TEST(HudFormat, IntToStringInsertsOneThousandsSeparator) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1001, "1,001"},
        {1010, "1,010"},
        {12045, "12,045"},
        {999999, "999,999"},
        {1234567, "1234,567"},
        {-5, "-5"},
    };
    for (const Case& c : cases) EXPECT_EQ(UI::IntToString(c.value), c.text) << c.value;
}

// 4.25 is exact in binary, so F1 meets a true tie and goes to the even digit, "4.2". A negative
// value that rounds to zero loses its minus sign.
TEST(HudFormat, ColoursHighlightsAndFixedDecimals) {
    EXPECT_EQ(UI::TextWColor1("x"), "<color=#ff9600ff>x</color>");
    EXPECT_EQ(UI::TextWColor4("x"), "<color=#ff3232ff>x</color>");
    EXPECT_EQ(UI::HighlightTextColor2("y"), "<B><I><color=#ffC864ff>y</color></I></B>");
    EXPECT_EQ(UI::F0(2.5f), "2");  // halves to even
    EXPECT_EQ(UI::F0(3.5f), "4");
    EXPECT_EQ(UI::F0(-0.2f), "0");
    EXPECT_EQ(UI::F1(4.25f), "4.2");
    EXPECT_EQ(UI::F1(0.04f), "0.0");
}

}  // namespace
}  // namespace game
