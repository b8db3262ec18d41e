/*
 * Turns a line's points, or the recent positions of a moving object, into strokes in a draw list.
 * Both Collect methods build world-space points and a StrokeStyle and pass them to CollectStroke,
 * which measures the length along the stroke and then lays it either as one strip of quads or as
 * separate pieces. Dashed strokes and those the strip refuses go the second way. A trail relies on
 * LateUpdate to record and expire its points; its Collect only reads them.
 */
#include "platform/render/line_renderer.h"

#include <cmath>

#include "platform/gameobject.h"
#include "platform/world.h"

namespace engine {
namespace {

constexpr int kMaxDashes = 4096;  // beyond this many pieces a line is drawn solid

struct StrokePoint {
    Vec3 position;
    float width;
    Color color;
};

// t is the fraction of the whole stroke, 0 at its start and 1 at its end, not of the current
// segment.
StrokePoint At(const StrokeStyle& s, Vec3 p, float t) {
    return {p, LerpUnclamped(s.startWidth, s.endWidth, t),
            Color::Lerp(s.startColor, s.endColor, t)};
}

void AddPiece(const WorldView& view, DrawList& list, int order, StrokePoint a, StrokePoint b,
              bool joint) {
    Vec3 pa = a.position, pb = b.position;
    if (!view.ClipSegment(pa, pb)) return;
    Vec3 sa, sb;
    if (!view.Project(pa, sa) || !view.Project(pb, sb)) return;
    Vec2 a2{sa.x, sa.y}, b2{sb.x, sb.y};
    float wa = a.width * view.PixelsPerUnit(pa), wb = b.width * view.PixelsPerUnit(pb);
    // The margin is the full larger width, though the line reaches only half of it to either side,
    // so the box also holds the round join at b.
    float reach = std::max(wa, wb);
    Vec2 min{std::min(a2.x, b2.x) - reach, std::min(a2.y, b2.y) - reach};
    Vec2 max{std::max(a2.x, b2.x) + reach, std::max(a2.y, b2.y) + reach};
    if (!view.OnScreen(min, max)) return;
    list.Begin(order, (sa.z + sb.z) * 0.5f);
    list.Line(a2, b2, wa, wb, a.color, b.color);
    // A round join hides the notch between two thick segments.
    if (joint && wb > 3.f) list.Disc(b2, wb * 0.5f, b.color);
}

// A stroke of one colour whose pieces turn gently is laid as one strip of quads that share
// their edges exactly, so a translucent one shows no darker seam where pieces and their round
// joins would overlap. False (nothing added) when the stroke does not qualify.
bool CollectJoinedStroke(const WorldView& view, DrawList& list, int order,
                         std::span<const Vec3> points, std::span<const float> along,
                         const StrokeStyle& style) {
    constexpr float kGentlestTurn = 0.5f;  // cosine of the sharpest turn a strip takes
    const size_t n = points.size();
    // Each test that can refuse the stroke runs before the first list.Begin, so after a false the
    // caller can lay the whole stroke again as pieces without drawing any part twice.
    if (style.startColor != style.endColor || n < 2) return false;
    std::vector<Vec2> screen(n);
    std::vector<float> depth(n), half(n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 s;
        // One point that does not project sends the whole stroke to AddPiece, which clips each
        // segment before projecting it.
        if (!view.Project(points[i], s)) return false;
        screen[i] = {s.x, s.y};
        depth[i] = s.z;
        // The division is sound because CollectStroke returns early when the total length is zero.
        const float width =
            LerpUnclamped(style.startWidth, style.endWidth, along[i] / along.back());
        // Kept at one pixel or more across, then halved because the strip extends to both sides of
        // the point.
        half[i] = std::max(width * view.PixelsPerUnit(points[i]), 1.f) * 0.5f;
    }
    std::vector<Vec2> dir(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec2 d = screen[i + 1] - screen[i];
        const float length = d.Length();
        // A piece this short on screen has no usable direction, and repeated points would divide
        // by zero below.
        if (length < 1e-3f) return false;
        dir[i] = d / length;
    }
    const bool closed = Vec3::Distance(points.front(), points.back()) < 1e-4f;
    auto normal = [](Vec2 d) { return Vec2{-d.y, d.x}; };
    // Offset of each point's two strip corners from it: along the bisector of its pieces.
    auto offset = [&](size_t i) {
        // An open end has one neighbour, so its edge is square to that piece. In a closed stroke
        // the first and last point both use the last and first directions, which gives them the
        // same corners and shuts the seam.
        const bool first = i == 0, last = i + 1 == n;
        if ((first || last) && !closed) return normal(dir[first ? 0 : n - 2]) * half[i];
        const Vec2 in = dir[first ? n - 2 : i - 1], out = dir[last ? 0 : i];
        const Vec2 bisector = (normal(in) + normal(out)).Normalized();
        // Dividing by the cosine of half the turn keeps the strip's width constant through the
        // bend. At the limit of 60 degrees the half turn is 30, so the corner moves out to 1 /
        // 0.866, about 1.15 times the half width.
        return bisector * (half[i] / std::max(Vec2::Dot(bisector, normal(out)), kGentlestTurn));
    };
    for (size_t i = 0; i + 2 < n; ++i)
        if (Vec2::Dot(dir[i], dir[i + 1]) < kGentlestTurn) return false;
    // The loop above does not see the turn from the last piece back into the first.
    if (closed && n > 2 && Vec2::Dot(dir[n - 2], dir[0]) < kGentlestTurn) return false;
    Vec2 from = offset(0);
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec2 to = offset(i + 1);
        const Vec2 quad[4] = {screen[i] + from, screen[i] - from, screen[i + 1] - to,
                              screen[i + 1] + to};
        // Handed on before the screen test, so the quad after a skipped one still starts from the
        // right edge.
        from = to;
        Vec2 min = quad[0], max = quad[0];
        for (Vec2 q : quad) {
            min = {std::min(min.x, q.x), std::min(min.y, q.y)};
            max = {std::max(max.x, q.x), std::max(max.y, q.y)};
        }
        if (!view.OnScreen(min, max)) continue;
        list.Begin(order, (depth[i] + depth[i + 1]) * 0.5f);
        list.Polygon(quad, style.startColor);
    }
    return true;
}

}  // namespace

