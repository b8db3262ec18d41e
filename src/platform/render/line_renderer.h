#pragma once
// LineRenderer: a thick polyline through points in world or local space, with widths and
// colours that run from its start to its end. A dash pattern along the line, shifted by the
// texture offset, gives a dashed look that scrolls when the offset changes each frame.
//
// TrailRenderer: a fading ribbon behind a moving object; it records the object's positions
// over time and forgets each one after `time` seconds.
#include <deque>
#include <vector>

#include "platform/render/renderer.h"

namespace engine {

// The stroke both line kinds share: one thick segment after another, far to near.
struct StrokeStyle {
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color startColor = Color::White(), endColor = Color::White();
    float dashLength = 0, gapLength = 0;  // world units; no gap draws a solid line
    float dashOffset = 0;                 // shift of the pattern, in pattern lengths
};
void CollectStroke(const WorldView& view, DrawList& list, int sortingOrder,
                   std::span<const Vec3> points, const StrokeStyle& style);

class LineRenderer : public ComponentOf<LineRenderer, Renderer> {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;  // false: points are in the object's local space
    bool loop = false;          // joins the last point to the first
    float startWidth = 0.1f;    // world units
    float endWidth = 0.1f;
    float widthMultiplier = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float dashLength = 0;  // world units of each dash; 0 draws a solid line
    float gapLength = 0;   // world units between dashes
    Vec2 textureOffset;    // x shifts the dash pattern along the line, in pattern lengths

    // ---- points ----
    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int count) { positions.resize(size_t(std::max(0, count))); }
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void SetColors(Color start, Color end) {
        startColor = start;
        endColor = end;
    }

    void Fields(FieldVisitor& v) override;
    void Collect(const WorldView& view, DrawList& list) override;

private:
    std::vector<Vec3> scratch_;  // the points in world space, this frame
};

class TrailRenderer : public ComponentOf<TrailRenderer, Renderer> {
public:
    float time = 0.5f;        // seconds a point lives
    float startWidth = 0.2f;  // at the object (world units)
    float endWidth = 0;       // at the oldest point
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float minVertexDistance = 0.1f;  // a new point once the object moved this far
    bool emitting = true;

    TrailRenderer() { SetTicks(kTickLateUpdate); }
    TrailRenderer(const TrailRenderer& other) = default;

    // Forgets every recorded point (a pooled object that reappears elsewhere).
    void Clear() { points_.clear(); }
    int positionCount() const { return int(points_.size()); }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override { Clear(); }
    void LateUpdate() override;
    void Collect(const WorldView& view, DrawList& list) override;

private:
    struct Point {
        Vec3 position;
        double time;  // game time it was recorded
    };
    std::deque<Point> points_;  // oldest first
};

}  // namespace engine
