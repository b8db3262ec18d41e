#include "platform/json_text.h"

#include <fmt/format.h>

#include "platform/text_file.h"

namespace engine {

namespace {

// The offset of the first bracket that opens level `maxDepth + 1`, or npos when the text stays
// within the limit. Brackets inside strings do not count; for text that is not JSON at all the
// answer does not matter, since the parser refuses it anyway.
size_t FirstTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) return i;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return std::string_view::npos;
}

// "line L, column C" of an offset, as the parser's own messages count them (from 1).
std::string Position(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

// The parser's message without its "[json.exception...] " prefix.
std::string ParseMessage(const std::exception& e) {
    std::string_view text = e.what();
    if (auto close = text.find("] "); text.starts_with("[json.exception") && close != text.npos)
        text.remove_prefix(close + 2);
    return std::string(text);
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string& error, JsonLimits limits) {
    if (text.size() > limits.maxBytes) {
        error = fmt::format("larger than {} bytes ({} bytes)", limits.maxBytes, text.size());
        return std::nullopt;
    }
    if (size_t at = FirstTooDeep(text, limits.maxDepth); at != std::string_view::npos) {
        error =
            fmt::format("nested deeper than {} levels ({})", limits.maxDepth, Position(text, at));
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        error = "not valid JSON: " + ParseMessage(e);
        return std::nullopt;
    }
}

std::optional<Json> ReadJsonFile(const std::string& path, std::string& error, JsonLimits limits) {
    bool tooLarge = false;
    std::optional<std::string> text = ReadTextFile(path, limits.maxBytes, tooLarge);
    if (!text) {
        error = tooLarge ? fmt::format("larger than {} bytes; not read", limits.maxBytes)
                         : std::string("no such file, or it cannot be read");
        return std::nullopt;
    }
    return ParseJson(*text, error, limits);
}

}  // namespace engine
