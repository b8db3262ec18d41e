#pragma once
// Direct pixel work on the 32-bit ARGB picture of the software back end. SDL's software
// renderer pays a fixed price per small fill and blends tinted copies slowly; bars, dots and
// sprites come by the thousand, so the painter writes them itself. The blend is the
// renderer's: colour over what is there by alpha, alpha added (a + d * (1 - a)).
#include <SDL.h>

#include <cstdint>
#include <span>

#include "platform/math.h"

namespace engine {

// Fills `area` (clipped to `clip` and the picture) with a colour.
void FillArgb(SDL_Surface* target, SDL_Rect area, const SDL_Rect& clip, Color color);
// Fills a convex polygon given in picture pixels (y down) with a colour. A pixel is filled
// when its centre lies inside, so polygons that share an edge neither overlap nor leave a gap.
void FillConvexArgb(SDL_Surface* target, std::span<const Vec2> corners, const SDL_Rect& clip,
                    Color color);
// Copies an RGBA32 image of exactly the size of `dest`, tinted, blending by its alpha.
void BlitTintedArgb(SDL_Surface* target, SDL_Rect dest, const SDL_Rect& clip,
                    const SDL_Surface* image, Color tint);
// Copies a picture already in its final colours (ARGB8888, `width` x `height`, straight
// alpha) to `dest`'s corner: opaque pixels are plain stores, the others blend.
void BlitArgb(SDL_Surface* target, SDL_Point dest, const SDL_Rect& clip, const uint32_t* image,
              int width, int height);
// The one-pass bar of a world bar: a frame of `border` colour one pixel wide around `area`,
// its inside `fill` from the left for `filled` pixels and `back` over the rest. Each pixel is
// written once, as if the back, the fill and then the frame were laid over one another.
void FillBarArgb(SDL_Surface* target, SDL_Rect area, const SDL_Rect& clip, int filled, Color fill,
                 Color back, Color border);

}  // namespace engine
