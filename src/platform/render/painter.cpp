/*
 * Draws filled and outlined shapes in y-up screen coordinates, flipping them to SDL's y-down space
 * with the cached target height. Shapes take one of two paths: written straight into the surface
 * when the painter has a usable one, or sent to the SDL renderer as rectangles or triangles.
 * Direct writes bypass SDL's queue and clip, so they flush the renderer first and pass ClipArea
 * themselves. The blend mode, clip and target size are cached here and must stay in step with SDL,
 * and the triangle methods share scratch buffers that each clears before use.
 */
#include "platform/render/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/render/software_blit.h"

namespace engine {
namespace {

constexpr float kSmallDisc = 48;  // pixels: smaller discs are drawn from a picture

SDL_Color ToSdl(Color c) {
    return {c.R8(), c.G8(), c.B8(), c.A8()};
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, FontLibrary& fonts, SpriteLibrary& sprites,
                 SDL_Surface* surface)
    : renderer_(renderer), fonts_(fonts), sprites_(sprites) {
    // The direct fills write ARGB values, so a surface in another format is left to the renderer.
    if (surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888) surface_ = surface;
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // blending_ starts false, so this call does reach SDL and brings its mode and the cached flag
    // into agreement.
    SetBlend(true);
    Refresh();
}

Painter::~Painter() {
    // The renderer must still exist here, because SDL_DestroyRenderer frees the textures that
    // belong to it.
    for (auto& [name, texture] : spriteTextures_) SDL_DestroyTexture(texture);
    for (auto& [key, texture] : scaledSprites_) SDL_DestroyTexture(texture);
    for (auto& [key, entry] : textCache_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
}

// ---- target ----

// Opaque drawing skips blending, which the software renderer does pixel by pixel.
void Painter::SetBlend(bool blend) {
    // Skips the SDL call when nothing changes. Code that set the draw blend mode on the renderer
    // directly would leave blending_ stale.
    if (blend == blending_) return;
    blending_ = blend;
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

void Painter::UseColor(Color c) {
    SetBlend(c.A8() < 255);
    SDL_SetRenderDrawColor(renderer_, c.R8(), c.G8(), c.B8(), c.A8());
}

void Painter::Refresh() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    width_ = w;
    height_ = h;
}

void Painter::Clear(Color color) {
    // Picks up a resize before anything is drawn, since the flip of y depends on the height.
    Refresh();
    UseColor(color);
    SDL_RenderClear(renderer_);
}

void Painter::SetClip(const ScreenRect& rect) {
    // SDL wants the top edge: on a target 600 high, a rectangle at y = 20 with height 100 starts
    // at 600 - 20 - 100 = 480. A new clip replaces the current one; they do not nest.
    clip_ = {int(std::floor(rect.x)), int(std::floor(height_ - rect.y - rect.h)),
             int(std::ceil(rect.w)), int(std::ceil(rect.h))};
    clipped_ = true;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

void Painter::ClearClip() {
    if (!clipped_) return;
    clipped_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

SDL_Rect Painter::ClipArea() const {
    return clipped_ ? clip_ : SDL_Rect{0, 0, width_, height_};
}

SDL_FRect Painter::ToSdl(const ScreenRect& r) const {
    return {r.x, float(height_) - r.y - r.h, r.w, r.h};
}

// ---- shapes ----

void Painter::Geometry(const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                       SDL_Texture* texture) {
    // One translucent corner is enough to blend the whole call.
    bool opaque = true;
    for (int i = 0; i < count && opaque; ++i) opaque = vertices[i].color.a == 255;
    SetBlend(!opaque);
    SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
}

int Painter::CircleSegments(float radius) const {
    // More segments for larger circles: radius 4 gives 13, radius 100 gives 85, and from about 115
    // on it stays at 96.
    return std::clamp(int(radius * 0.75f) + 10, 10, 96);
}

void Painter::FillRect(const ScreenRect& rect, Color color) {
    if (rect.w <= 0 || rect.h <= 0 || color.a <= 0) return;
    if (surface_) {
        // The renderer's own rounding: truncate the corner, at least one pixel.
        SDL_FRect r = ToSdl(rect);
        SDL_RenderFlush(renderer_);  // what was queued before lands first
        // A width of 2.7 becomes 2 and a width of 0.4 becomes 1, so thin rectangles do not vanish.
        FillArgb(surface_, {int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)},
                 ClipArea(), color);
        return;
    }
    UseColor(color);
    SDL_FRect r = ToSdl(rect);
    SDL_RenderFillRectF(renderer_, &r);
}

void Painter::DrawRect(const ScreenRect& r, Color color, float t) {
    // A border this thick leaves no hole, so the whole rectangle is filled.
    if (t * 2 >= r.w || t * 2 >= r.h) return FillRect(r, color);
    if (t <= 1.f && !surface_) {
        if (color.a <= 0) return;
        UseColor(color);
        SDL_FRect rect = ToSdl(r);
        SDL_RenderDrawRectF(renderer_, &rect);
        return;
    }
    // Bottom and top take the full width and the sides only the height between them, so a
    // translucent frame has no darker corners. In a 100 x 40 frame 2 thick the sides are 36 high.
    FillRect({r.x, r.y, r.w, t}, color);
    FillRect({r.x, r.y + r.h - t, r.w, t}, color);
    FillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
    FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void Painter::FillBar(const ScreenRect& rect, float fill, Color fillColor, Color back,
                      Color border) {
    if (rect.w <= 0 || rect.h <= 0) return;
    fill = std::clamp(fill, 0.f, 1.f);
    if (!surface_) {
        FillRect(rect, back);
        if (fill > 0) FillRect({rect.x, rect.y, rect.w * fill, rect.h}, fillColor);
        if (border.a > 0) DrawRect(rect, border, 1);
        return;
    }
    // The same pixels as the three rectangles: truncated corner, at least one pixel.
    SDL_FRect r = ToSdl(rect);
    SDL_Rect area{int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)};
    // Any fill above zero shows at least one pixel: 1% of a bar 50 wide is 0.5, which truncates to
    // 0 and is raised to 1.
    int filled = fill > 0 ? std::max(int(rect.w * fill), 1) : 0;
    SDL_RenderFlush(renderer_);
    FillBarArgb(surface_, area, ClipArea(), filled, fillColor, back, border);
}

void Painter::FillCircle(Vec2 center, float radius, Color color) {
    if (radius <= 0 || color.a <= 0) return;
    // When DrawDisc returns false the circle is drawn as triangles below.
    if (software_ && radius <= kSmallDisc && DrawDisc(center, radius, color)) return;
    int n = CircleSegments(radius);
    scratchVertices_.clear();
    scratchIndices_.clear();
    // Qualified because the member functions named ToSdl hide the free one inside the class.
    SDL_Color c = engine::ToSdl(color);
    scratchVertices_.push_back({ToSdl(center), c, {0, 0}});
    for (int i = 0; i < n; ++i) {
        float a = 2.f * kPi * float(i) / float(n);
        scratchVertices_.push_back(
            {ToSdl(center + Vec2{std::cos(a), std::sin(a)} * radius), c, {0, 0}});
        // A fan around vertex 0, the centre, with the rim at 1 to n. The modulo closes it: with n
        // = 10 the last triangle is 0, 10, 1.
        scratchIndices_.insert(scratchIndices_.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    Geometry(scratchVertices_.data(), int(scratchVertices_.size()), scratchIndices_.data(),
             int(scratchIndices_.size()));
}

void Painter::DrawCircle(Vec2 center, float radius, Color color, float thickness) {
    if (radius <= 0 || color.a <= 0) return;
    // A thickness of the radius or more brings the inner edge to the centre and gives a full disc.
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
        // Outer corners have even indices and inner ones odd. Each step joins its pair to the next
        // by two triangles, and the last wraps round to vertices 0 and 1.
        int o0 = 2 * i, i0 = o0 + 1, o1 = 2 * ((i + 1) % n), i1 = o1 + 1;
        scratchIndices_.insert(scratchIndices_.end(), {o0, i0, o1, o1, i0, i1});
    }
    Geometry(scratchVertices_.data(), int(scratchVertices_.size()), scratchIndices_.data(),
             int(scratchIndices_.size()));
}

void Painter::FillPolygon(std::span<const Vec2> corners, Color color) {
    if (corners.size() < 3 || color.a <= 0) return;
    if (surface_) {
        // Written straight into the picture: far cheaper than the renderer's triangles.
        scratchPoints_.clear();
        for (Vec2 p : corners) scratchPoints_.push_back({p.x, float(height_) - p.y});
        SDL_RenderFlush(renderer_);
        FillConvexArgb(surface_, scratchPoints_, ClipArea(), color);
        return;
    }
    scratchVertices_.clear();
    scratchIndices_.clear();
    SDL_Color c = engine::ToSdl(color);
    for (Vec2 p : corners) scratchVertices_.push_back({ToSdl(p), c, {0, 0}});
    // Fans out from corner 0, so four corners give 0, 1, 2 and 0, 2, 3. This covers the right area
    // only for a convex polygon with its corners in order.
    for (int i = 1; i + 1 < int(corners.size()); ++i)
        scratchIndices_.insert(scratchIndices_.end(), {0, i, i + 1});
    Geometry(scratchVertices_.data(), int(scratchVertices_.size()), scratchIndices_.data(),
             int(scratchIndices_.size()));
}

// Goes through the renderer even when there is a surface, because the direct fill takes a single
// colour and SDL blends the corner colours across each triangle.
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
    // The modulo joins the last corner to the first. A single corner gives a line of no length,
    // which DrawLine drops.
    for (size_t i = 0; i < corners.size(); ++i)
        DrawLine(corners[i], corners[(i + 1) % corners.size()], color, thickness);
}

void Painter::DrawLine(Vec2 a, Vec2 b, Color color, float width) {
    DrawLine(a, b, width, width, color, color);
}

void Painter::DrawLine(Vec2 a, Vec2 b, float widthA, float widthB, Color colorA, Color colorB) {
    Vec2 d = b - a;
    float length = d.Length();
    // Also keeps the division by length below away from zero.
    if (length < 1e-4f) return;
    // Never thinner than a pixel, so hair lines stay visible.
    widthA = std::max(widthA, 1.f);
    widthB = std::max(widthB, 1.f);
    // Unit vector square to the line; the corners lie half a width along it on either side. From
    // (0, 0) to (10, 0) at width 4 it is (0, 1), giving (0, 2), (0, -2), (10, -2) and (10, 2), in
    // order round the quad as the fan needs.
    Vec2 n{-d.y / length, d.x / length};
    // Only a line of one colour can take the direct fill; a gradient goes to SDL as two triangles.
    if (surface_ && colorA == colorB) {
        Vec2 quad[4] = {a + n * (widthA * 0.5f), a - n * (widthA * 0.5f), b - n * (widthB * 0.5f),
                        b + n * (widthB * 0.5f)};
        return FillPolygon(quad, colorA);
    }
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
    // Thin lines show no notch worth covering. The two open ends get no dot, so they stay square.
    if (width > 2.5f)
        for (size_t i = 1; i + 1 < points.size(); ++i) FillCircle(points[i], width * 0.5f, color);
}

int Painter::width() const {
    // The size as of the last Refresh, not a fresh query to SDL.
    return width_;
}
int Painter::height() const {
    return height_;
}

}  // namespace engine
