#pragma once
// Reading a whole text file with a size limit: a file larger than the limit is not read at all,
// so a huge file from outside costs nothing.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The text of the regular file `file` of at most `maxBytes`; nullopt when there is none or it
// cannot be read. A larger file sets `tooLarge` and is not read.
std::optional<std::string> ReadTextFile(const std::string& file, size_t maxBytes, bool& tooLarge);

}  // namespace engine
