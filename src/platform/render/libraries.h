#pragma once
// The text and picture libraries, opened when the first painter, font or picture needs them
// (platform/shared_library.h), so a headless run that draws nothing never loads them. Each
// table holds the functions the renderer calls; `missing` says why there is none.
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace engine {

struct TextLibrary {
    decltype(&TTF_Init) Init = nullptr;
    decltype(&TTF_Quit) Quit = nullptr;
    decltype(&TTF_OpenFontIndex) OpenFontIndex = nullptr;
    decltype(&TTF_CloseFont) CloseFont = nullptr;
    decltype(&TTF_FontDescent) FontDescent = nullptr;
    decltype(&TTF_GlyphIsProvided32) GlyphIsProvided32 = nullptr;
    decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
    std::string missing;  // empty when every function is there
};
const TextLibrary& Ttf();

struct PictureLibrary {
    decltype(&IMG_Load) Load = nullptr;
    decltype(&IMG_SavePNG) SavePNG = nullptr;
    std::string missing;
};
const PictureLibrary& Img();

}  // namespace engine
