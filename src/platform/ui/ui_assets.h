#pragma once
// UiAssets: which sprites and fonts the interface may draw. A sprite is known when it is one of
// the standard shapes every renderer draws, when code registered it (drawn at start) or when
// data/Sprites/<name>.png exists; a font when data/Fonts/<name>.ttf exists. A missing one is
// reported once, with the element that asked, and the element falls back: a plain rectangle for a
// sprite, the default font for a font.
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Resources;

class UiAssets {
public:
    explicit UiAssets(Resources& resources) : resources_(resources) {}

    // ---- sprites ----
    void RegisterSprite(std::string name) { sprites_.insert(std::move(name)); }
    bool HasSprite(std::string_view name) const;
    // `name` when it can be drawn, "" (a plain rectangle) otherwise.
    std::string ResolveSprite(std::string_view name, std::string_view user);

    // ---- fonts ----
    // The font file to load for a font name; the default font for "" or a missing font.
    std::string ResolveFont(std::string_view name, std::string_view user);
    // Reports that a resolved font file could not be opened after all (e.g. a broken file),
    // once; later ResolveFont calls for that name give the default font.
    void ReportBrokenFont(std::string_view name, std::string_view reason);
    // The font used when none is given or one cannot be loaded.
    const std::string& defaultFontFile() const { return defaultFont_; }
    void SetDefaultFontFile(std::string path) { defaultFont_ = std::move(path); }

private:
    Resources& resources_;
    std::set<std::string, std::less<>> sprites_;         // registered by code
    std::set<std::string, std::less<>> missingSprites_;  // already warned about
    std::set<std::string, std::less<>> missingFonts_;    // already warned about
    std::string defaultFont_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    bool defaultChecked_ = false;  // the default font's presence was checked
};

}  // namespace engine
