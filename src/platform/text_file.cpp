#include "platform/text_file.h"

#include <filesystem>
#include <fstream>

namespace engine {

std::optional<std::string> ReadTextFile(const std::string& file, size_t maxBytes, bool& tooLarge) {
    namespace fs = std::filesystem;
    std::error_code ec;
    tooLarge = false;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    if (auto size = fs::file_size(file, ec); !ec && size > maxBytes) {
        tooLarge = true;
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // In blocks rather than a character at a time; a file that grows past the limit while it
    // is read is still refused.
    std::string text;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, size_t(in.gcount()));
        if (text.size() > maxBytes) {
            tooLarge = true;
            return std::nullopt;
        }
    }
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace engine
