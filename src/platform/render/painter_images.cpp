// Text and sprites of the painter.
#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/render/libraries.h"
#include "platform/render/painter.h"
#include "platform/render/software_blit.h"

namespace engine {
namespace {

// TextTexture evicts the least recently used entry once the cache holds this many, so the count
// stays at or below it.
constexpr size_t kTextCacheLimit = 1024;
// The caches bound by this limit, scaled textures, scaled images and balls, are emptied whole when
// they reach it; they keep no record of age.
constexpr size_t kScaledSpriteLimit = 4096;
constexpr int kScaledSpriteSize = 256;  // larger pictures are stretched by the renderer

// Not a library name, so no sprite a game adds can take its place.
constexpr std::string_view kDiscName = "\x01disc";
// A plain yes or no against the unit circle, its border included; the value itself carries no
// smoothing.
float DiscCoverage(float u, float v) {
    return u * u + v * v <= 1.f ? 1.f : 0.f;
}

}  // namespace

// ---- text ----

const Painter::TextEntry* Painter::TextTexture(std::string_view text, int pixelSize) {
    // The font depends on the language too (CJK forms), so it is part of the key.
    TTF_Font* font = fonts_.FontFor(text, pixelSize);
    // Callers take null, here and at the later failures, as the sign to fall back on the built-in
    // dot glyphs.
    if (!font) return nullptr;
    // The text goes last in the key, so line breaks inside it cannot be confused with the two
    // separators before it.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(font)) + '\n' +
                      std::to_string(pixelSize) + '\n' + std::string(text);
    if (auto it = textCache_.find(key); it != textCache_.end()) {
        // Splicing moves the node to the young end of the list without invalidating its iterator,
        // so the stored `age` stays usable.
        textAge_.splice(textAge_.end(), textAge_, it->second.age);
        return &it->second;
    }
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string copy = fonts_.Drawable(font, text);
    // The plain call does not break lines, so text with a line break takes the wrapped one, where
    // width 0 breaks only at '\n'. Glyphs are rendered white so that one cached picture can be
    // tinted to any colour later.
    SDL_Surface* surface =
        copy.find('\n') == std::string::npos
            ? Ttf().RenderUTF8_Blended(font, copy.c_str(), SDL_Color{255, 255, 255, 255})
            : Ttf().RenderUTF8_Blended_Wrapped(font, copy.c_str(), SDL_Color{255, 255, 255, 255},
                                               0);
    if (!surface) return nullptr;
    TextEntry entry;
    entry.width = surface->w;
    entry.height = surface->h;
    // When there is a surface to draw into, the text is kept as pixels for direct blitting,
    // otherwise as a texture. Both branches make their own copy, so the rendered surface can be
    // freed right after.
    if (surface_)
        entry.image.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    else
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!entry.texture && !entry.image) return nullptr;
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    // Room is made only once the new entry is known to be good. The front of `textAge_` is the key
    // used longest ago; its texture must be destroyed by hand, while an image is released by its
    // owner.
    if (textCache_.size() >= kTextCacheLimit) {
        auto oldest = textCache_.find(textAge_.front());
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        textCache_.erase(oldest);
        textAge_.pop_front();
    }
    // The key is kept in the list as well as in the map, so that eviction can get from the oldest
    // age back to its entry.
    entry.age = textAge_.insert(textAge_.end(), key);
    return &(textCache_[key] = std::move(entry));
}

