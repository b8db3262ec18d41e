#pragma once
// WorldView and DrawList: what a renderer component needs to turn its object into screen
// primitives. WorldView projects through the main camera (Camera::WorldToScreenPoint) and
// clips at its near plane; DrawList gathers the primitives of a frame and paints them far to
// near (painter's algorithm by view depth), after sorting by sorting order.
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render/painter.h"

namespace engine {

class Camera;

class WorldView {
public:
    WorldView(const Camera& camera, int width, int height);

    // Screen pixels (bottom-left origin) and depth in front of the camera; false when the
    // point lies behind the near plane.
    bool Project(Vec3 world, Vec3& screen) const;
    // Distance along the camera's forward axis.
    float Depth(Vec3 world) const { return Vec3::Dot(world - position_, forward_); }
    // Pixels that one world unit covers at that point (across the view).
    float PixelsPerUnit(Vec3 world) const;
    // True when a surface at `point` with outward `normal` faces the camera.
    bool Faces(Vec3 point, Vec3 normal) const;
    // Clips a planar world polygon at the near plane and projects it; false when nothing is left.
    bool ProjectPolygon(std::span<const Vec3> corners, std::vector<Vec2>& out) const;
    // Clips a world segment at the near plane; false when it lies wholly behind it.
    bool ClipSegment(Vec3& a, Vec3& b) const;
    // True when a screen box (min and max corners) overlaps the view.
    bool OnScreen(Vec2 min, Vec2 max) const {
        return max.x >= 0 && max.y >= 0 && min.x <= float(width_) && min.y <= float(height_);
    }
    Vec3 cameraPosition() const { return position_; }
    Vec3 cameraRight() const { return right_; }
    Vec3 cameraUp() const { return up_; }
    Vec3 cameraForward() const { return forward_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    const Camera& camera_;
    Vec3 position_, forward_, right_, up_;  // camera pose
    Quat inverseRotation_;                  // world to camera space
    float halfHeight_ = 1;                  // half the view height at depth 1 (or in units)
    float aspect_ = 1;                      // screen width over height
    float screenW_ = 0, screenH_ = 0;       // the camera's screen size, pixels
    float near_;                            // near clip distance
    bool orthographic_;
    int width_, height_;
};

// Faces are lit by one fixed light from above: `shading` 0 keeps the colour, 1 is full contrast.
Color Shade(Color base, Vec3 normal, float shading);
// The unit vector towards that light (up and a little to the right and back); shadows fall
// the other way.
Vec3 LightDirection();

class DrawList {
public:
    // ---- gathering ----
    // Starts a group: the primitives added next share this order and depth and stay together.
    void Begin(int sortingOrder, float depth, bool screenLayer = false);
    void Polygon(std::span<const Vec2> corners, Color color);
    void Outline(std::span<const Vec2> corners, Color color, float width);
    void Line(Vec2 a, Vec2 b, float widthA, float widthB, Color colorA, Color colorB);
    void Disc(Vec2 center, float radius, Color color);
    void Ring(Vec2 center, float radius, float thickness, Color color);
    // A lit ball of `color`: a darker rim, the lit body and a highlight towards the light, as
    // `shading` (0 flat .. 1 full contrast) asks.
    void Ball(Vec2 center, float radius, Color color, float shading);
    // `name` must stay alive until Paint (the renderer's own field).
    void Sprite(const std::string* name, const ScreenRect& rect, Color tint, float degrees = 0,
                bool flipX = false);
    void Rect(const ScreenRect& rect, Color color);
    void RectOutline(const ScreenRect& rect, Color color, float thickness);
    // A bar: `back` with `fillColor` over its left `fill` share (0..1) and a one-pixel frame of
    // `border` (alpha 0: none), laid in that order.
    void Bar(const ScreenRect& rect, float fill, Color fillColor, Color back, Color border);
    void Text(const std::string* text, Vec2 position, const TextStyle& style);

    // ---- painting ----
    // World groups far to near, then the screen layer (bars, labels) far to near.
    void Paint(Painter& painter);
    void Clear();
    size_t size() const { return items_.size(); }

private:
    enum class Kind : uint8_t {
        Polygon,
        Outline,
        Line,
        Disc,
        Ring,
        Sprite,
        Rect,
        RectOutline,
        Text,
        Ball,
        Bar
    };
    struct Item {
        Kind kind;
        bool screen;                    // drawn after every world item
        int order;                      // sorting order, lower first
        float depth;                    // view depth, far first
        uint32_t group;                 // insertion order of the group, for ties
        uint32_t first = 0, count = 0;  // corners (Polygon, Outline); style (Text); flip (Sprite)
        Vec2 a, b;                      // line ends; centre; rect corner and size
        float widthA = 0, widthB = 0;   // widths; radius and thickness; sprite angle
        Color colorA, colorB, colorC;   // colorC: a bar's frame
        const std::string* name = nullptr;  // sprite name or text
    };
    Item& Add(Kind kind);
    void PaintItem(Painter& painter, const Item& item);

    std::vector<Item> items_;
    std::vector<Vec2> corners_;      // shared corner storage
    std::vector<TextStyle> styles_;  // text styles
    struct SortKey {
        uint64_t major, minor;  // layer, order and depth; group and item index
    };
    std::vector<SortKey> sorted_;  // paint order
    int order_ = 0;
    float depth_ = 0;
    bool screen_ = false;
    uint32_t group_ = 0;
};

}  // namespace engine
