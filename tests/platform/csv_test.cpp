/*
 * Checks CSV reading in two forms: a parser that turns whole text into rows of cells, quotes and
 * line breaks included, and a line-based reader that returns rows keyed by header name. The
 * parser's rows feed the header and row-counting checks, and the line-based reader's rows feed the
 * grouping helpers. Functions that can refuse their input take an error string and return a result
 * that tests false. Inputs are literal text, so each test stands alone.
 */
#include "platform/csv.h"

#include <gtest/gtest.h>

#include "platform/csv_lines.h"
#include "platform/log.h"

using namespace engine;

namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ParseCase {
    const char* name;
    std::string text;
    CsvRows rows;
};

class ParseCsvTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCsvTest, GivesTheRowsAndCells) {
    EXPECT_EQ(ParseCsv(GetParam().text), GetParam().rows);
}

// A separator ends a cell even when it is empty, but an empty cell at the end of a line is
// dropped: "a,,b" gives three cells, "a,b," gives two and "," gives a single empty one. A line
// with nothing on it gives no row. A closing quote also ends its cell, so "a" followed directly by
// b makes two cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCsvTest,
    ::testing::Values(
        ParseCase{"EmptyMiddleCellKept", "a,,b", {{"a", "", "b"}}},
        ParseCase{"TrailingEmptyCellDropped", "a,b,\nc", {{"a", "b"}, {"c"}}},
        ParseCase{"CrLfAndBlankLinesLikeLf", "a,b\r\n\r\n\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        ParseCase{"LfAndBlankLines", "a,b\n\n\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        ParseCase{"QuotedSeparatorAndDoubledQuote", "\"x,\"\"y\"\"\",z", {{"x,\"y\"", "z"}}},
        ParseCase{"EscapedQuote", "\"say \\\"hi\\\"\"", {{"say \"hi\""}}},
        ParseCase{"BackslashNInsideQuotesIsLineFeed", "\"a\\nb\",c", {{"a\nb", "c"}}},
        ParseCase{"BackslashNOutsideQuotesStays", "a\\nb,c", {{"a\\nb", "c"}}},
        ParseCase{"RealLineBreakInsideQuotes", "\"one\ntwo\",x\ny", {{"one\ntwo", "x"}, {"y"}}},
        ParseCase{"QuoteOpensMidCell", "ab\"c,d\"", {{"abc,d"}}},
        ParseCase{"TextAfterClosingQuoteIsANewCell", "\"a\"b,c", {{"a", "b", "c"}}},
        ParseCase{"EmptyQuotedCellKept", "\"\",x", {{"", "x"}}},
        ParseCase{"UnclosedQuoteRunsToTheEnd", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
        ParseCase{"NothingAtAll", "", {}}, ParseCase{"OnlyLineBreaks", "\r\n\n\r", {}},
        ParseCase{"LoneSeparator", ",", {{""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// With ';' as separator the comma is ordinary text, and quotes now protect the semicolon.
TEST(ParseCsv, OtherSeparator) {
    EXPECT_EQ(ParseCsv("a;b,c;\"d;e\"", ';'), (CsvRows{{"a", "b,c", "d;e"}}));
}

// Underscores vanish and the letter after them is raised, unless nothing has been written yet:
// "_id" stays "id". A run counts as one, and a name of underscores alone leaves an empty string.
TEST(CsvHeader, SnakeCaseBecomesCamelCase) {
    EXPECT_EQ(ConvertSnakeCaseToCamelCase("unit_id"), "unitId");
    EXPECT_EQ(ConvertSnakeCaseToCamelCase("max_hp_lv2"), "maxHpLv2");
    EXPECT_EQ(ConvertSnakeCaseToCamelCase("_id"), "id");
    EXPECT_EQ(ConvertSnakeCaseToCamelCase("a__b"), "aB");
    EXPECT_EQ(ConvertSnakeCaseToCamelCase("name"), "name");
    EXPECT_EQ(ConvertSnakeCaseToCamelCase("___"), "");
}

// The mapped value is the zero-based column, so level_hp becomes levelHp at 2.
TEST(CsvHeader, MapsFieldNamesToColumns) {
    std::string error;
    auto header = ReadCsvHeader(ParseCsv("id,unit_name,level_hp\n1,a,2"), error);
    ASSERT_TRUE(header) << error;
    EXPECT_EQ(*header, (CsvHeader{{"id", 0}, {"unitName", 1}, {"levelHp", 2}}));
}

TEST(CsvHeader, BadHeadersAreErrors) {
    struct Case {
        std::string text, error;
    };
    // Keys that differ only in case after conversion clash: unit_id becomes unitId, which collides
    // with unitid. Cells are numbered from 1 in messages, unlike the column indices. Text of line
    // breaks alone parses to no rows and so fails like empty text.
    for (const Case& c : std::vector<Case>{
             {"Unit_Id,x\n1,2", "Key is not valid: Unit_Id"},
             {"unit_id,unitid\n1,2", "Key is duplicate: unitid"},
             {"id,___\n1,2", "Key is not valid: ___ (it names no field)"},
             {"id,,name\n1,2,3", "header cell 2 is empty"},
             {"", "the sheet has no rows"},
             {"\n\r\n", "the sheet has no rows"},
         }) {
        std::string error;
        EXPECT_FALSE(ReadCsvHeader(ParseCsv(c.text), error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Row 0 is the header, 1 is Archer, 2 continues Archer, 3 has only empty cells and 4 is Mage. From
// row 1, column 2 is filled in rows 1 and 2, row 3 is skipped, and the id in row 4 ends the
// search. Asked about the id column itself, the search runs on and gives 1 and 4. A start past the
// last row gives an empty list.
TEST(CountNumberElement, StopsAtTheNextParentRow) {
    CsvRows rows =
        ParseCsv("id,name,level_hp,level_cost\n1,Archer,100,10\n,,150,20\n,,,\n2,Mage,80,15\n");
    EXPECT_EQ(CountNumberElement(1, 0, 0, rows), (std::vector<size_t>{1, 4}));
    EXPECT_EQ(CountNumberElement(1, 2, 0, rows), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(CountNumberElement(4, 2, 0, rows), (std::vector<size_t>{4}));
    EXPECT_TRUE(CountNumberElement(9, 2, 0, rows).empty());
}

// ---- the line-based reader ----

TEST(CSVReader, RowsKeyedByHeaderWithQuotesTrimmedAndBarsAsCommas) {
    // The line holding only a comma and the blank line give no row, which leaves two.
    auto rows = CSVReader::Read("Name , Text\n\"Cannon\",1|2|3\n,\n\nMortar,x\n", true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CsvLineRow{{"name", "Cannon"}, {"text", "1,2,3"}}));
    EXPECT_EQ(rows[1], (CsvLineRow{{"name", "Mortar"}, {"text", "x"}}));
}

TEST(CSVReader, LineEndsOfEveryKind) {
    // Both "\r\n" and "\n\r" count as one line end, so no empty line appears between b and c.
    EXPECT_EQ(CSVReader::SplitLines("a\r\nb\n\rc\nd\re"),
              (std::vector<std::string_view>{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(CSVReader::Read("only a header").empty());
    EXPECT_TRUE(CSVReader::Read("").empty());
}

TEST(CSVReader, ShortLinesFillTheFirstColumnsOnly) {
    auto rows = CSVReader::ReadSpecialSplit("a;b;c\n1;2\n", false, ";");
    ASSERT_EQ(rows.size(), 1u);
    // The missing third cell leaves key c out of the row; it is not stored as an empty string.
    EXPECT_EQ(rows[0], (CsvLineRow{{"a", "1"}, {"b", "2"}}));
}

TEST(CSVReader, AssetKeysStayAsWritten) {
    auto rows = CSVReader::ReadAsset(" Key ,v\nx,1\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].count(" Key "), 1u);
}

TEST(CSVReader, ReadProGathersColumns) {
    // The second id column is ignored: the 9 in the last line does not reach the list, which keeps
    // one value per line.
    auto columns = CSVReader::ReadPro("id,name,id\n1,\"a\"\n2,b,9\n");
    EXPECT_EQ(columns["id"], (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(columns["name"], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(columns.size(), 2u);
}

// A row with an empty tag joins the group above it, so A takes two rows and B starts a new group.
TEST(CSVHelper, GroupsByTag) {
    auto rows = CSVReader::Read("tag,v\nA,1\n,2\nB,3\n");
    auto groups = CSVHelper::GetListGroupCSV(rows, "tag");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(groups[1][0].at("v"), "3");
}

TEST(CSVHelper, NoTagGivesOneGroupWithAWarning) {
    // The capture has to exist before the grouping call whose warning it counts.
    LogCapture log;
    auto rows = CSVReader::Read("tag,v\n,1\n,2\n");
    auto groups = CSVHelper::GetListGroupCSV(rows, "tag");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Load Group csv count = 0"), 1);
}

TEST(CSVHelper, IntegerTags) {
    std::string error;
    // Tags are compared as numbers, so rows a, b and c share the first group. Unlike the text
    // version above, rows without a single tag are an error here.
    auto groups =
        CSVHelper::getListGroupCSV(CSVReader::Read("w,v\n1,a\n,b\n01,c\n2,d\n"), "w", error);
    ASSERT_TRUE(groups) << error;
    ASSERT_EQ(groups->size(), 2u);  // 01 is the same tag as 1
    EXPECT_EQ((*groups)[0].size(), 3u);

    EXPECT_FALSE(CSVHelper::getListGroupCSV(CSVReader::Read("w,v\n,a\n"), "w", error));
    EXPECT_EQ(error, "result must not null");
    EXPECT_FALSE(CSVHelper::getListGroupCSV(CSVReader::Read("w,v\nx,a\n"), "w", error));
    EXPECT_EQ(error, "group tag is not an integer: x");
}

// The id is the piece after the first underscore, so wave_3_hard gives 3. 99999999999 is beyond a
// 32-bit integer and is refused.
TEST(CSVHelper, IdFromFileName) {
    std::string error;
    EXPECT_EQ(CSVHelper::GetIdFromFileName("wave_12", error), 12);
    EXPECT_EQ(CSVHelper::GetIdFromFileName("wave_3_hard", error), 3);
    EXPECT_FALSE(CSVHelper::GetIdFromFileName("wave12", error));
    EXPECT_NE(error.find("wave12"), std::string::npos);
    EXPECT_FALSE(CSVHelper::GetIdFromFileName("wave_x", error));
    EXPECT_NE(error.find("wave_x"), std::string::npos);
    EXPECT_FALSE(CSVHelper::GetIdFromFileName("wave_99999999999", error));
}

}  // namespace
