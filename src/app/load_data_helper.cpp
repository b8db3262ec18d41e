/*
 * Reads whole files and creates folders; file system failures come back as a return value with a
 * logged warning.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/load_resources_controller.h"
#include "platform/log.h"

namespace game {

std::optional<std::string> LoadDataHelper::ReadDataText(const std::string& pathFile) {
    // Binary mode keeps the bytes as stored, with no line-end translation.
    std::ifstream in(pathFile, std::ios::binary);
    if (!in) {
        engine::log::Warningf("Cannot read the file {}", pathFile);
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives an empty string, not nullopt.
    text << in.rdbuf();
    return text.str();
}

bool LoadDataHelper::CreateDirectory(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        engine::log::Warningf("Cannot create the folder {}: {}", path, ec.message());
        return false;
    }
    return true;
}

}  // namespace game
