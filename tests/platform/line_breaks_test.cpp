// Where interface text may break into lines besides its spaces: between Chinese and Japanese
// characters but not before closing punctuation or small kana, before a Thai leading vowel, and
// when nothing else helps between character clusters, never inside one.
#include "platform/ui/line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::text::BreakUnits;
using engine::text::Clusters;
using Pieces = std::vector<std::string>;

Pieces Strings(const std::vector<std::string_view>& views) {
    return Pieces(views.begin(), views.end());
}

TEST(LineBreaks, PlacesEachScriptMayBreakAt) {
    struct Case {
        const char* name;
        std::string word;
        Pieces units;
    } cases[] = {
        {"latin stays whole", "Продать", {"Продать"}},
        // The long-vowel mark and the small tsu never begin a line.
        {"between kana", "ターゲット", {"ター", "ゲッ", "ト"}},
        {"between ideographs", "金币", {"金", "币"}},
        {"not before closing punctuation",
         "倒せば勝利です。",
         {"倒", "せ", "ば", "勝", "利", "で", "す。"}},
        {"not after an opening bracket", "「戦闘」", {"「戦", "闘」"}},
        {"digits then an ideograph", "10个", {"10", "个"}},
        {"thai before leading vowels", "ชนะแต่ละครั้ง", {"ชนะ", "แต่ละครั้ง"}},
        {"empty", "", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Strings(BreakUnits(c.word)), c.units) << c.name;
    }
}

TEST(LineBreaks, ClustersKeepMarksWithTheirCharacter) {
    // น + ั (mark above), ก, ว + ิ (mark above) + ่ (tone), ง: four clusters, none split.
    EXPECT_EQ(Strings(Clusters("นักวิ่ง")), (Pieces{"นั", "ก", "วิ่", "ง"}));
    // A Latin letter with a combining accent (e + U+0301), and a precomposed one.
    EXPECT_EQ(Strings(Clusters("e\xCC\x81t\xC3\xA9")), (Pieces{"e\xCC\x81", "t", "\xC3\xA9"}));
    // Broken UTF-8 is read byte by byte, never joined into a neighbour.
    EXPECT_EQ(Strings(Clusters("a\xE3\x81")), (Pieces{"a", "\xE3", "\x81"}));
}

}  // namespace
