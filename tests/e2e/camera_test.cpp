// The battle camera of the shipped game, driven with the keys, the wheel and the pointer the way
// a player drives it: the reset key and button bring back the scene's own framing, a wheel
// notch is a step one feels, a long pan keeps the view over the field, and a pointer that left
// the window does not pan the view at the edge it left by.
#include "platform/camera.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "battle/kestrom.h"
#include "fixtures/played_game.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "ui/camera_control.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

class CameraOnTheGame : public e2e::PlayedGame {
protected:
    CameraOnTheGame() : PlayedGame(11) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(e2e::BootToMap1(world));
        Frames(5);
        control = CameraControl::instance;
        ASSERT_NE(control, nullptr);
        MoveTo(Centre());  // away from the edges: no edge panning unless a test asks for it
    }

    Vec2 Centre() const { return {world.screenWidth() * 0.5f, world.screenHeight() * 0.5f}; }
    engine::Transform& Pivot() { return control->transform(); }
    engine::Transform& Cam() { return *control->transform().GetChild(0); }
    void Hold(const std::string& key, float seconds) {
        world.input().PushKey(key, true);
        Wait(seconds);
        world.input().PushKey(key, false);
        Frames(1);
    }
    void Notch(float notches) {
        world.input().PushWheel(notches);
        Frames(1);
    }
    // Where the middle of the picture meets the ground.
    Vec3 LookedAt() {
        engine::Ray ray = world.mainCamera()->ScreenPointToRay(Centre());
        float t = -ray.origin.y / ray.direction.y;
        return ray.origin + ray.direction * t;
    }
    // The terrain's extent on x and z, from the scene's colliders on the terrain layer.
    void FieldBounds(Vec2& x, Vec2& z) {
        bool any = false;
        for (engine::BoxCollider* box : world.FindObjectsOfType<engine::BoxCollider>()) {
            if (box->gameObject().layer() != Kestrom::GetLayerTerrain()) continue;
            Vec3 c = box->worldCenter(), h = box->worldHalfExtents();
            x = any ? Vec2{std::min(x.x, c.x - h.x), std::max(x.y, c.x + h.x)}
                    : Vec2{c.x - h.x, c.x + h.x};
            z = any ? Vec2{std::min(z.x, c.z - h.z), std::max(z.y, c.z + h.z)}
                    : Vec2{c.z - h.z, c.z + h.z};
            any = true;
        }
        ASSERT_TRUE(any) << "the scene has a terrain to bound the view";
    }

    CameraControl* control = nullptr;
};

// The framing the scene file gives the camera rig and its camera.
struct SceneFraming {
    Vec3 position, euler;
    float zoom = 0;
};
SceneFraming ReadSceneFraming() {
    std::ifstream in(std::string(RINGHOLD_DATA_DIR) + "/Scenes/Map1.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    SceneFraming f;
    for (const auto& o : scene["objects"]) {
        bool rig = false;
        for (const auto& c : o.value("components", nlohmann::json::array()))
            rig = rig || (c.is_object() && c.value("type", "") == "CameraControl");
        if (!rig) continue;
        auto v = [](const nlohmann::json& j, const char* key) {
            const auto& a = j.value(key, nlohmann::json::array({0, 0, 0}));
            return Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
        };
        f.position = v(o, "position");
        f.euler = v(o, "rotation");
        f.zoom = v(o["children"][0], "position").z;
    }
    return f;
}

TEST_F(CameraOnTheGame, ResetByKeyOrButtonReturnsToTheScenesFramingAfterPansTurnsAndZooms) {
    const SceneFraming scene = ReadSceneFraming();
    ASSERT_NE(scene.zoom, 0.f) << "Map1 names the camera's distance";
    CameraResetButton* reset = world.FindObjectOfType<CameraResetButton>();
    ASSERT_NE(reset, nullptr) << "the interface has a reset button";
    auto* button = reset->gameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(button, nullptr);
    struct Case {
        const char* name;
        std::function<void()> reset;
    };
    const Case cases[] = {
        {"the Home key", [&] { Hold("home", 0.05f); }},
        {"the R key", [&] { Hold("r", 0.05f); }},
        {"the button", [&] { Click(button->ScreenRect().center()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("d", 0.8f);
        Hold("w", 0.6f);
        for (int i = 0; i < 3; ++i) Notch(1);
        world.input().PushMouseButton(1, true);  // a right drag turns the view
        Frames(1);
        MoveTo(Centre() + Vec2(120, -40));
        world.input().PushMouseButton(1, false);
        MoveTo(Centre());
        Wait(0.5f);
        ASSERT_GT((Pivot().localPosition() - scene.position).Length(), 1.f) << "it moved";
        c.reset();
        Wait(control->resetSeconds + 0.3f);
        EXPECT_LT((Pivot().localPosition() - scene.position).Length(), 1e-2f);
        EXPECT_NEAR(Pivot().localEulerAngles().x, scene.euler.x, 0.05f);
        EXPECT_NEAR(Pivot().localEulerAngles().y, scene.euler.y, 0.05f);
        EXPECT_NEAR(Cam().localPosition().z, scene.zoom, 0.05f);
    }
}

TEST_F(CameraOnTheGame, OneWheelNotchIsAStepOneSees) {
    const float range = control->maxZoomDistance - control->minZoomDistance;
    for (float notch : {1.f, -1.f}) {
        SCOPED_TRACE(notch);
        const float before = Cam().localPosition().z;
        Notch(notch);
        Wait(0.6f);
        const float moved = Cam().localPosition().z - before;
        EXPECT_GT(moved * notch, 0.1f * range) << "a tenth of the range at least";
        EXPECT_LT(moved * notch, 0.3f * range) << "yet a step, not the whole range";
    }
}

TEST_F(CameraOnTheGame, ALongPanInEveryDirectionKeepsTheViewOverTheField) {
    Vec2 fx, fz;
    FieldBounds(fx, fz);
    for (const char* key : {"a", "w", "d", "s"}) {
        SCOPED_TRACE(key);
        Hold(key, 12);
        Notch(-10);  // as far out as it goes
        Wait(1);
        Vec3 at = LookedAt();
        EXPECT_GE(at.x, fx.x);
        EXPECT_LE(at.x, fx.y);
        EXPECT_GE(at.z, fz.x);
        EXPECT_LE(at.z, fz.y);
        Vec3 pivot = Pivot().position();
        Vec2 lx = control->GetLimitX(), lz = control->GetLimitZ();
        EXPECT_GE(pivot.x, lx.x - 1e-3f);
        EXPECT_LE(pivot.x, lx.y + 1e-3f);
        EXPECT_GE(pivot.z, lz.x - 1e-3f);
        EXPECT_LE(pivot.z, lz.y + 1e-3f);
    }
}

TEST_F(CameraOnTheGame, APointerThatLeftTheWindowDoesNotPanAtTheEdge) {
    const Vec3 start = Pivot().position();
    world.input().PushMouseMove({1, Centre().y});  // the left edge, as it leaves
    world.input().PushPointerInWindow(false);
    Wait(2);
    EXPECT_LT((Pivot().position() - start).Length(), 1e-3f);
    world.input().PushPointerInWindow(true);
    Wait(0.5f);
    EXPECT_LT(Pivot().position().x, start.x - 0.5f) << "inside, the edge pans as before";
}

}  // namespace
}  // namespace game
