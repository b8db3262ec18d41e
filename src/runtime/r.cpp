/*
 * Looks texts up in the current localization; the item and unit helpers build a key from a suffix
 * and fall back to the written text when there is no key.
 */
#include "runtime/r.h"

#include "platform/localization.h"

namespace game {

std::string R::Text(std::string_view key, std::string_view category) {
    return engine::Localization::Current().Text(key, category);
}

std::string R::Format(std::string_view key, std::string_view value, std::string_view category) {
    std::string text = Text(key, category);
    // Only the first placeholder is replaced, and a text without one is returned unchanged: "Spawn
    // ({0}s)" with "5" gives "Spawn (5s)".
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

std::string R::ItemName(std::string_view category, std::string_view textKey,
                        std::string_view written) {
    if (textKey.empty()) return std::string(written);
    // A key "x" is looked up as "x_name".
    return Text(std::string(textKey) + "_name", category);
}

std::string R::ItemDesp(std::string_view category, std::string_view textKey,
                        std::string_view written) {
    if (textKey.empty()) return std::string(written);
    return Text(std::string(textKey) + "_desp", category);
}

std::string R::units::Name(std::string_view textKey, std::string_view written) {
    return ItemName("units", textKey, written);
}

std::string R::units::Desp(std::string_view textKey, std::string_view written) {
    return ItemDesp("units", textKey, written);
}

}  // namespace game
