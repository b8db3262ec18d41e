#pragma once
// A small scene for the render tests: a world, a camera at (0, 0, -10) looking along +z with
// a 60 degree view, and an off-screen target of 160 x 120 attached to it.
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/render_components.h"
#include "platform/world.h"

namespace engine::test {

inline bool Near(Color a, Color b, float eps = 0.06f) {
    return std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps &&
           std::fabs(a.b - b.b) <= eps;
}

inline std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

class RenderScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;
    static constexpr Color kBackground{0.1f, 0.1f, 0.1f, 1};

    RenderScene() : target(kWidth, kHeight) {
        GameObject* go = world.CreateObject("Camera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->backgroundColor = kBackground;
        target.Attach(world);
    }

    ShapeRenderer* AddShape(const char* name, ShapeKind kind, Vec3 position, Color color,
                            Vec3 size = Vec3::One()) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(position);
        auto* shape = go->AddComponent<ShapeRenderer>();
        shape->shape = kind;
        shape->color = color;
        shape->size = size;
        shape->shading = 0;  // exact colours make pixel checks simple
        return shape;
    }

    // Draws one frame the way the game loop does: through the world's frame drawer seam.
    void Draw() { world.Frame(1.f / 60.f); }
    // Screen coordinates: origin bottom left.
    Color At(int x, int y) const { return target.ReadScreenPixel(x, y); }
    Color Centre() const { return At(kWidth / 2, kHeight / 2); }
    // Screen position of a world point.
    Vec2 ScreenOf(Vec3 p) const {
        Vec3 s = camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    int CountNot(Color background) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += !Near(target.ReadPixel(x, y), background, 0.02f);
        return n;
    }

    World world;
    Camera* camera = nullptr;
    OffscreenTarget target;
};

}  // namespace engine::test
