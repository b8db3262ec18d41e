#include "platform/render/software_blit.h"

#include <algorithm>
#include <cmath>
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

namespace {

// One side of a convex polygon walked from its top corner down, edge by edge.
struct Chain {
    std::span<const Vec2> corners;
    int step;         // +1 or -1 around the polygon
    int at;           // corner where the current edge starts
    int left;         // corners still to pass
    float slope = 0;  // x per y along the current edge

    Vec2 From() const { return corners[size_t(at)]; }
    Vec2 To() const { return corners[size_t(Next(at))]; }
    int Next(int i) const { return (i + step + int(corners.size())) % int(corners.size()); }
    // Moves to the edge that spans row centre `cy`; false when the chain has ended.
    bool Reach(float cy) {
        while (To().y < cy) {
            if (--left <= 0) return false;
            at = Next(at);
        }
        Vec2 a = From(), b = To();
        slope = b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0;
        return true;
    }
    float X(float cy) const { return From().x + (cy - From().y) * slope; }
};

}  // namespace

void FillConvexArgb(SDL_Surface* target, std::span<const Vec2> corners, const SDL_Rect& clip,
                    Color color) {
    int n = int(corners.size());
    uint32_t a = color.A8(), r = color.R8(), g = color.G8(), b = color.B8();
    if (n < 3 || a == 0) return;
    SDL_Rect bounds{0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return;
    int topIndex = 0;
    float top = corners[0].y, bottom = corners[0].y;
    for (int i = 1; i < n; ++i) {
        if (corners[size_t(i)].y < top) top = corners[size_t(i)].y, topIndex = i;
        bottom = std::max(bottom, corners[size_t(i)].y);
    }
    // Rows whose centres lie within the polygon's height.
    int y0 = std::max(bounds.y, int(std::ceil(top - 0.5f)));
    int y1 = std::min(bounds.y + bounds.h - 1, int(std::ceil(bottom - 0.5f)) - 1);
    if (y0 > y1) return;
    uint32_t solid = (a << 24) | (r << 16) | (g << 8) | b;
    Chain one{corners, 1, topIndex, n}, other{corners, -1, topIndex, n};
    for (int y = y0; y <= y1; ++y) {
        float cy = float(y) + 0.5f;
        if (!one.Reach(cy) || !other.Reach(cy)) break;
        float xa = one.X(cy), xb = other.X(cy);
        float left = std::min(xa, xb), right = std::max(xa, xb);
        int x0 = std::max(bounds.x, int(std::ceil(left - 0.5f)));
        int x1 = std::min(bounds.x + bounds.w, int(std::ceil(right - 0.5f)));
        if (x0 >= x1) continue;
        uint32_t* row = Row(target, y);
        if (a == 255) {
            std::fill(row + x0, row + x1, solid);
        } else {
            for (int x = x0; x < x1; ++x) row[x] = Blend(row[x], r, g, b, a);
        }
    }
}

void BlitTintedArgb(SDL_Surface* target, SDL_Rect dest, const SDL_Rect& clip,
                    const SDL_Surface* image, Color tint) {
    SDL_Rect area = dest;
    if (!Visible(target, clip, area)) return;
    uint32_t tr = tint.R8(), tg = tint.G8(), tb = tint.B8(), ta = tint.A8();
    // Shapes are white masks: their pixels take the tint itself, and a solid one is a store.
    const uint32_t solid = (0xFFu << 24) | (tr << 16) | (tg << 8) | tb;
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* p = Row(target, y);
        const uint8_t* src =
            static_cast<const uint8_t*>(image->pixels) + (y - dest.y) * image->pitch;
        for (int x = area.x; x < area.x + area.w; ++x) {
            const uint8_t* s = src + (x - dest.x) * 4;  // R, G, B, A bytes
            if (s[3] == 0) continue;
            if ((s[0] & s[1] & s[2]) == 255) {
                if (s[3] == 255 && ta == 255) {
                    p[x] = solid;
                } else {
                    p[x] = Blend(p[x], tr, tg, tb, Div255(s[3] * ta));
                }
                continue;
            }
            uint32_t a = Div255(s[3] * ta);
            if (a == 0) continue;
            p[x] = Blend(p[x], Div255(s[0] * tr), Div255(s[1] * tg), Div255(s[2] * tb), a);
        }
    }
}

void BlitArgb(SDL_Surface* target, SDL_Point dest, const SDL_Rect& clip, const uint32_t* image,
              int width, int height) {
    SDL_Rect area{dest.x, dest.y, width, height};
    if (!Visible(target, clip, area)) return;
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* p = Row(target, y);
        const uint32_t* src = image + (y - dest.y) * width - dest.x;
        for (int x = area.x; x < area.x + area.w; ++x) {
            const uint32_t s = src[x];
            const uint32_t a = s >> 24;
            if (a == 255) {
                p[x] = s;
            } else if (a != 0) {
                p[x] = Blend(p[x], (s >> 16) & 0xFFu, (s >> 8) & 0xFFu, s & 0xFFu, a);
            }
        }
    }
}

namespace {

// `top` laid over `under` (both straight alpha), as one colour: what the two blends in turn
// leave on any picture, up to rounding.
Color Over(Color top, Color under) {
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return Color::Clear();
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Fills `count` pixels from `p` with a colour: stores when opaque, blends otherwise.
void Span(uint32_t* p, int count, Color c) {
    uint32_t a = c.A8(), r = c.R8(), g = c.G8(), b = c.B8();
    if (a == 0 || count <= 0) return;
    if (a == 255) {
        std::fill(p, p + count, (a << 24) | (r << 16) | (g << 8) | b);
        return;
    }
    for (int i = 0; i < count; ++i) p[i] = Blend(p[i], r, g, b, a);
}

}  // namespace

void FillBarArgb(SDL_Surface* target, SDL_Rect area, const SDL_Rect& clip, int filled, Color fill,
                 Color back, Color border) {
    const SDL_Rect whole = area;
    if (!Visible(target, clip, area)) return;
    filled = std::clamp(filled, 0, whole.w);
    const Color inside = fill.a >= 1 ? fill : Over(fill, back);
    const Color frameOverFill = Over(border, inside), frameOverBack = Over(border, back);
    // A bar two pixels thin or less is all frame.
    const bool allFrame = border.a > 0 && (whole.w <= 2 || whole.h <= 2);
    const bool framed = border.a > 0 && !allFrame;
    const int fillEnd = whole.x + filled;  // first pixel of the back
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* row = Row(target, y);
        const bool edgeRow = allFrame || (framed && (y == whole.y || y == whole.y + whole.h - 1));
        // Runs along the row: [x0, x1) of one colour each.
        auto run = [&](int from, int to, Color c) {
            from = std::max(from, area.x);
            to = std::min(to, area.x + area.w);
            if (to > from) Span(row + from, to - from, c);
        };
        if (edgeRow) {
            run(whole.x, fillEnd, frameOverFill);
            run(fillEnd, whole.x + whole.w, frameOverBack);
            continue;
        }
        const int left = framed ? whole.x + 1 : whole.x;
        const int right = framed ? whole.x + whole.w - 1 : whole.x + whole.w;
        if (framed) {
            run(whole.x, whole.x + 1, filled > 0 ? frameOverFill : frameOverBack);
            run(right, right + 1, filled >= whole.w ? frameOverFill : frameOverBack);
        }
        run(left, std::max(left, std::min(fillEnd, right)), inside);
        run(std::max(left, fillEnd), right, back);
    }
}

}  // namespace engine