// Distances are in world units along the points, so dashes keep their length on
// screen-foreshortened lines and run on across corners. Fewer than two points, or points that all
// coincide, draw nothing.
void CollectStroke(const WorldView& view, DrawList& list, int order, std::span<const Vec3> points,
                   const StrokeStyle& style) {
    if (points.size() < 2) return;
    std::vector<float> along(points.size(), 0.f);
    for (size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + Vec3::Distance(points[i - 1], points[i]);
    float total = along.back();
    if (total <= 0) return;
    float pattern = style.dashLength + style.gapLength;
    bool dashed = style.dashLength > 0 && style.gapLength > 0 && total / pattern < kMaxDashes;
    if (!dashed && CollectJoinedStroke(view, list, order, points, along, style)) return;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        float s0 = along[i], s1 = along[i + 1];
        // Repeated points give a segment of no length, for which point() would divide by zero.
        if (s1 <= s0) continue;
        // Position is interpolated within this segment, width and colour over the whole stroke. On
        // a stroke 10 long with a segment from 4 to 6, s = 4.5 lies a quarter along the segment
        // but takes the style at 0.45.
        auto point = [&](float s) {
            return At(style, Vec3::LerpUnclamped(points[i], points[i + 1], (s - s0) / (s1 - s0)),
                      s / total);
        };
        if (!dashed) {
            AddPiece(view, list, order, point(s0), point(s1), i + 2 < points.size());
            continue;
        }
        // Dash k covers [(k - offset) * pattern, (k - offset) * pattern + dashLength).
        float shift = (style.dashOffset - std::floor(style.dashOffset)) * pattern;
        // Begins with the dash whose pattern contains s0, which may start before the segment. With
        // dash 2, gap 1 and offset 0.5 the shift is 1.5, so at s0 = 0 the first start is -1.5 and
        // only 0 to 0.5 of it is drawn; the next dash runs from 1.5 to 3.5. A dash that crosses a
        // corner is drawn as one piece in each segment.
        for (float start = std::floor((s0 + shift) / pattern) * pattern - shift; start < s1;
             start += pattern) {
            float a = std::max(start, s0), b = std::min(start + style.dashLength, s1);
            if (b > a) AddPiece(view, list, order, point(a), point(b), false);
        }
    }
}

// ---- LineRenderer ----

void LineRenderer::SetPosition(int index, Vec3 position) {
    // An index out of range is ignored; the list grows only through SetPositionCount, SetPositions
    // or the field itself.
    if (index >= 0 && index < positionCount()) positions[size_t(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[size_t(index)] : Vec3{};
}

void LineRenderer::Fields(FieldVisitor& v) {
    v("positions", positions);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("widthMultiplier", widthMultiplier);
    v("startColor", startColor);
    v("endColor", endColor);
    v("dashLength", dashLength);
    v("gapLength", gapLength);
    v("textureOffset", textureOffset);
    RendererFields(v);
}

// The transform moves local points but does not scale the widths, which stay in world units.
// Closing a loop with a copy of the first point is what lets the strip code recognise it as
// closed.
void LineRenderer::Collect(const WorldView& view, DrawList& list) {
    if (positions.size() < 2) return;
    scratch_.clear();
    for (Vec3 p : positions) scratch_.push_back(useWorldSpace ? p : transform().TransformPoint(p));
    if (loop) scratch_.push_back(scratch_.front());
    StrokeStyle style{startWidth * widthMultiplier,
                      endWidth * widthMultiplier,
                      startColor,
                      endColor,
                      dashLength,
                      gapLength,
                      textureOffset.x};
    CollectStroke(view, list, sortingOrder, scratch_, style);
}

// ---- TrailRenderer ----

void TrailRenderer::Fields(FieldVisitor& v) {
    v("time", time);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("minVertexDistance", minVertexDistance);
    v("emitting", emitting);
    RendererFields(v);
}

// Expiry runs before the emitting test, so a trail that stops emitting still fades away. The deque
// is in time order, which makes it enough to check the front. Once it is empty an emitting trail
// records a point even when the object stands still.
void TrailRenderer::LateUpdate() {
    double now = world().time().time;
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    if (!emitting) return;
    Vec3 here = transform().position();
    if (points_.empty() || Vec3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::Collect(const WorldView& view, DrawList& list) {
    if (points_.empty() || time <= 0) return;
    double now = world().time().time;
    // Newest first: the ribbon starts at the object and thins out towards the oldest point.
    std::vector<Vec3> points{transform().position()};
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) points.push_back(it->position);
    // Width and colour follow age, not length: the stroke's fraction stands for the age here.
    float oldest = float((now - points_.front().time) / time);
    // With time 0.5 and an oldest point 0.2 s old, the fraction is 0.4, so a ribbon from 0.2 to 0
    // wide ends at 0.12. A young trail therefore does not taper to nothing at once.
    StrokeStyle style{startWidth, LerpUnclamped(startWidth, endWidth, Clamp01(oldest)), startColor,
                      Color::Lerp(startColor, endColor, Clamp01(oldest))};
    CollectStroke(view, list, sortingOrder, points, style);
}

}  // namespace engine
