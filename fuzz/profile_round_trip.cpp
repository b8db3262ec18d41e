// The profile on any stored text: reading never faults, and whatever was read is saved and
// loads back equal, with nothing to report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/prefs.h"
#include "profile/data_create_player.h"
#include "profile/utility_game.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Preferences prefs;  // in memory
    prefs.SetString(game::UtilityGame::kProfileKey, text);
    game::DataCreatePlayer loaded = game::UtilityGame::LoadDataCreatePlayer(prefs);

    game::UtilityGame::SaveUserData(prefs, loaded);
    const std::string saved = prefs.GetString(game::UtilityGame::kProfileKey);
    game::DataCreatePlayer again;
    game::ProfileRead read = again.ReadJson(saved);
    if (!read.readable || !read.problems.empty()) __builtin_trap();
    if (again.ToJson() != saved) __builtin_trap();
    if (again.unitTowerOnGamePlay != loaded.unitTowerOnGamePlay ||
        again.unitTowerOnUI != loaded.unitTowerOnUI ||
        !(again.inventoryNew == loaded.inventoryNew) ||
        again.createdTimestamp != loaded.createdTimestamp)
        __builtin_trap();
    return 0;
}