Vec2 Painter::MeasureText(std::string_view text, float size) {
    if (text.empty()) return {0, size};
    // Rounds to the nearest whole pixel, at least 1: 15.4 gives 15 and 15.5 gives 16. DrawText
    // rounds the same way, so measuring and drawing share one cache entry.
    int pixelSize = std::max(1, int(size + 0.5f));
    if (const TextEntry* entry = TextTexture(text, pixelSize))
        return {float(entry->width), float(entry->height)};
    // Without a font the size follows from the dot grid: 6 by 8 dots a character, gaps included.
    // "ab\nc" at scale 2 has 2 columns and 2 lines, which makes 24 by 32 pixels.
    int scale = FontLibrary::BitmapScale(size), columns = 0, widest = 0, lines = 1;
    for (size_t i = 0; i < text.size();) {
        if (NextCodepoint(text, i) == '\n') {
            ++lines;
            columns = 0;
        } else {
            widest = std::max(widest, ++columns);
        }
    }
    return {float(widest * 6 * scale), float(lines * 8 * scale)};
}

float Painter::TextDescent(std::string_view text, float size) {
    TTF_Font* font = fonts_.FontFor(text, std::max(1, int(size + 0.5f)));
    if (!font) return float(FontLibrary::BitmapScale(size));  // one dot row under the glyphs
    // SDL_ttf gives the descent as a negative number below the baseline; callers get it as a
    // positive distance.
    return float(-Ttf().FontDescent(font));
}

void Painter::DrawTextTexture(const TextEntry& entry, Vec2 topLeft, Color color) {
    if (entry.image) {
        // The renderer queues its commands. They must reach the surface before pixels are written
        // directly, or earlier drawing would land on top of this text.
        SDL_RenderFlush(renderer_);
        // Painter coordinates run upwards and picture rows downwards: with a height of 600, a top
        // at y 580 lands on row 20.
        SDL_Rect dest{int(std::round(topLeft.x)), int(std::round(height_ - topLeft.y)), entry.width,
                      entry.height};
        BlitTintedArgb(surface_, dest, ClipArea(), entry.image.get(), color);
        return;
    }
    // The texture is shared by every draw of this text, so its tint is set anew each time and
    // never assumed from the last one.
    SDL_SetTextureColorMod(entry.texture, color.R8(), color.G8(), color.B8());
    SDL_SetTextureAlphaMod(entry.texture, color.A8());
    SDL_FRect dest{std::round(topLeft.x), std::round(height_ - topLeft.y), float(entry.width),
                   float(entry.height)};
    SDL_RenderCopyF(renderer_, entry.texture, nullptr, &dest);
}

void Painter::DrawBitmapText(std::string_view text, Vec2 topLeft, float size, Color color) {
    int scale = FontLibrary::BitmapScale(size);
    std::vector<SDL_FRect> dots;
    float x = std::round(topLeft.x), top = std::round(height_ - topLeft.y);
    for (size_t i = 0; i < text.size();) {
        // NextCodepoint moves `i` past the character it returns, which is why the loop has no step
        // of its own.
        uint32_t c = NextCodepoint(text, i);
        if (c == '\n') {
            x = std::round(topLeft.x);
            top += 8.f * scale;
            continue;
        }
        const uint8_t* glyph = BitmapGlyph(c);
        // A glyph is five bytes, one per column, with bit 0 as the top row: a column of 0x05 sets
        // the dots in rows 0 and 2. The pitch of 6 by 8 leaves one empty dot between characters
        // and between lines.
        for (int col = 0; col < 5; ++col)
            for (int row = 0; row < 7; ++row)
                if (glyph[col] & (1u << row))
                    dots.push_back({x + float(col * scale), top + float(row * scale), float(scale),
                                    float(scale)});
        x += 6.f * scale;
    }
    if (surface_) {
        SDL_RenderFlush(renderer_);
        for (const SDL_FRect& d : dots)
            FillArgb(surface_, {int(d.x), int(d.y), int(d.w), int(d.h)}, ClipArea(), color);
        return;
    }
    UseColor(color);
    SDL_RenderFillRectsF(renderer_, dots.data(), int(dots.size()));
}

