#pragma once
// FontLibrary: finds and opens the TrueType fonts text is drawn with. The Latin/Cyrillic font
// is required; CJK and Thai fonts are used when installed. Anything missing gives one warning
// and text still draws: CJK or Thai text with the Latin font, and with no font at all, the
// built-in bitmap font (ASCII; other characters as boxes).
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

    // The font to draw this text with at this pixel size; nullptr means the bitmap font.
    TTF_Font* FontFor(std::string_view text, int pixelSize);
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
    Face* Resolve(Script script);
    TTF_Font* Open(Face& face, int pixelSize);

    Face faces_[3];          // by Script
    bool ttfReady_ = false;  // TTF_Init succeeded
};

// Decodes the UTF-8 character at `i` and advances past it; invalid bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);
// The 5 columns (bit 0 at the top, 7 rows) of the bitmap glyph for a character.
const uint8_t* BitmapGlyph(uint32_t codepoint);

}  // namespace engine
