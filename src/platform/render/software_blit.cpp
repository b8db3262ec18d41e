#include "platform/render/software_blit.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// x / 255 for two 16-bit lanes at once, exact for lane values up to 255 * 255.
inline uint32_t Div255Lanes(uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Blends source (red, green, blue) with alpha `a` over the ARGB pixel `d`.
inline uint32_t Blend(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    uint32_t keep = 255 - a;
    uint32_t rb = (d & 0x00FF00FFu) * keep + ((r << 16) | b) * a;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * keep + ((0xFFu << 16) | g) * a;
    return Div255Lanes(rb) | (Div255Lanes(ag) << 8);
}

uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

// The part of `area` inside both the picture and the clip; false when nothing is left.
bool Visible(const SDL_Surface* target, const SDL_Rect& clip, SDL_Rect& area) {
    SDL_Rect bounds{0, 0, target->w, target->h};
    return SDL_IntersectRect(&bounds, &clip, &bounds) && SDL_IntersectRect(&area, &bounds, &area);
}

}  // namespace

void FillArgb(SDL_Surface* target, SDL_Rect area, const SDL_Rect& clip, Color color) {
    if (!Visible(target, clip, area)) return;
    uint32_t a = color.A8(), r = color.R8(), g = color.G8(), b = color.B8();
    if (a == 0) return;
    uint32_t solid = (a << 24) | (r << 16) | (g << 8) | b;
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* p = Row(target, y) + area.x;
        if (a == 255) {
            std::fill(p, p + area.w, solid);
        } else {
            for (int i = 0; i < area.w; ++i) p[i] = Blend(p[i], r, g, b, a);
        }
    }
}

void BlitTintedArgb(SDL_Surface* target, SDL_Rect dest, const SDL_Rect& clip,
                    const SDL_Surface* image, Color tint) {
    SDL_Rect area = dest;
    if (!Visible(target, clip, area)) return;
    uint32_t tr = tint.R8(), tg = tint.G8(), tb = tint.B8(), ta = tint.A8();
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* p = Row(target, y);
        const uint8_t* src =
            static_cast<const uint8_t*>(image->pixels) + (y - dest.y) * image->pitch;
        for (int x = area.x; x < area.x + area.w; ++x) {
            const uint8_t* s = src + (x - dest.x) * 4;  // R, G, B, A bytes
            uint32_t a = Div255(s[3] * ta);
            if (a == 0) continue;
            p[x] = Blend(p[x], Div255(s[0] * tr), Div255(s[1] * tg), Div255(s[2] * tb), a);
        }
    }
}

}  // namespace engine