void Painter::DrawText(std::string_view text, Vec2 position, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0) return;
    // The box is placed around `position` with y upwards. A 100 by 20 text centred both ways on
    // (200, 300) gets left 150 and bottom 290, so its top left corner is (150, 310).
    Vec2 size = MeasureText(text, style.size);
    float left = position.x - (style.align == TextAlign::Center  ? size.x * 0.5f
                               : style.align == TextAlign::Right ? size.x
                                                                 : 0.f);
    float bottom = position.y - (style.valign == TextVAlign::Middle ? size.y * 0.5f
                                 : style.valign == TextVAlign::Top  ? size.y
                                                                    : 0.f);
    Vec2 topLeft{left, bottom + size.y};
    // Normally finds the entry MeasureText has just made; null selects the dot glyphs, for which
    // MeasureText has already measured.
    const TextEntry* entry = TextTexture(text, std::max(1, int(style.size + 0.5f)));
    auto draw = [&](Vec2 at, Color color) {
        if (entry)
            DrawTextTexture(*entry, at, color);
        else
            DrawBitmapText(text, at, style.size, color);
    };
    // The outline is the same text drawn four times, one pixel off to each side, before the text
    // itself covers the middle. Its alpha is multiplied by the text's, so both fade together: 0.5
    // and 0.5 give 0.25.
    if (style.outline.a > 0) {
        static constexpr Vec2 kOffsets[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (Vec2 offset : kOffsets)
            draw(topLeft + offset, style.outline.WithAlpha(style.outline.a * style.color.a));
    }
    draw(topLeft, style.color);
}

// ---- sprites ----

SDL_Texture* Painter::SpriteTexture(std::string_view name) {
    // A changed generation makes every picture derived from the library stale, so both texture
    // caches and the scaled images go together. Textures are raw pointers and must be destroyed
    // before their maps are cleared.
    if (spriteGeneration_ != sprites_.generation()) {
        for (auto& [n, texture] : spriteTextures_) SDL_DestroyTexture(texture);
        for (auto& [n, texture] : scaledSprites_) SDL_DestroyTexture(texture);
        spriteTextures_.clear();
        scaledSprites_.clear();
        scaledImages_.clear();
        spriteGeneration_ = sprites_.generation();
    }
    // A null texture from a failed creation is cached too, so it is not tried again until the
    // generation changes.
    if (auto it = spriteTextures_.find(name); it != spriteTextures_.end()) return it->second;
    SDL_Surface* image = sprites_.Find(name);
    if (!image) {
        // The insert succeeds only the first time, which limits the warning to one per name even
        // when the sprite is drawn each frame.
        if (missingSprites_.insert(std::string(name)).second)
            log::Warningf("render: no sprite named \"{}\"; a square stands in for it", name);
        // The recursion ends after one step: if "square" itself is missing the result is null, and
        // DrawSprite fills a plain rectangle.
        return name == "square" ? nullptr : SpriteTexture("square");
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, image);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    spriteTextures_.emplace(std::string(name), texture);
    return texture;
}

