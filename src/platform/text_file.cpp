#include "platform/text_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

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
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace engine
