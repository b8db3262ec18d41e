// The one JSON reader: its nesting and size limits, and short descriptions of any value.
#include "platform/json_text.h"

#include <gtest/gtest.h>

#include "platform/json_fields.h"

using engine::Json;
using engine::JsonLimits;
using engine::ParseJson;

namespace {

std::string Nested(int depth, const std::string& inner = "") {
    return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

}  // namespace

TEST(ParseJson, RefusesNestingPastTheLimitWhereItHappens) {
    struct Case {
        std::string text;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {Nested(100), true, ""},
        {Nested(101), false, "nested deeper than 100 levels (line 1, column 101)"},
        {Nested(100000), false, "nested deeper than 100 levels (line 1, column 101)"},
        {"{\"a\":\n" + Nested(100, "{}") + "}", false,
         "nested deeper than 100 levels (line 2, column 100)"},
        // Brackets inside texts, with escaped quotes, are no nesting.
        {"[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]", true, ""},
        // Unclosed deep text is refused before the parser sees it.
        {std::string(5000, '['), false, "nested deeper than 100 levels"},
        {"[1, 2", false, "not valid JSON: parse error at line 1, column 6"},
        {"[1e400]", false, "not valid JSON: number overflow"},
        {"", false, "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string error;
        std::optional<Json> j = ParseJson(c.text, error);
        EXPECT_EQ(j.has_value(), c.ok) << error;
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

TEST(ParseJson, RefusesTextPastTheSizeLimit) {
    JsonLimits small;
    small.maxBytes = 10;
    std::string error;
    EXPECT_TRUE(ParseJson("[1,2,3,4]", error, small));
    EXPECT_FALSE(ParseJson("[1,2,3,4,5]", error, small));
    EXPECT_EQ(error, "larger than 10 bytes (11 bytes)");
    EXPECT_EQ(JsonLimits{}.maxBytes, size_t(16) << 20);
}

TEST(DescribeJson, ShowsSmallValuesWholeAndCutsLargeOnesWithoutWritingThemOut) {
    EXPECT_EQ(engine::DescribeJson(Json::parse(R"({"a":[1,2.5,"x"],"b":null})")),
              R"({"a":[1,2.5,"x"],"b":null})");
    EXPECT_EQ(engine::DescribeJson(Json("forty")), "\"forty\"");

    Json wide = Json::array();
    for (int i = 0; i < 1000000; ++i) wide.push_back(i);
    EXPECT_EQ(engine::DescribeJson(wide), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,1...");

    // Built in code, so no parser limit applies: describing it must still not walk it all.
    Json deep = Json::array();
    Json* innermost = &deep;
    for (int i = 0; i < 100000; ++i) {
        innermost->push_back(Json::array());
        innermost = &innermost->back();
    }
    EXPECT_EQ(engine::DescribeJson(deep), std::string(37, '[') + "...");

    std::string longText(1 << 20, 'y');
    EXPECT_EQ(engine::DescribeJson(Json(longText)), "\"" + std::string(36, 'y') + "...");
    // A cut through a multi-byte character gives no invalid text.
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
    EXPECT_EQ(engine::DescribeJson(Json(accents)).size(), 40u);
}
