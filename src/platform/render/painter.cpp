#include "platform/render/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace engine {
namespace {

constexpr size_t kTextCacheLimit = 1024;

SDL_Color ToSdl(Color c) {
    return {c.R8(), c.G8(), c.B8(), c.A8()};
}

void SetDrawColor(SDL_Renderer* r, Color c) {
    SDL_SetRenderDrawColor(r, c.R8(), c.G8(), c.B8(), c.A8());
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, FontLibrary& fonts, SpriteLibrary& sprites)
    : renderer_(renderer), fonts_(fonts), sprites_(sprites) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Refresh();
}

Painter::~Painter() {
    for (auto& [name, texture] : spriteTextures_) SDL_DestroyTexture(texture);
    for (auto& [key, entry] : textCache_) SDL_DestroyTexture(entry.texture);
}

// ---- target ----

void Painter::Refresh() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    width_ = w;
    height_ = h;
}

void Painter::Clear(Color color) {
    Refresh();
    SetDrawColor(renderer_, color);
    SDL_RenderClear(renderer_);
}

void Painter::SetClip(const ScreenRect& rect) {
    SDL_Rect clip{int(std::floor(rect.x)), int(std::floor(height_ - rect.y - rect.h)),
                  int(std::ceil(rect.w)), int(std::ceil(rect.h))};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void Painter::ClearClip() {
    SDL_RenderSetClipRect(renderer_, nullptr);
}

SDL_FRect Painter::ToSdl(const ScreenRect& r) const {
    return {r.x, float(height_) - r.y - r.h, r.w, r.h};
}

// ---- shapes ----

void Painter::Geometry(const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                       SDL_Texture* texture) {
    SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
}

int Painter::CircleSegments(float radius) const {
    return std::clamp(int(radius * 0.75f) + 10, 10, 96);
}

void Painter::FillRect(const ScreenRect& rect, Color color) {
    if (rect.w <= 0 || rect.h <= 0 || color.a <= 0) return;
    SetDrawColor(renderer_, color);
    SDL_FRect r = ToSdl(rect);
    SDL_RenderFillRectF(renderer_, &r);
}

void Painter::DrawRect(const ScreenRect& r, Color color, float t) {
    if (t * 2 >= r.w || t * 2 >= r.h) return FillRect(r, color);
    FillRect({r.x, r.y, r.w, t}, color);
    FillRect({r.x, r.y + r.h - t, r.w, t}, color);
    FillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
    FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void Painter::FillCircle(Vec2 center, float radius, Color color) {
    if (radius <= 0 || color.a <= 0) return;
    int n = CircleSegments(radius);
    scratchVertices_.clear();
    scratchIndices_.clear();
    SDL_Color c = engine::ToSdl(color);
    scratchVertices_.push_back({ToSdl(center), c, {0, 0}});
    for (int i = 0; i < n; ++i) {
        float a = 2.f * kPi * float(i) / float(n);
        scratchVertices_.push_back(
            {ToSdl(center + Vec2{std::cos(a), std::sin(a)} * radius), c, {0, 0}});
        scratchIndices_.insert(scratchIndices_.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    Geometry(scratchVertices_.data(), int(scratchVertices_.size()), scratchIndices_.data(),
             int(scratchIndices_.size()));
}

void Painter::DrawCircle(Vec2 center, float radius, Color color, float thickness) {
    if (radius <= 0 || color.a <= 0) return;
    float inner = std::max(0.f, radius - thickness), outer = radius;
    int n = CircleSegments(radius);
    scratchVertices_.clear();
    scratchIndices_.clear();
    SDL_Color c = engine::ToSdl(color);
    for (int i = 0; i < n; ++i) {
        float a = 2.f * kPi * float(i) / float(n);
        Vec2 dir{std::cos(a), std::sin(a)};
        scratchVertices_.push_back({ToSdl(center + dir * outer), c, {0, 0}});
        scratchVertices_.push_back({ToSdl(center + dir * inner), c, {0, 0}});
        int o0 = 2 * i, i0 = o0 + 1, o1 = 2 * ((i + 1) % n), i1 = o1 + 1;
        scratchIndices_.insert(scratchIndices_.end(), {o0, i0, o1, o1, i0, i1});
    }
    Geometry(scratchVertices_.data(), int(scratchVertices_.size()), scratchIndices_.data(),
             int(scratchIndices_.size()));
}

void Painter::FillPolygon(std::span<const Vec2> corners, Color color) {
    if (corners.size() < 3 || color.a <= 0) return;
    scratchVertices_.clear();
    scratchIndices_.clear();
    SDL_Color c = engine::ToSdl(color);
    for (Vec2 p : corners) scratchVertices_.push_back({ToSdl(p), c, {0, 0}});
    for (int i = 1; i + 1 < int(corners.size()); ++i)
        scratchIndices_.insert(scratchIndices_.end(), {0, i, i + 1});
    Geometry(scratchVertices_.data(), int(scratchVertices_.size()), scratchIndices_.data(),
             int(scratchIndices_.size()));
}

void Painter::FillPolygon(std::span<const PaintVertex> corners) {
    if (corners.size() < 3) return;
    scratchVertices_.clear();
    scratchIndices_.clear();
    for (const PaintVertex& v : corners)
        scratchVertices_.push_back({ToSdl(v.position), engine::ToSdl(v.color), {0, 0}});
    for (int i = 1; i + 1 < int(corners.size()); ++i)
        scratchIndices_.insert(scratchIndices_.end(), {0, i, i + 1});
    Geometry(scratchVertices_.data(), int(scratchVertices_.size()), scratchIndices_.data(),
             int(scratchIndices_.size()));
}

void Painter::DrawPolygon(std::span<const Vec2> corners, Color color, float thickness) {
    for (size_t i = 0; i < corners.size(); ++i)
        DrawLine(corners[i], corners[(i + 1) % corners.size()], color, thickness);
}

void Painter::DrawLine(Vec2 a, Vec2 b, Color color, float width) {
    DrawLine(a, b, width, width, color, color);
}

void Painter::DrawLine(Vec2 a, Vec2 b, float widthA, float widthB, Color colorA, Color colorB) {
    Vec2 d = b - a;
    float length = d.Length();
    if (length < 1e-4f) return;
    // Never thinner than a pixel, so hair lines stay visible.
    widthA = std::max(widthA, 1.f);
    widthB = std::max(widthB, 1.f);
    Vec2 n{-d.y / length, d.x / length};
    SDL_Color ca = engine::ToSdl(colorA), cb = engine::ToSdl(colorB);
    SDL_Vertex v[4] = {{ToSdl(a + n * (widthA * 0.5f)), ca, {0, 0}},
                       {ToSdl(a - n * (widthA * 0.5f)), ca, {0, 0}},
                       {ToSdl(b - n * (widthB * 0.5f)), cb, {0, 0}},
                       {ToSdl(b + n * (widthB * 0.5f)), cb, {0, 0}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    Geometry(v, 4, kQuad, 6);
}

void Painter::DrawPolyline(std::span<const Vec2> points, Color color, float width) {
    for (size_t i = 0; i + 1 < points.size(); ++i) DrawLine(points[i], points[i + 1], color, width);
    if (width > 2.5f)
        for (size_t i = 1; i + 1 < points.size(); ++i) FillCircle(points[i], width * 0.5f, color);
}

// ---- text ----

const Painter::TextEntry* Painter::TextTexture(std::string_view text, int pixelSize) {
    std::string key = std::to_string(pixelSize) + '\n' + std::string(text);
    if (auto it = textCache_.find(key); it != textCache_.end()) {
        textAge_.splice(textAge_.end(), textAge_, it->second.age);
        return &it->second;
    }
    TTF_Font* font = fonts_.FontFor(text, pixelSize);
    if (!font) return nullptr;
    std::string copy(text);
    SDL_Surface* surface =
        copy.find('\n') == std::string::npos
            ? TTF_RenderUTF8_Blended(font, copy.c_str(), SDL_Color{255, 255, 255, 255})
            : TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return nullptr;
    TextEntry entry;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    if (textCache_.size() >= kTextCacheLimit) {
        auto oldest = textCache_.find(textAge_.front());
        SDL_DestroyTexture(oldest->second.texture);
        textCache_.erase(oldest);
        textAge_.pop_front();
    }
    entry.age = textAge_.insert(textAge_.end(), key);
    return &(textCache_[key] = entry);
}

Vec2 Painter::MeasureText(std::string_view text, float size) {
    if (text.empty()) return {0, size};
    int pixelSize = std::max(1, int(size + 0.5f));
    if (const TextEntry* entry = TextTexture(text, pixelSize))
        return {float(entry->width), float(entry->height)};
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

void Painter::DrawTextTexture(const TextEntry& entry, Vec2 topLeft, Color color) {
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
        uint32_t c = NextCodepoint(text, i);
        if (c == '\n') {
            x = std::round(topLeft.x);
            top += 8.f * scale;
            continue;
        }
        const uint8_t* glyph = BitmapGlyph(c);
        for (int col = 0; col < 5; ++col)
            for (int row = 0; row < 7; ++row)
                if (glyph[col] & (1u << row))
                    dots.push_back({x + float(col * scale), top + float(row * scale), float(scale),
                                    float(scale)});
        x += 6.f * scale;
    }
    SetDrawColor(renderer_, color);
    SDL_RenderFillRectsF(renderer_, dots.data(), int(dots.size()));
}

void Painter::DrawText(std::string_view text, Vec2 position, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0) return;
    Vec2 size = MeasureText(text, style.size);
    float left = position.x - (style.align == TextAlign::Center  ? size.x * 0.5f
                               : style.align == TextAlign::Right ? size.x
                                                                 : 0.f);
    float bottom = position.y - (style.valign == TextVAlign::Middle ? size.y * 0.5f
                                 : style.valign == TextVAlign::Top  ? size.y
                                                                    : 0.f);
    Vec2 topLeft{left, bottom + size.y};
    const TextEntry* entry = TextTexture(text, std::max(1, int(style.size + 0.5f)));
    auto draw = [&](Vec2 at, Color color) {
        if (entry)
            DrawTextTexture(*entry, at, color);
        else
            DrawBitmapText(text, at, style.size, color);
    };
    if (style.outline.a > 0) {
        static constexpr Vec2 kOffsets[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (Vec2 offset : kOffsets)
            draw(topLeft + offset, style.outline.WithAlpha(style.outline.a * style.color.a));
    }
    draw(topLeft, style.color);
}

// ---- sprites ----

SDL_Texture* Painter::SpriteTexture(std::string_view name) {
    if (spriteGeneration_ != sprites_.generation()) {
        for (auto& [n, texture] : spriteTextures_) SDL_DestroyTexture(texture);
        spriteTextures_.clear();
        spriteGeneration_ = sprites_.generation();
    }
    if (auto it = spriteTextures_.find(name); it != spriteTextures_.end()) return it->second;
    SDL_Surface* image = sprites_.Find(name);
    if (!image) {
        if (missingSprites_.insert(std::string(name)).second)
            log::Warningf("render: no sprite named \"{}\"; a square stands in for it", name);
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

void Painter::DrawSprite(std::string_view name, const ScreenRect& rect, Color tint, float degrees,
                         bool flipX) {
    if (rect.w <= 0 || rect.h <= 0 || tint.a <= 0) return;
    SDL_Texture* texture = SpriteTexture(name);
    if (!texture) return FillRect(rect, tint);
    SDL_SetTextureColorMod(texture, tint.R8(), tint.G8(), tint.B8());
    SDL_SetTextureAlphaMod(texture, tint.A8());
    SDL_FRect dest = ToSdl(rect);
    if (degrees == 0 && !flipX)
        SDL_RenderCopyF(renderer_, texture, nullptr, &dest);
    else
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dest, -degrees, nullptr,
                          flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

int Painter::width() const {
    return width_;
}
int Painter::height() const {
    return height_;
}

}  // namespace engine
