/*
 * Decides whether a sprite or font name can be used and gives a fallback when it cannot. Names
 * that failed are kept in sets, so asking again does not repeat the warning.
 */
#include "platform/ui/ui_assets.h"

#include <filesystem>

#include "platform/log.h"
#include "platform/render/standard_sprites.h"
#include "platform/resources.h"

namespace engine {

bool UiAssets::HasSprite(std::string_view name) const {
    if (name.empty()) return false;
    if (sprites_.contains(name) || IsStandardSprite(name)) return true;
    return resources_.Exists("Sprites/" + std::string(name), ".png");
}

std::string UiAssets::ResolveSprite(std::string_view name, std::string_view user) {
    if (name.empty()) return {};
    if (HasSprite(name)) return std::string(name);
    // insert reports true only for a new name. The set silences the log but is not consulted by
    // HasSprite, so a sprite registered later is still found.
    if (missingSprites_.insert(std::string(name)).second)
        log::Warningf("UI: sprite \"{}\" used by \"{}\" was not found; drawing a plain rectangle",
                      name, user);
    return {};
}

std::string UiAssets::ResolveFont(std::string_view name, std::string_view user) {
    // Unlike sprites, a font once marked missing is not looked for again.
    if (!name.empty() && !missingFonts_.contains(name)) {
        std::string path = resources_.FilePath("Fonts/" + std::string(name), ".ttf");
        if (std::filesystem::exists(path)) return path;
        missingFonts_.insert(std::string(name));
        log::Warningf("UI: font \"{}\" used by \"{}\" was not found; using the default font", name,
                      user);
    }
    if (!defaultChecked_) {
        defaultChecked_ = true;
        if (!std::filesystem::exists(defaultFont_))
            log::Warningf("UI: the default font {} is missing; text cannot be drawn", defaultFont_);
    }
    return defaultFont_;
}

void UiAssets::ReportBrokenFont(std::string_view name, std::string_view reason) {
    // Shares the set with ResolveFont: adding the name here is what sends later lookups to the
    // default font.
    if (name.empty() || !missingFonts_.insert(std::string(name)).second) return;
    log::Warningf("UI: font \"{}\" could not be loaded ({}); using the default font", name, reason);
}

}  // namespace engine
