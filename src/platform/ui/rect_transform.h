#pragma once
// RectTransform: the rectangle of an interface element, laid out against its parent's rectangle.
//
// Anchors (anchorMin, anchorMax, fractions of the parent's rectangle) mark a reference area;
// sizeDelta is the size beyond that area; the element's pivot (fractions of its own rectangle)
// sits at the anchor reference point plus the anchored position. The anchored position IS the
// object's Transform local position (x, y), so local moves, data files ("position") and tweens
// all move interface elements the same way; the local scale (x, y) and the rotation about z
// apply around the pivot. Reparent interface objects with worldPositionStays = false.
//
// Screen coordinates are pixels with the origin at the bottom left, y up (as Input reports).
#include <array>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle: position of its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool operator==(const Rect&) const = default;
};

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotation(float degrees);
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    Affine2 Inverse() const;
    float Determinant() const { return a * d - b * c; }
};

// Where an element lives: its rectangle in its own space (pivot at the origin) and the map
// from that space to screen pixels.
struct RectSpace {
    Rect rect;
    Affine2 toScreen;
};

class RectTransform : public ComponentOf<RectTransform> {
public:
    const RectTransform* AsRectTransform() const override { return this; }
    // Set these through SetAnchors, SetPivot and SetSizeDelta once the element is live: the
    // setters tell the interface that its layout changed (World::interfaceVersion); writing the
    // fields is for building an element before it is shown.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    void Fields(FieldVisitor& v) override;

    // ---- placement ----
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // New anchors, keeping the anchored position and sizeDelta.
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    void SetSizeDelta(Vec2 size);
    // Stretches over the whole parent rectangle with the given margins.
    void Stretch(float left = 0, float right = 0, float bottom = 0, float top = 0);
    // Makes the element occupy `r`, given in the space of the parent's rectangle
    // `parentRect` (origin at the parent's pivot), keeping anchors and pivot; used by layouts.
    void SetRectInParent(const Rect& parentRect, const Rect& r);
    // The size of the rectangle, whatever the anchors (sizeDelta adjusted to match).
    void SetSize(Vec2 size);

    // ---- where it is ----
    // Rectangle in the element's own space (the pivot at the origin).
    Rect rect() const { return Space().rect; }
    Vec2 size() const { return rect().size(); }
    RectSpace Space() const;
    // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> ScreenCorners() const;
    // Bounding box of the corners in screen pixels.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // The pivot's position in screen pixels; setting it moves the anchored position.
    Vec2 screenPosition() const;
    void SetScreenPosition(Vec2 screen);
    // The root canvas this element belongs to (nullptr when under none).
    Canvas* canvas() const;

    // The space of a child placed under `parent` (either may lack a RectTransform).
    static RectSpace ChildSpace(const RectSpace& parent, const GameObject& child);
    // The space of an object that is an interface element (or a plain object inside one).
    static RectSpace SpaceOf(const GameObject& object);
};

}  // namespace engine
