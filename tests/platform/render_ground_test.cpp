// The ground under things: shadows that shapes cast on it, and the terrain drawn by code
// (toned cells, specks, trees and rocks kept off an inner area).
#include <gtest/gtest.h>

#include "render_scene.h"

namespace engine::test {
namespace {

// The scene's camera moved up to look down on the ground plane at the origin.
class GroundDrawing : public RenderScene {
protected:
    static constexpr Color kGrass{0.3f, 0.6f, 0.3f, 1};

    GroundDrawing() {
        camera->transform().SetPosition({0, 5, -4});
        camera->transform().LookAt({0, 0, 0});
    }
    ShapeRenderer* Ground() {
        ShapeRenderer* g = AddShape("Ground", ShapeKind::Quad, {0, 0, 0}, kGrass, {30, 1, 30});
        g->sortingOrder = -10;
        return g;
    }
    // Where the shadow of a point at height `h` over the origin should fall: away from the
    // light by the height.
    static Vec3 SpotUnder(float h) {
        Vec3 light = LightDirection();
        return {-light.x / light.y * h, 0, -light.z / light.y * h};
    }
    // The shadowed pixels: the grass colour darkened (not the shape's own colour).
    struct Shade {
        int count = 0;
        Vec2 centre;
    };
    Shade Shadowed() const {
        Shade s;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Color c = At(x, y);
                if (c.g < kGrass.g - 0.05f && c.r <= kGrass.r + 0.01f) {
                    ++s.count;
                    s.centre += Vec2{float(x), float(y)};
                }
            }
        if (s.count) s.centre = s.centre / float(s.count);
        return s;
    }
};

TEST_F(GroundDrawing, AShadowDarkensTheGroundUnderItsShapeOnlyWhenAsked) {
    Ground();
    ShapeRenderer* ball =
        AddShape("Ball", ShapeKind::Sphere, {0, 1, 0}, Color::Red(), {0.8f, 0.8f, 0.8f});
    Draw();
    EXPECT_EQ(Shadowed().count, 0) << "off by default";

    ball->shadow = true;
    Draw();
    Shade shade = Shadowed();
    EXPECT_GT(shade.count, 20);
    EXPECT_LT(Vec2::Distance(shade.centre, ScreenOf(SpotUnder(1))), 4.f)
        << "centred where the light casts it";
    Vec2 ball2d = ScreenOf({0, 1, 0});
    EXPECT_TRUE(Near(At(int(ball2d.x), int(ball2d.y)), Color::Red(), 0.1f))
        << "the shadow lies under the solid, not over it";
}

TEST_F(GroundDrawing, AHigherShapeCastsItsShadowFurtherAway) {
    Ground();
    ShapeRenderer* ball =
        AddShape("Ball", ShapeKind::Sphere, {0, 0.3f, 0}, Color::Red(), {0.4f, 0.4f, 0.4f});
    ball->shadow = true;
    float lastOffset = -1;
    for (float h : {0.3f, 1.f, 2.f}) {
        ball->transform().SetPosition({0, h, 0});
        Draw();
        Shade shade = Shadowed();
        ASSERT_GT(shade.count, 0) << h;
        // The ball hides part of a low shadow, which moves the centre of what is seen a little.
        EXPECT_LT(Vec2::Distance(shade.centre, ScreenOf(SpotUnder(h))), 5.f) << h;
        float offset = Vec2::Distance(shade.centre, ScreenOf({0, 0, 0}));
        EXPECT_GT(offset, lastOffset) << h;
        lastOffset = offset;
    }
    ball->transform().SetPosition({0, -0.5f, 0});
    Draw();
    EXPECT_EQ(Shadowed().count, 0) << "under the ground there is nothing to cast on";
}

TEST_F(GroundDrawing, TerrainCoversItsAreaInTonesBetweenItsTwoColours) {
    camera->transform().SetPosition({0, 10, -8});
    camera->transform().LookAt({0, 0, 0});
    auto* t = world.CreateObject("Terrain")->AddComponent<TerrainRenderer>();
    t->size = {8, 8};
    t->cellSize = 0.5f;
    t->color = {0.2f, 0.5f, 0.2f, 1};
    t->colorB = {0.3f, 0.7f, 0.3f, 1};
    Draw();
    float lowest = 1, highest = 0;
    for (float x = -3.5f; x <= 3.5f; x += 0.5f)
        for (float z = -3.5f; z <= 3.5f; z += 0.5f) {
            Vec2 p = ScreenOf({x + 0.1f, 0, z + 0.1f});
            Color c = At(int(p.x), int(p.y));
            ASSERT_FALSE(Near(c, kBackground, 0.02f)) << x << ", " << z;
            lowest = std::min(lowest, c.g);
            highest = std::max(highest, c.g);
        }
    EXPECT_GE(lowest, 0.5f - 0.02f);
    EXPECT_LE(highest, 0.7f + 0.02f);
    EXPECT_GT(highest - lowest, 0.05f) << "the tones vary over the ground";
    Vec2 outside = ScreenOf({5, 0, 0});
    EXPECT_TRUE(Near(At(int(outside.x), int(outside.y)), kBackground, 0.02f));
}

TEST_F(GroundDrawing, TheSeedFixesThePictureAndAnotherSeedChangesIt) {
    auto* t = world.CreateObject("Terrain")->AddComponent<TerrainRenderer>();
    t->size = {8, 8};
    t->cellSize = 0.5f;
    t->detailCount = 40;
    t->treeCount = 6;
    t->rockCount = 3;
    t->keepOut = {2, 2};
    auto picture = [&] {
        Draw();
        std::vector<Color> pixels;
        for (int y = 0; y < kHeight; y += 3)
            for (int x = 0; x < kWidth; x += 3) pixels.push_back(At(x, y));
        return pixels;
    };
    auto first = picture(), again = picture();
    t->seed = 2;
    auto other = picture();
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(GroundDrawing, PropsStandOutsideTheKeepOutArea) {
    auto* t = world.CreateObject("Terrain")->AddComponent<TerrainRenderer>();
    t->size = {10, 10};
    t->color = t->colorB = {0.2f, 0.5f, 0.2f, 1};  // one tone: props are what differs
    t->treeColor = {0.9f, 0.1f, 0.1f, 1};
    t->trunkColor = t->treeColor;
    t->rockColor = t->treeColor;
    t->treeCount = 30;
    t->rockCount = 10;
    t->treeHeight = 0.4f;  // low, so none reaches over the free area on screen
    t->keepOut = {2.5f, 2.5f};
    Draw();
    auto reddish = [&](Vec3 p) {
        Vec2 s = ScreenOf(p);
        Color c = At(int(s.x), int(s.y));
        return c.r > 0.5f && c.g < 0.4f;
    };
    int inside = 0;
    for (float x = -2; x <= 2; x += 0.25f)
        for (float z = -2; z <= 2; z += 0.25f) inside += reddish({x, 0, z});
    EXPECT_EQ(inside, 0);
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color c = At(x, y);
            outside += c.r > 0.5f && c.g < 0.4f;
        }
    EXPECT_GT(outside, 30) << "the props are drawn around it";
}

}  // namespace
}  // namespace engine::test
