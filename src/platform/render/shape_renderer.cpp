/*
 * Turns one shape into screen primitives each time it is collected, keeping nothing between calls.
 * Collect takes the object's world transform into a Pose, lets the shadow go first if there is
 * one, then opens an entry at the depth of the shape's centre and hands over to the method for its
 * kind. These methods build corners in local space, carry them to the world with Pose::Point and
 * to pixels with the view. Faces turned from the camera, and polygons the view cannot project, are
 * skipped.
 */
#include "platform/render/shape_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/gameobject.h"

namespace engine {

// Scale comes first, then rotation, then position; another order would shear a turned, unevenly
// scaled shape.
struct ShapeRenderer::Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Vec3 Point(Vec3 local) const { return position + rotation * Vec3::Scale(local, scale); }
};

namespace {

bool OnScreen(const WorldView& view, std::span<const Vec2> corners) {
    // The box starts inside out so that the first corner sets both ends. The test is coarse: a
    // polygon passes when its bounding box meets the screen, even if the polygon itself does not.
    Vec2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};
    for (Vec2 p : corners) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return view.OnScreen(min, max);
}

// Convex hull of screen points (monotone chain), for the outline of a solid's silhouette.
std::vector<Vec2> Hull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    // The first pass stores at most n points and the second at most n - 1, so twice the count is
    // enough room.
    std::vector<Vec2> h(2 * p.size());
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // k is the number of points kept so far. A cross product of zero or less pops the last one,
    // which also drops duplicates and points along a straight edge.
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The way back from right to left. With t = k + 1 it pops only points it added itself, never
    // those of the first pass.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is dropped.
    h.resize(k - 1);
    return h;
}

}  // namespace

void ShapeRenderer::Fields(FieldVisitor& v) {
    v("shape", shape);
    v("color", color);
    v("size", size);
    v("center", center);
    v("taper", taper);
    v("segments", segments);
    v("shading", shading);
    v("outline", outline);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
    v("shadow", shadow);
    v("shadowScale", shadowScale);
    v("shadowColor", shadowColor);
    v("groundHeight", groundHeight);
    v("shadowOrder", shadowOrder);
    RendererFields(v);
}

void ShapeRenderer::Collect(const WorldView& view, DrawList& list) {
    Transform& t = transform();
    Pose pose{t.position(), t.rotation(), t.lossyScale()};
    // The shadow calls Begin with its own order and depth, so it must come before the Begin below,
    // which sets those of the shape itself.
    if (shadow) CollectShadow(view, list, pose);
    list.Begin(sortingOrder, view.Depth(pose.Point(center)));
    switch (shape) {
        case ShapeKind::Box:
            CollectBox(view, list, pose);
            break;
        case ShapeKind::Cylinder:
            CollectCylinder(view, list, pose);
            break;
        case ShapeKind::Sphere:
            CollectSphere(view, list, pose);
            break;
        case ShapeKind::Disc:
        case ShapeKind::Quad:
            CollectFlat(view, list, pose);
            break;
    }
}

void ShapeRenderer::CollectBox(const WorldView& view, DrawList& list, const Pose& pose) {
    // Bits 0, 1 and 2 of a corner's index choose the positive side in x, y and z: corner 5 (binary
    // 101) is +x, -y, +z.
    Vec3 h = size * 0.5f;
    std::array<Vec3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[i] =
            pose.Point(center + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    struct Face {
        int corners[4];
        Vec3 normal;
    };
    // Each face lists its corners in order around the edge, so entries 0 and 2 are opposite and
    // their mean is the face's middle.
    static constexpr Face kFaces[6] = {
        {{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 5, 7, 3}, {1, 0, 0}},  {{0, 4, 5, 1}, {0, -1, 0}},
        {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 6, 7, 5}, {0, 0, 1}},
    };
    std::vector<Vec2> screen;
    for (const Face& face : kFaces) {
        Vec3 normal = pose.rotation * face.normal;
        Vec3 world[4] = {c[face.corners[0]], c[face.corners[1]], c[face.corners[2]],
                         c[face.corners[3]]};
        Vec3 mid = (world[0] + world[2]) * 0.5f;
        // The visible faces of a convex solid do not cover each other on screen, so they need no
        // sorting among themselves.
        if (!view.Faces(mid, normal) || !view.ProjectPolygon(world, screen)) continue;
        list.Polygon(screen, Shade(color, normal, shading));
        if (outline) list.Outline(screen, outlineColor, outlineWidth);
    }
}