// The software renderer stretches pictures slowly and without smoothing, so it gets each
// sprite drawn at the size it is shown, once, and copied pixel for pixel.
bool Painter::CopyScaled(std::string_view name, const ScreenRect& rect, Color tint) {
    SDL_FRect f = ToSdl(rect);
    // Position and size are rounded separately, so a sprite moving by fractions of a pixel keeps
    // its size and goes on using the same cached picture.
    SDL_Rect dest{int(std::lround(f.x)), int(std::lround(f.y)), int(std::lround(f.w)),
                  int(std::lround(f.h))};
    // False means nothing was drawn and the caller has to draw it another way.
    if (dest.w <= 0 || dest.h <= 0 || dest.w > kScaledSpriteSize || dest.h > kScaledSpriteSize)
        return false;
    std::string key =
        std::string(name) + '\n' + std::to_string(dest.w) + 'x' + std::to_string(dest.h);
    auto render = [&] {
        // The disc is not in the library, so it is rendered from its coverage function.
        return name == kDiscName ? SpriteLibrary::Render(&DiscCoverage, dest.w, dest.h)
                                 : sprites_.RenderAt(name, dest.w, dest.h);
    };
    if (surface_) {
        auto it = scaledImages_.find(key);
        if (it == scaledImages_.end()) {
            if (scaledImages_.size() >= kScaledSpriteLimit) scaledImages_.clear();
            // An empty result is stored as well, so a picture that cannot be rendered is attempted
            // once and not on each draw.
            it = scaledImages_.emplace(std::move(key), render()).first;
        }
        if (!it->second) return false;
        SDL_RenderFlush(renderer_);
        BlitTintedArgb(surface_, dest, ClipArea(), it->second.get(), tint);
        return true;
    }
    auto it = scaledSprites_.find(key);
    if (it == scaledSprites_.end()) {
        if (scaledSprites_.size() >= kScaledSpriteLimit) {
            // Clearing the map alone would leak these textures; the images in `scaledImages_` need
            // no such loop because they own their surfaces.
            for (auto& [k, texture] : scaledSprites_) SDL_DestroyTexture(texture);
            scaledSprites_.clear();
        }
        SurfacePtr image = render();
        SDL_Texture* texture =
            image ? SDL_CreateTextureFromSurface(renderer_, image.get()) : nullptr;
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = scaledSprites_.emplace(std::move(key), texture).first;
    }
    if (!it->second) return false;
    SDL_SetTextureColorMod(it->second, tint.R8(), tint.G8(), tint.B8());
    SDL_SetTextureAlphaMod(it->second, tint.A8());
    SDL_RenderCopy(renderer_, it->second, nullptr, &dest);
    return true;
}

bool Painter::DrawDisc(Vec2 center, float radius, Color color) {
    return CopyScaled(kDiscName, {center.x - radius, center.y - radius, radius * 2, radius * 2},
                      color);
}

size_t Painter::BallKeyHash::operator()(const BallKey& k) const {
    uint64_t h = uint64_t(k.size) * 0x9E3779B97F4A7C15ull;
    // The order of the colours matters to the result, so swapping rim and body gives a different
    // chain of steps. The final shift folds high bits into the low ones.
    for (uint32_t c : {k.rim, k.body, k.light}) h = (h ^ c) * 0x100000001B3ull;
    return size_t(h ^ (h >> 29));
}

namespace {

// Alpha is in the top byte and blue in the lowest. The same packing serves as pixel value and as
// part of the ball cache key.
uint32_t Argb(Color c) {
    return (uint32_t(c.A8()) << 24) | (uint32_t(c.R8()) << 16) | (uint32_t(c.G8()) << 8) | c.B8();
}

// The ball's three discs laid over one another at `size` pixels, with the edges smoothed
// the way the disc pictures are (4 x 4 samples a pixel).
std::vector<uint32_t> RenderBall(int size, Color rim, Color body, Color light) {
    struct Layer {
        float cx, cy, r;  // in units of the ball's radius, picture y down
        Color c;
    };
    // Listed from bottom to top. Negative offsets move a disc left and up in the picture;
    // FillBall's circles use a positive y for the same place because painter coordinates run
    // upwards.
    const Layer layers[3] = {
        {0, 0, 1, rim}, {-0.12f, -0.12f, 0.82f, body}, {-0.35f, -0.35f, 0.3f, light}};
    constexpr int kSamples = 4;
    std::vector<uint32_t> out(size_t(size) * size_t(size));
    const float half = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float pr = 0, pg = 0, pb = 0, pa = 0;  // premultiplied sum of the samples
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Maps the middle of a sample to -1..1 across the ball: at size 8 the first
                    // one is 0.125 / 4 - 1 = -0.96875.
                    const float u = (float(x) + (float(sx) + 0.5f) / kSamples) / half - 1.f;
                    const float v = (float(y) + (float(sy) + 0.5f) / kSamples) / half - 1.f;
                    float r = 0, g = 0, b = 0, a = 0;
                    for (const Layer& l : layers) {
                        const float du = u - l.cx, dv = v - l.cy;
                        if (du * du + dv * dv > l.r * l.r) continue;
                        // This disc over what lies under it.
                        r = l.c.r * l.c.a + r * (1 - l.c.a);
                        g = l.c.g * l.c.a + g * (1 - l.c.a);
                        b = l.c.b * l.c.a + b * (1 - l.c.a);
                        a = l.c.a + a * (1 - l.c.a);
                    }
                    pr += r, pg += g, pb += b, pa += a;
                }
            constexpr float kCount = kSamples * kSamples;
            pa /= kCount;
            // Dividing by the mean alpha turns the premultiplied sum back into a plain colour. If
            // 8 of 16 samples are opaque red, the means are 0.5 and 0.5, giving full red at half
            // alpha. Pixels with no coverage skip the division by zero.
            out[size_t(y) * size_t(size) + size_t(x)] =
                pa <= 0 ? 0u : Argb({pr / kCount / pa, pg / kCount / pa, pb / kCount / pa, pa});
        }
    return out;
}

}  // namespace

