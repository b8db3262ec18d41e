/*
 * Turns a ground component into draw-list entries: a grid of coloured cells, then specks, then
 * trees and rocks with their shadows. Collect drives the steps in that order and lets PlaceProps
 * refresh the remembered prop positions just before they are drawn. Everything that looks random
 * comes from Hash, fed with integers and the seed, so no result depends on the frame or on earlier
 * calls. Places are worked out in the object's local plane and reach the screen through its
 * transform and the view.
 */
#include "platform/render/terrain_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gameobject.h"

namespace engine {
namespace {

// A fixed hash of a lattice point and a seed, spread over [0, 1).
float Hash(int x, int z, int seed) {
    // Unsigned on purpose: negative coordinates convert and the products wrap by rule, where
    // signed overflow would be undefined.
    uint32_t h =
        uint32_t(x) * 0x8da6b343u ^ uint32_t(z) * 0xd8163841u ^ uint32_t(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1;
    // dividing all 32 bits could round up to 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

// Smooth value noise: lattice hashes blended with a smoothstep.
float Noise(float x, float z, int seed) {
    // floor rather than a bare cast, so the fraction stays right below zero: -0.25 lies in cell -1
    // with fraction 0.75.
    int x0 = int(std::floor(x)), z0 = int(std::floor(z));
    float fx = x - float(x0), fz = z - float(z0);
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    float a = Hash(x0, z0, seed), b = Hash(x0 + 1, z0, seed);
    float c = Hash(x0, z0 + 1, seed), d = Hash(x0 + 1, z0 + 1, seed);
    return Lerp(Lerp(a, b, fx), Lerp(c, d, fx), fz);
}

}  // namespace

// The placed* copies and scratch buffers are left out, as they are rebuilt from these values.
void TerrainRenderer::Fields(FieldVisitor& v) {
    v("size", size);
    v("cellSize", cellSize);
    v("noiseScale", noiseScale);
    v("color", color);
    v("colorB", colorB);
    v("detailCount", detailCount);
    v("detailColor", detailColor);
    v("detailSize", detailSize);
    v("hole", hole);
    v("treeCount", treeCount);
    v("rockCount", rockCount);
    v("keepOut", keepOut);
    v("treeColor", treeColor);
    v("trunkColor", trunkColor);
    v("rockColor", rockColor);
    v("treeHeight", treeHeight);
    v("propOrder", propOrder);
    v("seed", seed);
    RendererFields(v);
}

Vec3 TerrainRenderer::Point(float x, float z) const {
    return transform().TransformPoint({x, 0, z});
}

void TerrainRenderer::Collect(const WorldView& view, DrawList& list) {
    if (size.x <= 0 || size.y <= 0) return;
    // The surface and the specks share this one Begin, specks second so that they lie on top; each
    // prop opens its own entries.
    list.Begin(sortingOrder, view.Depth(transform().position()));
    CollectSurface(view, list);
    CollectDetails(view, list);
    PlaceProps();
    for (const Prop& prop : props_) CollectProp(view, list, prop);
}

void TerrainRenderer::CollectSurface(const WorldView& view, DrawList& list) {
    float cell = std::max(cellSize, 0.05f);
    // The count is rounded up and the cell size derived again from it, so the grid ends exactly at
    // the edge: size 10 with cellSize 3 gives 4 cells of 2.5. The cap of 512 bounds the work for
    // tiny cells.
    int nx = std::clamp(int(std::ceil(size.x / cell)), 1, 512);
    int nz = std::clamp(int(std::ceil(size.y / cell)), 1, 512);
    float dx = size.x / float(nx), dz = size.y / float(nz);
    float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f;
    // Each grid corner is projected once and shared by the four cells around it.
    size_t corners = size_t(nx + 1) * size_t(nz + 1);
    screen_.resize(corners);
    front_.resize(corners);
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            size_t k = size_t(j) * size_t(nx + 1) + size_t(i);
            Vec3 s;
            front_[k] = view.Project(Point(x0 + float(i) * dx, z0 + float(j) * dz), s);
            screen_[k] = {s.x, s.y};
        }
    // The noise is sampled by cell index, not by world position: noiseScale 4 gives a step of
    // 0.25, one lattice point every 4 cells, so changing cellSize also changes how wide the
    // patches are.
    float step = 1.f / std::max(noiseScale, 0.01f);
    std::vector<Vec2> clipped;
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            // Distance of the cell's centre plus half its width, that is, its far edge. With unit
            // cells and hole.x = 2, a centre at -1.5 reaches 2 and is skipped, one at -2.5 reaches
            // 3 and is drawn. A zero hole skips nothing.
            if (std::fabs(x0 + (float(i) + 0.5f) * dx) + dx * 0.5f <= hole.x &&
                std::fabs(z0 + (float(j) + 0.5f) * dz) + dz * 0.5f <= hole.y)
                continue;  // wholly inside the hole
            size_t k = size_t(j) * size_t(nx + 1) + size_t(i);
            // Corners in order around the cell (for nx = 10: k, k+1, k+12, k+11); row by row the
            // outline would cross itself.
            size_t ks[4] = {k, k + 1, k + size_t(nx) + 2, k + size_t(nx) + 1};
            float t =
                Noise(float(i) * step, float(j) * step, seed) * 0.8f + Hash(i, j, seed + 7) * 0.2f;
            Color tone = Color::Lerp(color, colorB, t);
            // The shared screen points are used only when all four corners are in front of the
            // camera.
            if (front_[ks[0]] && front_[ks[1]] && front_[ks[2]] && front_[ks[3]]) {
                Vec2 quad[4] = {screen_[ks[0]], screen_[ks[1]], screen_[ks[2]], screen_[ks[3]]};
                Vec2 lo = quad[0], hi = quad[0];
                for (Vec2 p : quad) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
                }
                if (view.OnScreen(lo, hi)) list.Polygon(quad, tone);
                continue;
            }
            // A cell that crosses the near plane is clipped on its own.
            Vec3 world[4] = {Point(x0 + float(i) * dx, z0 + float(j) * dz),
                             Point(x0 + float(i + 1) * dx, z0 + float(j) * dz),
                             Point(x0 + float(i + 1) * dx, z0 + float(j + 1) * dz),
                             Point(x0 + float(i) * dx, z0 + float(j + 1) * dz)};
            if (view.ProjectPolygon(world, clipped)) list.Polygon(clipped, tone);
        }
}

