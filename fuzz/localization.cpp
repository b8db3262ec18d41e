// A localisation table on any bytes: the sheet is read by the localisation context exactly as
// the game reads a table file (from memory, so each input costs no file), and every key gives
// its text or a placeholder.
#include "platform/localization.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/csv.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Localization& l10n = engine::Localization::Current();
    l10n.ClearData();
    (void)l10n.SetTableText("fuzz", text, "fuzz.csv");
    (void)l10n.Get("fuzz", "key");
    (void)l10n.Text("key", "fuzz");
    // Every key of the sheet as the game would ask for it.
    for (const engine::CsvRow& row : engine::ParseCsv(text))
        if (!row.empty()) (void)l10n.Get("fuzz", row.front());
    return 0;
}