void ShapeRenderer::CollectCylinder(const WorldView& view, DrawList& list, const Pose& pose) {
    // Fewer than three corners make no polygon; the upper limit bounds the work per frame.
    int n = std::clamp(segments, 3, 128);
    // The radius comes from size.x alone, and a negative taper counts as 0. Size (2, 2) with taper
    // 0.5 gives r = 1, top = 0.5 and hy = 1.
    float r = size.x * 0.5f, top = r * std::max(0.f, taper), hy = size.y * 0.5f;
    std::vector<Vec3> lower(n), upper(n);
    for (int i = 0; i < n; ++i) {
        float a = 2.f * kPi * float(i) / float(n);
        Vec3 dir{std::cos(a), 0, std::sin(a)};
        lower[i] = pose.Point(center + Vec3{dir.x * r, -hy, dir.z * r});
        upper[i] = pose.Point(center + Vec3{dir.x * top, hy, dir.z * top});
    }
    Vec3 up = pose.rotation * Vec3::Up();
    std::vector<Vec2> screen, silhouette;
    // Sides lean outwards by the taper; a side faces the camera when its slanted normal does.
    float lean = (r - top) / std::max(size.y, 1e-4f);
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        // Half a step on from corner i, so the normal belongs to the middle of the side.
        float a = 2.f * kPi * (float(i) + 0.5f) / float(n);
        // The size (2, 2), taper 0.5 example has lean (1 - 0.5) / 2 = 0.25: the normal rises 0.25
        // for each unit outwards, at right angles to the slanted side.
        Vec3 normal = (pose.rotation * Vec3{std::cos(a), lean, std::sin(a)}).Normalized();
        // Along the lower edge and back along the upper one. In a cone both upper corners coincide
        // at the tip.
        Vec3 quad[4] = {lower[i], lower[j], upper[j], upper[i]};
        Vec3 mid = (lower[i] + upper[j]) * 0.5f;
        if (!view.Faces(mid, normal) || !view.ProjectPolygon(quad, screen)) continue;
        list.Polygon(screen, Shade(color, normal, shading));
        // Sides are not outlined one by one, which would draw a line at every segment; their
        // corners are gathered for a single outline around the whole.
        if (outline) silhouette.insert(silhouette.end(), screen.begin(), screen.end());
    }
    // A visible cap outlines its own rim, since part of that rim lies inside the silhouette and
    // the hull would miss it.
    auto cap = [&](const std::vector<Vec3>& ring, Vec3 normal, float hyCap) {
        if (!view.Faces(pose.Point(center + Vec3{0, hyCap, 0}), normal)) return;
        if (!view.ProjectPolygon(ring, screen)) return;
        list.Polygon(screen, Shade(color, normal, shading));
        if (!outline) return;
        list.Outline(screen, outlineColor, outlineWidth);
        silhouette.insert(silhouette.end(), screen.begin(), screen.end());
    };
    // A cone's top ring has no area, so only the lower cap is left.
    if (top > 0) cap(upper, up, hy);
    cap(lower, -up, -hy);
    if (outline && silhouette.size() >= 3)
        list.Outline(Hull(std::move(silhouette)), outlineColor, outlineWidth);
}

void ShapeRenderer::CollectSphere(const WorldView& view, DrawList& list, const Pose& pose) {
    Vec3 middle = pose.Point(center), s;
    if (!view.Project(middle, s)) return;
    // The largest scale axis sets the radius, so the ball stays round under uneven scaling: size.x
    // 1 with scale (1, 2, 1) gives a world radius of 1.
    float radius = size.x * 0.5f * std::max({pose.scale.x, pose.scale.y, pose.scale.z}) *
                   view.PixelsPerUnit(middle);
    if (radius <= 0 || !view.OnScreen({s.x - radius, s.y - radius}, {s.x + radius, s.y + radius}))
        return;
    Vec2 c{s.x, s.y};
    list.Ball(c, radius, color, shading);
    if (outline) list.Ring(c, radius, outlineWidth, outlineColor);
}

