/*
 * Loads the SDL_ttf and SDL_image functions at run time, each set on the first call to its
 * accessor. A function-local static runs its lambda once, even with several threads calling, and
 * later calls return the same table. A failed load is kept as well and not retried, so a caller
 * has to test missing before using a pointer.
 */
#include "platform/render/libraries.h"

#include "platform/log.h"
#include "platform/shared_library.h"

namespace engine {

const TextLibrary& Ttf() {
    static const TextLibrary text = [] {
        TextLibrary t;
        SharedLibrary lib(RINGHOLD_TTF_LIBRARY);
        lib.Bind(t.Init, "TTF_Init");
        lib.Bind(t.Quit, "TTF_Quit");
        lib.Bind(t.OpenFontIndex, "TTF_OpenFontIndex");
        lib.Bind(t.CloseFont, "TTF_CloseFont");
        lib.Bind(t.FontDescent, "TTF_FontDescent");
        lib.Bind(t.GlyphIsProvided32, "TTF_GlyphIsProvided32");
        lib.Bind(t.RenderUTF8_Blended, "TTF_RenderUTF8_Blended");
        lib.Bind(t.RenderUTF8_Blended_Wrapped, "TTF_RenderUTF8_Blended_Wrapped");
        if (!lib.ok()) t.missing = lib.error();
        return t;
    }();
    return text;
}

const PictureLibrary& Img() {
    static const PictureLibrary pictures = [] {
        PictureLibrary p;
        SharedLibrary lib(RINGHOLD_IMAGE_LIBRARY);
        lib.Bind(p.Load, "IMG_Load");
        lib.Bind(p.SavePNG, "IMG_SavePNG");
        if (!lib.ok()) {
            p.missing = lib.error();
            // Inside the initialiser, so the warning appears at most once per run.
            log::Warningf("render: no picture library ({}); pictures are not drawn", p.missing);
        }
        return p;
    }();
    return pictures;
}

}  // namespace engine
