// The server time's Date header on any bytes: parsing never faults, and a date it accepts is a
// valid calendar date-time.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log.h"
#include "profile/time_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<game::TimeInGame> t = game::TimeManager::ParseDateHeader(text);
    if (!t) return 0;
    if (!t->IsValid()) __builtin_trap();
    return 0;
}