void Painter::FillBall(Vec2 center, float radius, Color rim, Color body, Color light) {
    if (radius <= 0) return;
    // Without a surface, or above a radius of 128 pixels, the three circles are drawn one by one
    // instead of being cached as one picture.
    if (!surface_ || radius > kScaledSpriteSize / 2) {
        FillCircle(center, radius, rim);
        FillCircle(center + Vec2{-0.12f, 0.12f} * radius, radius * 0.82f, body);
        FillCircle(center + Vec2{-0.35f, 0.35f} * radius, radius * 0.3f, light);
        return;
    }
    // Placed and sized like the disc picture of the rim.
    SDL_FRect f = ToSdl({center.x - radius, center.y - radius, radius * 2, radius * 2});
    const int size = int(std::lround(f.w));
    if (size <= 0) return;
    // Colours are compared as packed 8-bit values, so shades that differ by less than that share
    // one picture.
    const BallKey key{size, Argb(rim), Argb(body), Argb(light)};
    auto it = balls_.find(key);
    if (it == balls_.end()) {
        if (balls_.size() >= kScaledSpriteLimit) balls_.clear();
        it = balls_.emplace(key, RenderBall(size, rim, body, light)).first;
    }
    SDL_RenderFlush(renderer_);
    BlitArgb(surface_, {int(std::lround(f.x)), int(std::lround(f.y))}, ClipArea(),
             it->second.data(), size, size);
}

void Painter::DrawSprite(std::string_view name, const ScreenRect& rect, Color tint, float degrees,
                         bool flipX) {
    if (rect.w <= 0 || rect.h <= 0 || tint.a <= 0) return;
    // The scaled copies are made upright, so turned or flipped sprites go through the renderer, as
    // do those CopyScaled declines.
    if (software_ && degrees == 0 && !flipX) {
        SpriteTexture(name);  // drops stale copies and warns about unknown names
        if (CopyScaled(sprites_.Has(name) ? name : "square", rect, tint)) return;
    }
    SDL_Texture* texture = SpriteTexture(name);
    if (!texture) return FillRect(rect, tint);
    SDL_SetTextureColorMod(texture, tint.R8(), tint.G8(), tint.B8());
    SDL_SetTextureAlphaMod(texture, tint.A8());
    SDL_FRect dest = ToSdl(rect);
    // SDL turns clockwise for positive angles, hence the minus sign: positive `degrees` turn
    // counterclockwise. The null centre makes the rectangle's middle the pivot.
    if (degrees == 0 && !flipX)
        SDL_RenderCopyF(renderer_, texture, nullptr, &dest);
    else
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dest, -degrees, nullptr,
                          flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

}  // namespace engine