void ShapeRenderer::CollectShadow(const WorldView& view, DrawList& list, const Pose& pose) {
    // Static because the list is given its address, which then stays valid after this call.
    static const std::string kSprite = "shadow";
    Vec3 middle = pose.Point(center);
    float height = middle.y - groundHeight;
    // The small tolerance keeps the shadow of a shape whose centre is at ground height despite
    // rounding.
    if (height < -1e-3f) return;  // below its ground: nothing to cast on
    // Slide the patch away from the light by the height, as a low sun would.
    Vec3 light = LightDirection();
    // Follows the light's line through the centre down to the ground: with light (1, 2, 0) and
    // height 4, the spot moves by -2 in x. This needs a light direction with a nonzero y.
    Vec3 spot{middle.x - light.x / light.y * height, groundHeight,
              middle.z - light.z / light.y * height};
    float footprint = std::max(size.x * pose.scale.x, size.z * pose.scale.z);
    // A sphere ignores size.z, so its footprint must too.
    if (shape == ShapeKind::Sphere) footprint = size.x * std::max(pose.scale.x, pose.scale.z);
    float radius = 0.5f * footprint * shadowScale;
    // Seen from straight above the camera's forward has no ground part: its up stands in.
    Vec3 flatForward{view.cameraForward().x, 0, view.cameraForward().z};
    if (flatForward.SqrLength() < 1e-6f) flatForward = {view.cameraUp().x, 0, view.cameraUp().z};
    flatForward = flatForward.Normalized();
    Vec3 flatRight = Vec3{view.cameraRight().x, 0, view.cameraRight().z}.Normalized();
    Vec3 s, across, along;
    // Points one radius to the right and one forward on the ground are projected to measure the
    // patch's half-width and half-height in pixels.
    if (radius <= 0 || !view.Project(spot, s) || !view.Project(spot + flatRight * radius, across) ||
        !view.Project(spot + flatForward * radius, along))
        return;
    float w = Vec2::Distance({across.x, across.y}, {s.x, s.y});
    // Seen at a grazing angle the patch would shrink to a line; at w = 50 it keeps a half-height
    // of at least 10.
    float h = std::max(std::fabs(along.y - s.y), 0.2f * w);
    if (!view.OnScreen({s.x - w, s.y - h}, {s.x + w, s.y + h})) return;
    list.Begin(shadowOrder, view.Depth(spot));
    list.Sprite(&kSprite, {s.x - w, s.y - h, 2 * w, 2 * h}, shadowColor);
}

// Flat shapes lie at local y = 0. They have no facing test and no shading, so both sides show in
// the plain colour.
void ShapeRenderer::CollectFlat(const WorldView& view, DrawList& list, const Pose& pose) {
    std::vector<Vec3> world;
    if (shape == ShapeKind::Quad) {
        float hx = size.x * 0.5f, hz = size.z * 0.5f;
        for (Vec3 corner : {Vec3{-hx, 0, -hz}, Vec3{hx, 0, -hz}, Vec3{hx, 0, hz}, Vec3{-hx, 0, hz}})
            world.push_back(pose.Point(center + corner));
    } else {
        int n = std::clamp(segments, 3, 128);
        float r = size.x * 0.5f;
        for (int i = 0; i < n; ++i) {
            float a = 2.f * kPi * float(i) / float(n);
            world.push_back(pose.Point(center + Vec3{std::cos(a) * r, 0, std::sin(a) * r}));
        }
    }
    std::vector<Vec2> screen;
    if (!view.ProjectPolygon(world, screen)) return;
    if (!OnScreen(view, screen)) return;
    list.Polygon(screen, color);
    if (outline) list.Outline(screen, outlineColor, outlineWidth);
}

}  // namespace engine