void TerrainRenderer::CollectDetails(const WorldView& view, DrawList& list) {
    static const std::string kSprite = "circle";
    for (int i = 0; i < detailCount; ++i) {
        // The second argument picks an independent value per speck: 1 for x, 2 for z, 3 for size.
        // Raising detailCount adds specks without moving the earlier ones.
        float x = (Hash(i, 1, seed + 11) - 0.5f) * size.x;
        float z = (Hash(i, 2, seed + 11) - 0.5f) * size.y;
        if (std::fabs(x) < hole.x && std::fabs(z) < hole.y) continue;
        Vec3 at = Point(x, z), s;
        if (!view.Project(at, s)) continue;
        float ppu = view.PixelsPerUnit(at);
        float w = detailSize * (0.6f + Hash(i, 3, seed + 11)) * ppu;
        // Specks lie on the ground, so the tilt of the view flattens them.
        float h = w * std::clamp(std::fabs(view.cameraForward().y), 0.3f, 1.f);
        if (w < 0.8f || !view.OnScreen({s.x - w, s.y - h}, {s.x + w, s.y + h})) continue;
        list.Sprite(&kSprite, {s.x - w * 0.5f, s.y - h * 0.5f, w, h}, detailColor);
    }
}

// Redoes the placement only when a value that decides it has changed. Tree height and colours are
// not compared, because CollectProp reads them afresh.
void TerrainRenderer::PlaceProps() {
    if (placedSeed_ == seed && placedTrees_ == treeCount && placedRocks_ == rockCount &&
        placedSize_ == size && placedKeepOut_ == keepOut)
        return;
    placedSeed_ = seed;
    placedTrees_ = treeCount;
    placedRocks_ = rockCount;
    placedSize_ = size;
    placedKeepOut_ = keepOut;
    props_.clear();
    int wanted = std::max(treeCount, 0) + std::max(rockCount, 0);
    // Draws outside the keep-out area; a bounded number of tries keeps a bad setting cheap.
    for (int n = 0, tries = 0; n < wanted && tries < wanted * 20; ++tries) {
        // Hashing the try, not the accepted count, gives each rejected place a new successor. If
        // keepOut covers the whole ground, the loop ends after 20 tries per wanted prop with none
        // placed.
        float x = (Hash(tries, 5, seed + 23) - 0.5f) * size.x;
        float z = (Hash(tries, 6, seed + 23) - 0.5f) * size.y;
        if (std::fabs(x) < keepOut.x && std::fabs(z) < keepOut.y) continue;
        // The first treeCount accepted places become trees and the rest rocks, so adding rocks
        // leaves the trees where they were. The scale runs from 0.7 to 1.3.
        props_.push_back({{x, 0, z}, 0.7f + 0.6f * Hash(tries, 7, seed + 23), n < treeCount});
        ++n;
    }
}

