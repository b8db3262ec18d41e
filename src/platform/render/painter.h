#pragma once
// Painter: the small 2D drawing API over one SDL renderer. Everything the world and the
// interface draw goes through it: rectangles, circles, convex polygons, thick lines, text and
// named sprites.
//
// Coordinates are the engine's screen space: pixels, origin at the bottom left, y up (the
// same space as Input::mousePosition and Camera::WorldToScreenPoint).
#include <SDL.h>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/render/fonts.h"
#include "platform/render/sprites.h"

namespace engine {

// A rectangle in screen space: (x, y) is its bottom-left corner.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Bottom, Middle, Top };

struct TextStyle {
    float size = 18;  // pixel height of the font
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Bottom;
    Color outline = Color::Clear();  // a one-pixel outline when its alpha is above 0
};

// A polygon corner with its own colour (for gradients along lines and shaded faces).
struct PaintVertex {
    Vec2 position;
    Color color;
};

class Painter {
public:
    // `surface`, when given, is the picture a software renderer draws into: rectangles are
    // then written into it directly, which is much faster.
    Painter(SDL_Renderer* renderer, FontLibrary& fonts, SpriteLibrary& sprites,
            SDL_Surface* surface = nullptr);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // ---- target ----
    int width() const;
    int height() const;
    // Reads the target size again (after a resize); Clear does this too.
    void Refresh();
    void Clear(Color color);
    // Limits drawing to a rectangle until ClearClip (for scrolled or masked interface parts).
    void SetClip(const ScreenRect& rect);
    void ClearClip();

    // ---- shapes ----
    void FillRect(const ScreenRect& rect, Color color);
    void DrawRect(const ScreenRect& rect, Color color, float thickness = 1);
    void FillCircle(Vec2 center, float radius, Color color);
    // A ball: a disc of `rim`, the body (0.82 of it, towards the upper left) and the highlight
    // (0.3 of it, further up left) over it. Drawn from one picture per size and colours when
    // the painter writes into its picture itself.
    void FillBall(Vec2 center, float radius, Color rim, Color body, Color light);
    // `back` over `rect`, `fillColor` over its left `fill` share and a one-pixel frame of
    // `border` (alpha 0: none), each laid over the last; one pass over the pixels when the
    // painter writes into its picture itself.
    void FillBar(const ScreenRect& rect, float fill, Color fillColor, Color back, Color border);
    void DrawCircle(Vec2 center, float radius, Color color, float thickness = 1);
    // A convex polygon (corners in order, either winding).
    void FillPolygon(std::span<const Vec2> corners, Color color);
    void FillPolygon(std::span<const PaintVertex> corners);
    void DrawPolygon(std::span<const Vec2> corners, Color color, float thickness = 1);
    void DrawLine(Vec2 a, Vec2 b, Color color, float width = 1);
    // A thick line whose width and colour go from a's to b's.
    void DrawLine(Vec2 a, Vec2 b, float widthA, float widthB, Color colorA, Color colorB);
    // A round dot at each join keeps thick polylines free of notches.
    void DrawPolyline(std::span<const Vec2> points, Color color, float width = 1);

    // ---- text ----
    // `position` is the anchor point chosen by the style's alignment.
    void DrawText(std::string_view text, Vec2 position, const TextStyle& style);
    Vec2 MeasureText(std::string_view text, float size);
    // How far below its baseline the font of this text reaches, in pixels (the bitmap font's
    // share of its cell when no font is there).
    float TextDescent(std::string_view text, float size);

    // ---- sprites ----
    // Draws a named sprite stretched over `rect`, tinted, turned by `degrees` counter-clockwise,
    // optionally mirrored left to right.
    void DrawSprite(std::string_view name, const ScreenRect& rect, Color tint = Color::White(),
                    float degrees = 0, bool flipX = false);
    SpriteLibrary& sprites() { return sprites_; }
    FontLibrary& fonts() { return fonts_; }

private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;  // for the renderer
        SurfacePtr image;                // or, for direct copies, the RGBA32 picture
        int width = 0, height = 0;
        std::list<std::string>::iterator age;
    };

    void SetBlend(bool blend);
    void UseColor(Color color);  // draw colour and the blend mode it needs
    SDL_FPoint ToSdl(Vec2 p) const { return {p.x, float(height_) - p.y}; }
    SDL_FRect ToSdl(const ScreenRect& r) const;
    void Geometry(const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                  SDL_Texture* texture = nullptr);
    SDL_Texture* SpriteTexture(std::string_view name);
    bool CopyScaled(std::string_view name, const ScreenRect& rect, Color tint);
    bool DrawDisc(Vec2 center, float radius, Color color);
    SDL_Rect ClipArea() const;  // the clip in SDL coordinates, or the whole target
    const TextEntry* TextTexture(std::string_view text, int pixelSize);
    void DrawTextTexture(const TextEntry& entry, Vec2 topLeft, Color color);
    void DrawBitmapText(std::string_view text, Vec2 topLeft, float size, Color color);
    int CircleSegments(float radius) const;

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    SpriteLibrary& sprites_;
    SDL_Surface* surface_ = nullptr;  // direct fills, when set
    bool software_ = false;           // SDL's software renderer
    SDL_Rect clip_{};                 // in SDL coordinates
    bool clipped_ = false;
    std::unordered_map<std::string, SDL_Texture*> scaledSprites_;  // key: name, size
    std::unordered_map<std::string, SurfacePtr> scaledImages_;     // the same, for direct copies
    struct BallKey {
        int size;                   // pixels across
        uint32_t rim, body, light;  // ARGB colours
        bool operator==(const BallKey&) const = default;
    };
    struct BallKeyHash {
        size_t operator()(const BallKey& k) const;
    };
    // Ball pictures in final ARGB colours (straight alpha), size x size pixels.
    std::unordered_map<BallKey, std::vector<uint32_t>, BallKeyHash> balls_;
    bool blending_ = false;       // current draw blend mode
    int width_ = 0, height_ = 0;  // target size; height flips y
    std::map<std::string, SDL_Texture*, std::less<>> spriteTextures_;
    uint64_t spriteGeneration_ = 0;                         // library version the textures match
    std::set<std::string, std::less<>> missingSprites_;     // warned about once each
    std::unordered_map<std::string, TextEntry> textCache_;  // key: size + '\n' + text
    std::list<std::string> textAge_;                        // oldest first
    std::vector<SDL_Vertex> scratchVertices_;
    std::vector<int> scratchIndices_;
    std::vector<Vec2> scratchPoints_;  // polygon corners in picture pixels
};

}  // namespace engine
