#include "ui/camera_control.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/world.h"

using namespace engine;
using game::CameraControl;

namespace {
struct CameraControlTest : ::testing::Test {
    World world;
    GameObject* pivot = world.CreateObject("pivot");
    GameObject* cam = world.CreateObject("camera", &pivot->transform());
    CameraControl* control = nullptr;

    void SetUp() override {
        cam->transform().SetLocalPosition({0, 0, -20});
        cam->AddComponent<Camera>();
        pivot->transform().SetLocalEulerAngles({45, 0, 0});
        control = pivot->AddComponent<CameraControl>();
        control->scrollCursorOnEdge = false;
        CameraControl::EnableScrollCursorDrag();
        world.Frame(1 / 60.f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1 / 60.f);
    }
    float Pitch() const {
        float x = pivot->transform().localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
};
}  // namespace

TEST_F(CameraControlTest, RightDragTurnsWithinThePitchBounds) {
    Input& in = world.input();
    in.PushMouseMove({640, 360});
    in.PushMouseButton(1, true);
    Frames(1);
    for (float dy : {-500.f, 900.f}) {  // far past either bound
        in.PushMouseMove({700, 360 + dy});
        Frames(1);
        EXPECT_GE(Pitch(), 10.f - 1e-3f);
        EXPECT_LE(Pitch(), 89.f + 1e-3f);
    }
    EXPECT_NEAR(Pitch(), 10.f, 1e-3f) << "dragging up by 900 px pins the pitch at its minimum";
    EXPECT_NEAR(pivot->transform().localEulerAngles().y, 60.f, 1e-2f)
        << "yaw follows the x movement";
    in.PushMouseButton(1, false);
}

TEST_F(CameraControlTest, WheelZoomStaysBetweenMinAndMaxDistance) {
    EXPECT_FLOAT_EQ(control->currentZoom, -20.f);
    for (int i = 0; i < 50; ++i) {
        world.input().PushWheel(1);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(control->currentZoom, -8.f);
    Frames(120);
    EXPECT_NEAR(cam->transform().localPosition().z, -8.f, 0.05f);
    for (int i = 0; i < 80; ++i) {
        world.input().PushWheel(-1);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(control->currentZoom, -30.f);
}

TEST_F(CameraControlTest, DragPanningIsSuspendedDuringATowerDragAndClamped) {
    Input& in = world.input();
    CameraControl::DisableScrollCursorDrag();
    in.PushMouseMove({640, 360});
    in.PushMouseButton(0, true);
    Frames(1);
    in.PushMouseMove({100, 100});
    Frames(1);
    EXPECT_EQ(pivot->transform().position(), Vec3(0, 0, 0));
    in.PushMouseButton(0, false);
    Frames(1);
    CameraControl::EnableScrollCursorDrag();
    in.PushKey("d", true);
    Frames(600);  // ten seconds of panning right: stops at the bound
    EXPECT_NEAR(pivot->transform().position().x, 10.f, 1e-4f);
    in.PushKey("d", false);
}

TEST_F(CameraControlTest, TurretCloseUpLeavesTheZoomAtItsEnd) {
    control->ZoomTurret();
    Frames(75);  // 1.25 s
    EXPECT_FLOAT_EQ(control->currentZoom, -15.f);
    EXPECT_NEAR(cam->transform().localPosition().z, -15.f, 1e-3f);
    Vec3 p = pivot->transform().localPosition();
    EXPECT_NEAR(p.x, -3, 1e-3f);
    EXPECT_NEAR(p.z, -3, 1e-3f);
    Frames(60);
    EXPECT_NEAR(cam->transform().localPosition().z, -15.f, 1e-3f)
        << "the zoom does not pull it elsewhere";
    control->ZoomCamera(-23);
    control->ZoomOverview();  // replaces the running move
    Frames(75);
    EXPECT_NEAR(pivot->transform().localPosition().x, 0.f, 1e-3f);
}

TEST_F(CameraControlTest, TouchPinchZoomsOutWhenFingersSpread) {
    control->useTouchInput = true;
    Input& in = world.input();
    in.PushTouch(0, TouchPhase::Began, {600, 360});
    in.PushTouch(1, TouchPhase::Began, {680, 362});
    Frames(1);
    float before = control->currentZoom;
    in.PushTouch(0, TouchPhase::Moved, {560, 360});
    in.PushTouch(1, TouchPhase::Moved, {720, 362});
    Frames(1);
    EXPECT_LT(control->currentZoom, before) << "spreading the fingers moves the camera away";
    EXPECT_GE(control->currentZoom, -30.f);
}