void TerrainRenderer::CollectProp(const WorldView& view, DrawList& list, const Prop& prop) {
    static const std::string kShadow = "shadow";
    Vec3 base = transform().TransformPoint(prop.local), s;
    if (!view.Project(base, s)) return;
    float ppu = view.PixelsPerUnit(base);
    float height = (prop.tree ? treeHeight : 0.45f) * prop.scale;
    float width = prop.tree ? height * 0.55f : height * 1.5f;
    float w = width * ppu, h = height * ppu;
    if (w < 1 || !view.OnScreen({s.x - w, s.y - h}, {s.x + w, s.y + h * 1.5f})) return;
    float tilt = std::clamp(std::fabs(view.cameraForward().y), 0.3f, 1.f);
    // The shadow first, on the ground, then the body standing up towards the viewer.
    list.Begin(sortingOrder + 1, view.Depth(base));
    list.Sprite(&kShadow, {s.x - w * 0.7f, s.y - w * 0.35f * tilt, w * 1.4f, w * 0.7f * tilt},
                Color{0, 0, 0, 0.3f});
    list.Begin(propOrder, view.Depth(base));
    // How much of a prop's height shows: 0.4 seen from straight above (tilt 1), about 0.97 at the
    // flattest tilt of 0.3.
    float upright = std::sqrt(std::max(0.f, 1.f - tilt * tilt)) * 0.6f + 0.4f;
    Vec2 foot{s.x, s.y};
    if (!prop.tree) {
        // A rock: a low lump, lit on top.
        Vec2 lump[6] = {foot + Vec2{-w * 0.5f, 0},
                        foot + Vec2{-w * 0.35f, h * 0.6f},
                        foot + Vec2{w * 0.05f, h * upright},
                        foot + Vec2{w * 0.45f, h * 0.5f},
                        foot + Vec2{w * 0.5f, 0},
                        foot + Vec2{0, -h * 0.25f}};
        list.Polygon(lump, rockColor);
        Vec2 top[4] = {lump[1], lump[2], lump[3], foot + Vec2{0, h * 0.3f}};
        list.Polygon(top, Color::Lerp(rockColor, Color::White(), 0.2f));
        return;
    }
    // A tree: a trunk and a pointed crown, its lit half brighter than the other.
    float trunkTop = h * 0.3f * upright, tip = h * upright + h * 0.15f;
    Vec2 trunk[4] = {foot + Vec2{-w * 0.08f, 0}, foot + Vec2{w * 0.08f, 0},
                     foot + Vec2{w * 0.08f, trunkTop}, foot + Vec2{-w * 0.08f, trunkTop}};
    list.Polygon(trunk, trunkColor);
    // The crown halves share the edge from mid to apex. As mid lies below the crown's outer
    // corners, the crown overlaps the top of the trunk drawn before it.
    Vec2 apex = foot + Vec2{0, tip}, mid = foot + Vec2{0, trunkTop * 0.6f};
    Vec2 lit[3] = {foot + Vec2{-w * 0.5f, trunkTop}, mid, apex};
    Vec2 dark[3] = {mid, foot + Vec2{w * 0.5f, trunkTop}, apex};
    list.Polygon(lit, Color::Lerp(treeColor, Color::White(), 0.12f));
    list.Polygon(dark, Shade(treeColor, Vec3::Right(), 0.5f));
}

}  // namespace engine
