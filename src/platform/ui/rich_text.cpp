/*
 * Turns text with b, i, color and size tags into runs of uniformly styled text. ParseRichText
 * walks the input once, asking ReadTag about every '<'; an accepted opening tag pushes a copy of
 * the current style with one change, and a matching closing tag pops it. Characters gather in a
 * buffer that is flushed as a run before the style changes. Whatever is not accepted as a tag
 * stays in the output as plain text. StripRichText reuses the same parser and keeps only the text.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace engine {
namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind = TagKind::Bold;
    bool closing = false;
    Color color;        // Color
    int size = 0;       // Size
    size_t length = 0;  // characters of the tag, brackets included
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The tag starting at text[at] ('<'), when it is one this parser knows.
std::optional<Tag> ReadTag(std::string_view text, size_t at) {
    size_t end = text.find('>', at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(at + 1, end - at - 1);
    Tag tag;
    tag.kind = TagKind::Bold;
    // Counts both brackets: "<b>" at 0 has its end at 2, giving 3, which is how far the parser
    // then skips.
    tag.length = end - at + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string name = Lower(body.substr(0, body.find('=')));
    std::string_view value = body.find('=') == std::string_view::npos
                                 ? std::string_view{}
                                 : body.substr(body.find('=') + 1);
    if (name == "b" || name == "i") {
        if (!value.empty()) return std::nullopt;
        tag.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
        return tag;
    }
    if (name == "color") {
        tag.kind = TagKind::Color;
        if (tag.closing) return value.empty() ? std::optional<Tag>(tag) : std::nullopt;
        std::string hex(value);
        // Quotes around the colour are optional, but are removed only as a pair.
        if (hex.size() >= 2 && hex.front() == '"' && hex.back() == '"')
            hex = hex.substr(1, hex.size() - 2);
        if (!Color::FromHex(hex.c_str(), tag.color)) return std::nullopt;
        return tag;
    }
    if (name == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing) return value.empty() ? std::optional<Tag>(tag) : std::nullopt;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), tag.size);
        // The whole value must be a positive number: "12px" stops early, "0" is not positive, and
        // an empty or overflowing value sets ec. Each leaves the tag as visible text.
        if (ec != std::errc() || p != value.data() + value.size() || tag.size <= 0)
            return std::nullopt;
        return tag;
    }
    return std::nullopt;
}

struct Style {
    Color color;
    int size;
    bool bold = false;
    bool italic = false;
    TagKind opened = TagKind::Bold;  // the tag that made this style (for matching closings)
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, int baseSize) {
    // The bottom entry is the base style and is never popped. Its opened field defaults to Bold,
    // so the size check below is what keeps a stray "</b>" from removing it.
    std::vector<Style> stack{{baseColor, baseSize}};
    std::vector<TextRun> runs;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        const Style& s = stack.back();
        // Joins neighbours of equal style, so "a<b></b>c" gives one run "ac" rather than two.
        if (!runs.empty() && runs.back().color == s.color && runs.back().fontSize == s.size &&
            runs.back().bold == s.bold && runs.back().italic == s.italic) {
            runs.back().text += current;
        } else {
            runs.push_back({current, s.color, s.size, s.bold, s.italic});
        }
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        std::optional<Tag> tag = text[i] == '<' ? ReadTag(text, i) : std::nullopt;
        // A closing tag must close the innermost open tag of its kind; otherwise it is text.
        if (tag && tag->closing && (stack.size() < 2 || stack.back().opened != tag->kind))
            tag.reset();
        if (!tag) {
            // Takes just one byte, so a rejected '<' does not hide a real tag after it: "a < b
            // <b>x" still makes x bold.
            current += text[i++];
            continue;
        }
        // Must come before the stack changes, because flush styles the gathered text from the top
        // entry.
        flush();
        if (tag->closing) {
            stack.pop_back();
        } else {
            Style s = stack.back();
            s.opened = tag->kind;
            if (tag->kind == TagKind::Bold) s.bold = true;
            if (tag->kind == TagKind::Italic) s.italic = true;
            if (tag->kind == TagKind::Color) s.color = tag->color;
            if (tag->kind == TagKind::Size) s.size = tag->size;
            stack.push_back(s);
        }
        i += tag->length;
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // Colour and size are mere fillers here, as only run.text is read.
    for (const TextRun& run : ParseRichText(text, Color::White(), 1)) out += run.text;
    return out;
}

}  // namespace engine
