/*
 * Hands out fixed texts as views of string literals, valid for the whole run.
 */
#include "app/build_info.h"

namespace game {
std::string_view GameTitle() {
    return "Ringhold";
}
std::string_view GameVersion() {
    return "0.1.0";
}
}  // namespace game
