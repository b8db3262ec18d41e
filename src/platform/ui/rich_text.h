#pragma once
// Rich text: the tag subset labels understand, parsed into runs of equal style.
//   <b>..</b>  <i>..</i>  <color=#RRGGBB[AA]>..</color>  <size=N>..</size>
// Tag names are case-insensitive. Anything else that looks like a tag (an unknown name, a bad
// colour, a closing tag with nothing open) is kept as literal text, so a player's name with
// angle brackets shows as typed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    int fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs starting from the base style. Line breaks stay inside the runs.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, int baseSize);
// The text without any recognised tags.
std::string StripRichText(std::string_view text);

}  // namespace engine
