// A localisation table on any bytes: the sheet is written where the game looks for it and read
// by the localisation context as the game reads it; every key gives its text or a placeholder.
#include "platform/localization.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/csv.h"
#include "platform/log.h"

namespace {
namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("ringhold_fuzz_l10n_" + std::to_string(getpid()));
        fs::create_directories(f / "Localization" / "en");
        return f;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(Folder() / "Localization" / "en" / "fuzz.csv", std::ios::binary | std::ios::trunc)
        << text;
    engine::Localization& l10n = engine::Localization::Current();
    l10n.SetDataFolder(Folder().string());
    l10n.SetLocalCultureInfo("en");
    l10n.ClearData();
    (void)l10n.Get("fuzz", "key");
    // Every key of the sheet as the game would ask for it.
    for (const engine::CsvRow& row : engine::ParseCsv(text)) (void)l10n.Get("fuzz", row.front());
    return 0;
}
