/*
 * Turns world geometry into screen primitives and paints them in depth order. WorldView copies a
 * camera's pose and lens, then clips and projects points with them. DrawList stores primitives as
 * flat items stamped with the order, depth and layer of the latest Begin, while corners and text
 * styles sit in side arrays addressed by index. Paint sorts small keys and sends the items to a
 * Painter in that order. The items stay until Clear, which leaves the Begin state alone, so a new
 * frame has to start with Begin.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/world.h"

namespace engine {

// ---- WorldView ----

WorldView::WorldView(const Camera& camera, int width, int height)
    : camera_(camera),
      position_(camera.transform().position()),
      forward_(camera.transform().forward()),
      right_(camera.transform().right()),
      up_(camera.transform().up()),
      near_(camera.nearClipPlane),
      orthographic_(camera.orthographic),
      width_(width),
      height_(height) {
    // The camera's projection, with its pose read once per frame instead of once per point.
    inverseRotation_ = camera.transform().rotation().Inverse();
    // In perspective this is the half height at depth 1, which Project scales by depth: a 90
    // degree view gives tan(45 degrees) = 1.
    halfHeight_ = camera.orthographic ? camera.orthographicSize
                                      : std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
    aspect_ = camera.aspect();
    screenW_ = float(camera.world().screenWidth());
    screenH_ = float(camera.world().screenHeight());
}

bool WorldView::Project(Vec3 world, Vec3& screen) const {
    // Refused before the division by depth below; `screen` then keeps its old value.
    if (Depth(world) < near_) return false;
    // Camera::WorldToScreenPoint, step for step.
    Vec3 local = inverseRotation_ * (world - position_);
    // With halfHeight_ 1, depth 2 and local.y 1, halfH is 2 and y lands at 1 / 2 * 0.5 + 0.5 =
    // 0.75 of the screen height. Without the depth factor, orthographic sizes do not shrink with
    // distance.
    float halfH = orthographic_ ? halfHeight_ : halfHeight_ * local.z;
    float halfW = halfH * aspect_;
    screen = {(local.x / halfW * 0.5f + 0.5f) * screenW_,
              (local.y / halfH * 0.5f + 0.5f) * screenH_, local.z};
    return true;
}

// Measures the screen gap between the point and its neighbour one unit to the camera's right,
// which has the same depth. A result of 0 means the point could not be projected, so check before
// dividing by it.
float WorldView::PixelsPerUnit(Vec3 world) const {
    Vec3 a, b;
    if (!Project(world, a) || !Project(world + right_, b)) return 0;
    return Vec2::Distance({a.x, a.y}, {b.x, b.y});
}

bool WorldView::Faces(Vec3 point, Vec3 normal) const {
    // Orthographic view rays are parallel, so one direction serves every point. A surface seen
    // exactly edge-on gives 0 and does not count as facing.
    Vec3 toCamera = orthographic_ ? -forward_ : position_ - point;
    return Vec3::Dot(normal, toCamera) > 0;
}

bool WorldView::ClipSegment(Vec3& a, Vec3& b) const {
    float da = Depth(a) - near_, db = Depth(b) - near_;
    if (da < 0 && db < 0) return false;
    // Signed distances to the plane give the crossing: da = -1 and db = 3 put it at -1 / -4 = 0.25
    // of the way from a to b. At most one of these two cuts runs, since both ends behind has
    // already returned.
    if (da < 0) a = Vec3::LerpUnclamped(a, b, da / (da - db));
    if (db < 0) b = Vec3::LerpUnclamped(b, a, db / (db - da));
    return true;
}

bool WorldView::ProjectPolygon(std::span<const Vec3> corners, std::vector<Vec2>& out) const {
    out.clear();
    size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        Vec3 a = corners[i], b = corners[(i + 1) % n];
        float da = Depth(a) - near_, db = Depth(b) - near_;
        Vec3 s;
        // Each edge adds its start corner if that is in front, then a cut point if the edge
        // crosses the plane. A triangle with one corner behind thus becomes 2 corners + 2 cuts = 4
        // points, in outline order.
        if (da >= 0 && Project(a, s)) out.push_back({s.x, s.y});
        if ((da >= 0) != (db >= 0)) {
            Vec3 cut = Vec3::LerpUnclamped(a, b, da / (da - db));
            // Nudge the cut point just in front of the plane so it projects.
            cut += forward_ * 1e-4f;
            if (Project(cut, s)) out.push_back({s.x, s.y});
        }
    }
    return out.size() >= 3;
}

Vec3 LightDirection() {
    static const Vec3 kLight = Vec3{0.35f, 1.f, -0.45f}.Normalized();
    return kLight;
}

Color Shade(Color base, Vec3 normal, float shading) {
    // Surfaces turned away from the light clamp to 0 and keep the share 1 - shading of their
    // colour. `normal` must have unit length for the factor to stay within 1.
    float lambert = std::max(0.f, Vec3::Dot(normal, LightDirection()));
    float f = (1.f - shading) + shading * lambert;
    return {base.r * f, base.g * f, base.b * f, base.a};
}

// ---- DrawList: gathering ----

void DrawList::Begin(int sortingOrder, float depth, bool screenLayer) {
    order_ = sortingOrder;
    depth_ = depth;
    screen_ = screenLayer;
    // Rises with each Begin, so groups of equal order and depth paint in the order they were
    // begun.
    ++group_;
}

// The reference is good only until the next Add, which may move the items.
DrawList::Item& DrawList::Add(Kind kind) {
    Item& item = items_.emplace_back();
    item.kind = kind;
    item.screen = screen_;
    item.order = order_;
    item.depth = depth_;
    item.group = group_;
    return item;
}

void DrawList::Polygon(std::span<const Vec2> corners, Color color) {
    Item& item = Add(Kind::Polygon);
    // An offset, not a pointer, because corners_ may move as it grows; it is taken before the
    // insert so that it marks the first new corner.
    item.first = uint32_t(corners_.size());
    item.count = uint32_t(corners.size());
    item.colorA = color;
    corners_.insert(corners_.end(), corners.begin(), corners.end());
}

void DrawList::Outline(std::span<const Vec2> corners, Color color, float width) {
    Item& item = Add(Kind::Outline);
    item.first = uint32_t(corners_.size());
    item.count = uint32_t(corners.size());
    item.colorA = color;
    item.widthA = width;
    corners_.insert(corners_.end(), corners.begin(), corners.end());
}

void DrawList::Line(Vec2 a, Vec2 b, float widthA, float widthB, Color colorA, Color colorB) {
    Item& item = Add(Kind::Line);
    item.a = a;
    item.b = b;
    item.widthA = widthA;
    item.widthB = widthB;
    item.colorA = colorA;
    item.colorB = colorB;
}

void DrawList::Disc(Vec2 center, float radius, Color color) {
    Item& item = Add(Kind::Disc);
    item.a = center;
    item.widthA = radius;
    item.colorA = color;
}

void DrawList::Ring(Vec2 center, float radius, float thickness, Color color) {
    Item& item = Add(Kind::Ring);
    item.a = center;
    item.widthA = radius;
    item.widthB = thickness;
    item.colorA = color;
}

void DrawList::Ball(Vec2 center, float radius, Color color, float shading) {
    Item& item = Add(Kind::Ball);
    item.a = center;
    item.widthA = radius;
    // Only the shading is kept here; PaintItem works out the three tones from it.
    item.widthB = shading;
    item.colorA = color;
}

void DrawList::Bar(const ScreenRect& rect, float fill, Color fillColor, Color back, Color border) {
    Item& item = Add(Kind::Bar);
    item.a = {rect.x, rect.y};
    item.b = {rect.w, rect.h};
    item.widthA = fill;
    item.colorA = fillColor;
    item.colorB = back;
    item.colorC = border;
}

void DrawList::Sprite(const std::string* name, const ScreenRect& rect, Color tint, float degrees,
                      bool flipX) {
    Item& item = Add(Kind::Sprite);
    item.count = flipX ? 1 : 0;
    item.name = name;
    item.a = {rect.x, rect.y};
    item.b = {rect.w, rect.h};
    item.colorA = tint;
    item.widthA = degrees;
}

void DrawList::Rect(const ScreenRect& rect, Color color) {
    Item& item = Add(Kind::Rect);
    item.a = {rect.x, rect.y};
    item.b = {rect.w, rect.h};
    item.colorA = color;
}

void DrawList::RectOutline(const ScreenRect& rect, Color color, float thickness) {
    Item& item = Add(Kind::RectOutline);
    item.a = {rect.x, rect.y};
    item.b = {rect.w, rect.h};
    item.colorA = color;
    item.widthA = thickness;
}

void DrawList::Text(const std::string* text, Vec2 position, const TextStyle& style) {
    Item& item = Add(Kind::Text);
    item.name = text;
    item.a = position;
    // The style is copied and found again by index, but the text is held by pointer, so the string
    // must outlive Paint.
    item.first = uint32_t(styles_.size());
    styles_.push_back(style);
}

// ---- DrawList: painting ----

void DrawList::Clear() {
    items_.clear();
    corners_.clear();
    styles_.clear();
    group_ = 0;
}

namespace {

// Float bits that sort like the floats themselves when compared as unsigned integers.
uint32_t OrderedBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    // Positive floats get the top bit set and negative ones are inverted: 1.0f goes from
    // 0x3F800000 to 0xBF800000, -1.0f from 0xBF800000 to 0x407FFFFF, which sorts lower.
    return u & 0x80000000u ? ~u : u ^ 0x80000000u;
}

}  // namespace

void DrawList::Paint(Painter& painter) {
    // One packed key per item: world before screen, sorting order, far before near, then the
    // order of gathering. Sorting small keys beats sorting the items.
    sorted_.resize(items_.size());
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        // Shifted to 0..65535 (order 0 becomes 32768) to fill exactly 16 bits; without the clamp a
        // large order would spill into the layer bit.
        uint64_t order = uint64_t(std::clamp(item.order, -32768, 32767) + 32768);
        // Inverted so that a greater depth gives a smaller key. This happens in 32 bits; widening
        // first would set the upper half and swamp order and layer.
        uint64_t far = ~OrderedBits(item.depth);
        sorted_[i].major = (uint64_t(item.screen) << 48) | (order << 32) | far;
        // The index makes every key unique, so std::sort, which is not stable, still gives one
        // fixed order, and it leads the paint loop back to the item.
        sorted_[i].minor = (uint64_t(item.group) << 32) | i;
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const SortKey& a, const SortKey& b) {
        return a.major != b.major ? a.major < b.major : a.minor < b.minor;
    });
    for (const SortKey& key : sorted_) PaintItem(painter, items_[uint32_t(key.minor)]);
}

void DrawList::PaintItem(Painter& painter, const Item& item) {
    std::span<const Vec2> corners;
    if (item.kind == Kind::Polygon || item.kind == Kind::Outline)
        corners = {corners_.data() + item.first, item.count};
    switch (item.kind) {
        case Kind::Polygon:
            painter.FillPolygon(corners, item.colorA);
            break;
        case Kind::Outline:
            painter.DrawPolygon(corners, item.colorA, item.widthA);
            break;
        case Kind::Line:
            painter.DrawLine(item.a, item.b, item.widthA, item.widthB, item.colorA, item.colorB);
            break;
        case Kind::Disc:
            painter.FillCircle(item.a, item.widthA, item.colorA);
            break;
        case Kind::Ring:
            painter.DrawCircle(item.a, item.widthA, item.colorA, item.widthB);
            break;
        case Kind::Sprite:
            painter.DrawSprite(*item.name, {item.a.x, item.a.y, item.b.x, item.b.y}, item.colorA,
                               item.widthA, item.count != 0);
            break;
        case Kind::Rect:
            painter.FillRect({item.a.x, item.a.y, item.b.x, item.b.y}, item.colorA);
            break;
        case Kind::RectOutline:
            painter.DrawRect({item.a.x, item.a.y, item.b.x, item.b.y}, item.colorA, item.widthA);
            break;
        case Kind::Text:
            painter.DrawText(*item.name, item.a, styles_[item.first]);
            break;
        case Kind::Ball: {
            // The body faces the viewer and a little up; the rim is what turns away.
            static const Vec3 kBodyNormal = Vec3{0, 0.4f, -0.9f}.Normalized();
            const Color base = item.colorA;
            const float shading = item.widthB;
            // The rim's downward normal gets no light, so shading 0.5 halves its colour, while the
            // highlight goes 0.8 * 0.5 = 40% of the way to white. At shading 0 all three tones
            // equal the base.
            painter.FillBall(item.a, item.widthA, Shade(base, Vec3::Down(), shading),
                             Shade(base, kBodyNormal, shading),
                             Color::Lerp(base, Color::White().WithAlpha(base.a), 0.8f * shading));
            break;
        }
        case Kind::Bar:
            painter.FillBar({item.a.x, item.a.y, item.b.x, item.b.y}, item.widthA, item.colorA,
                            item.colorB, item.colorC);
            break;
    }
}

}  // namespace engine
