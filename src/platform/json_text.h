#pragma once
// The one way JSON text becomes a value: data files, the profile, localisation tables and any
// text from outside go through ParseJson. It refuses text that is too large or nested too deep
// before the value is built, so no later walk over the value (copy, compare, describe, build)
// can run out of stack.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

struct JsonLimits {
    // The shipped files are far below both: the largest is under 100 KB and 14 levels deep.
    static constexpr size_t kDefaultMaxBytes = size_t(16) << 20;
    static constexpr int kDefaultMaxDepth = 100;
    size_t maxBytes = kDefaultMaxBytes;
    int maxDepth = kDefaultMaxDepth;  // arrays and objects inside each other
};

// The value of `text`, or nullopt with the reason in `error` ("not valid JSON: ...", "nested
// deeper than 100 levels (line 1, column 101)", "larger than ..."); the caller names the source.
std::optional<Json> ParseJson(std::string_view text, std::string& error, JsonLimits limits = {});

// The value of the JSON file at `path`, through ParseJson; a file larger than the size limit is
// not read. nullopt with the reason in `error` ("no such file", "larger than ...", or the
// reader's own); the caller names the file.
std::optional<Json> ReadJsonFile(const std::string& path, std::string& error,
                                 JsonLimits limits = {});

}  // namespace engine
