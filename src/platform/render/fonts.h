#pragma once
// FontLibrary: finds and opens the TrueType fonts text is drawn with. The Latin/Cyrillic font
// is required; CJK and Thai fonts are used when installed (scripts/setup installs them). The
// script of a text picks the font; for CJK text the current language picks among the faces
// (Japanese, Korean, Simplified or Traditional Chinese forms) when several are installed.
// Anything missing gives one warning and text still draws: a character no font has is drawn
// as "?" (never as an empty box), and with no font at all the built-in bitmap font is used.
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Script { Latin, Cjk, Thai };

struct FontOptions {
    // Candidate files for each script, first found wins.
    std::vector<std::string> latin = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    std::vector<std::string> cjk = {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf",
        "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    };
    // CJK faces tried first for a culture, before the common list above.
    std::map<std::string, std::vector<std::string>, std::less<>> cjkByCulture = {
        {"ja", {"/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf"}},
        {"ko", {"/usr/share/fonts/opentype/noto/NotoSansCJKkr-Regular.otf"}},
        {"zh-CN", {"/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf"}},
        {"zh-TW", {"/usr/share/fonts/opentype/noto/NotoSansCJKtc-Regular.otf"}},
    };
    std::vector<std::string> thai = {
        "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
        "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
        "/usr/share/fonts/opentype/tlwg/Garuda.otf",
        "/usr/share/fonts/truetype/tlwg/Loma.ttf",
        "/usr/share/fonts/opentype/tlwg/Loma.otf",
    };
};

class FontLibrary {
public:
    explicit FontLibrary(FontOptions options = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font to draw this text with at this pixel size in the current language; nullptr
    // means the bitmap font.
    TTF_Font* FontFor(std::string_view text, int pixelSize);
    // The text as the font can draw it: characters it has no glyph for become "?" (one
    // warning per character).
    std::string Drawable(TTF_Font* font, std::string_view text);
    // The script a text needs: the first CJK or Thai character decides, otherwise Latin.
    static Script ScriptOf(std::string_view text);
    // Pixel size of one bitmap-font cell (5 x 7 dots plus spacing) for a text size.
    static int BitmapScale(float size);

private:
    struct Face {
        std::vector<std::string> candidates;
        std::string path;  // the file found, empty when none
        bool searched = false;
        std::map<int, TTF_Font*> sizes;
    };
    Face* Resolve(Script script, std::string_view culture);
    TTF_Font* Open(Face& face, int pixelSize);

    FontOptions options_;
    std::map<std::string, Face, std::less<>> faces_;  // by script and, for CJK, culture
    std::map<uint32_t, bool> warnedGlyphs_;
    bool ttfReady_ = false;  // TTF_Init succeeded
};

// Decodes the UTF-8 character at `i` and advances past it; invalid bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);
// The 5 columns (bit 0 at the top, 7 rows) of the bitmap glyph for a character.
const uint8_t* BitmapGlyph(uint32_t codepoint);

}  // namespace engine
