/*
 * Steers the camera through pushed input and whole frames, then reads the outcome from a rig of
 * two objects. The pivot carries the pan position, pitch and yaw; the camera is its child, and its
 * local z is the zoom, a negative distance behind the pivot. A push takes effect in the next
 * frame. The wheel changes currentZoom at once while the camera's z eases after it, so checks on z
 * first let time pass. The switch for drag panning is static and shared by all cases, so the
 * fixture turns it on before each.
 */
#include "ui/camera_control.h"

#include <gtest/gtest.h>

#include "battle/kestrom.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/world.h"

using namespace engine;
using game::CameraControl;

namespace {
// The order of the members matters: the world has to exist before the pivot, and the pivot before
// the camera that hangs from it.
struct CameraControlTest : ::testing::Test {
    World world;
    GameObject* pivot = world.CreateObject("pivot");
    GameObject* cam = world.CreateObject("camera", &pivot->transform());
    CameraControl* control = nullptr;

    void SetUp() override {
        // The rig is posed before the control's first frame, because its zoom starts from this -20
        // and a reset returns to this framing.
        cam->transform().SetLocalPosition({0, 0, -20});
        cam->AddComponent<Camera>();
        pivot->transform().SetLocalEulerAngles({45, 0, 0});
        control = pivot->AddComponent<CameraControl>();
        // Off by default here, so that a pointer resting near the window's edge does not pan in
        // cases about something else.
        control->scrollCursorOnEdge = false;
        CameraControl::EnableScrollCursorDrag();
        // One frame lets the control start up before a case changes its settings.
        world.Frame(1 / 60.f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1 / 60.f);
    }
    // Angles above 180 are turned into negative ones, 350 into -10, so a pitch that slipped below
    // zero fails the lower bound instead of looking like a large angle.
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
    // The pointer went from x 640 to 700, and those 60 px give 60 degrees. The second move keeps
    // the same x, so it must not add any yaw.
    EXPECT_NEAR(pivot->transform().localEulerAngles().y, 60.f, 1e-2f)
        << "yaw follows the x movement";
    in.PushMouseButton(1, false);
}

TEST_F(CameraControlTest, WheelZoomStaysBetweenMinAndMaxDistance) {
    EXPECT_FLOAT_EQ(control->currentZoom, -20.f);
    // More notches than the range has room for, so the value has to stop at the near limit and not
    // run past it.
    for (int i = 0; i < 50; ++i) {
        world.input().PushWheel(1);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(control->currentZoom, -8.f);
    // Gives the camera two seconds to follow; it approaches its target gradually, hence the wide
    // tolerance.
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
    // Compared exactly: with dragging switched off, not even a small shift is allowed.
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
    // The target zoom has to end where the close-up does. Were it still -20, the easing would draw
    // the camera back during the frames that follow.
    EXPECT_FLOAT_EQ(control->currentZoom, -15.f);
    EXPECT_NEAR(cam->transform().localPosition().z, -15.f, 1e-3f);
    Vec3 p = pivot->transform().localPosition();
    EXPECT_NEAR(p.x, -3, 1e-3f);
    EXPECT_NEAR(p.z, -3, 1e-3f);
    Frames(60);
    EXPECT_NEAR(cam->transform().localPosition().z, -15.f, 1e-3f)
        << "the zoom does not pull it elsewhere";
    // Leaves the target at another distance, then starts a move while the view is still at the
    // turret, so the return to x 0 can come only from the overview.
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
    // A frame with both fingers down gives the control a first distance to compare the next one
    // with.
    Frames(1);
    float before = control->currentZoom;
    // The fingers go from about 80 px apart to about 160.
    in.PushTouch(0, TouchPhase::Moved, {560, 360});
    in.PushTouch(1, TouchPhase::Moved, {720, 362});
    Frames(1);
    // Zoom is negative, so a smaller value means farther away.
    EXPECT_LT(control->currentZoom, before) << "spreading the fingers moves the camera away";
    EXPECT_GE(control->currentZoom, -30.f);
}

TEST_F(CameraControlTest, ResetPutsBackTheFramingTheSceneStartedWith) {
    control->resetKeys = {"home"};
    control->scrollCursorOnEdge = true;
    Input& in = world.input();
    // Edge panning is on in this case, so the pointer is parked away from the edges; otherwise the
    // view would drift by itself.
    in.PushMouseMove({640, 360});
    Frames(1);
    const Vec3 position = pivot->transform().localPosition();
    const Vec3 euler = pivot->transform().localEulerAngles();
    // Pan, turn and zoom the view away.
    in.PushKey("d", true);
    Frames(60);
    in.PushKey("d", false);
    in.PushMouseButton(1, true);
    Frames(1);
    in.PushMouseMove({700, 330});
    Frames(1);
    in.PushMouseButton(1, false);
    for (int i = 0; i < 3; ++i) {
        in.PushWheel(1);
        Frames(1);
    }
    // The close-up is still under way when the reset key goes down, so the reset has to take over
    // from a running move.
    control->ZoomTurret();
    Frames(30);
    // Proves that the view really moved; without it, a reset that does nothing could pass.
    ASSERT_GT((pivot->transform().localPosition() - position).Length(), 1.f);
    in.PushKey("home", true);
    Frames(1);
    in.PushKey("home", false);
    // The reset's own length in frames, plus half a second for the zoom to settle.
    Frames(int(control->resetSeconds * 60) + 30);
    EXPECT_LT((pivot->transform().localPosition() - position).Length(), 1e-3f);
    Vec3 e = pivot->transform().localEulerAngles();
    EXPECT_NEAR(e.x, euler.x, 1e-2f);
    EXPECT_NEAR(e.y, euler.y, 1e-2f);
    EXPECT_FLOAT_EQ(control->currentZoom, -20.f);
    EXPECT_NEAR(cam->transform().localPosition().z, -20.f, 1e-2f);
    // A key that is not a reset key leaves the view alone.
    control->ZoomTurret();
    Frames(75);
    // The list was replaced by "home" alone, so "r" is an ordinary key here.
    in.PushKey("r", true);
    Frames(40);
    EXPECT_GT((pivot->transform().localPosition() - position).Length(), 1.f);
}

TEST_F(CameraControlTest, AWheelNotchMovesTheSetStepWithinTheLimits) {
    struct Case {
        float step;      // zoomStepPerNotch
        float notches;   // one frame's wheel
        float expected;  // currentZoom after it, from -20
    };
    // From -20, a step of 2.5 gives -17.5 for one notch and -25 for two back. Ten notches would
    // reach 5 and ten back -45, so both are held at the limits, -8 and -30.
    const Case cases[] = {
        {0, 1, -20 + 0.1f * 5},  // unset: the wheel axis times zoomSpeed
        {2.5f, 1, -17.5f},      {2.5f, -2, -25}, {2.5f, 10, -8},  // no nearer than minZoomDistance
        {2.5f, -10, -30},                                         // no farther than maxZoomDistance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Set anew for each case, so that none starts from the result of the one before.
        control->currentZoom = -20;
        control->zoomStepPerNotch = c.step;
        world.input().PushWheel(c.notches);
        Frames(1);
        EXPECT_NEAR(control->currentZoom, c.expected, 1e-4f) << c.notches;
    }
}

TEST_F(CameraControlTest, NoEdgePanWhileThePointerIsOutsideTheWindow) {
    control->scrollCursorOnEdge = true;
    Input& in = world.input();
    in.PushMouseMove({2, 360});  // on the left edge band
    // The last known position still lies in the edge band, so only this flag can stop the panning.
    in.PushPointerInWindow(false);
    Frames(60);
    EXPECT_EQ(pivot->transform().position(), Vec3(0, 0, 0)) << "it left over the edge";
    in.PushPointerInWindow(true);
    Frames(30);
    EXPECT_LT(pivot->transform().position().x, -0.5f) << "back inside, the edge pans again";
}

TEST_F(CameraControlTest, BoundByTheFieldThePanTargetStaysOverTheTerrain) {
    GameObject* ground = world.CreateObject("ground");
    // The control finds the field by its layer, so the ground must be on the terrain layer to set
    // any bounds.
    ground->SetLayer(game::Kestrom::GetLayerTerrain());
    ground->transform().SetPosition({2, 0, 1});
    ground->AddComponent<BoxCollider>()->size = {8, 0.1f, 6};  // x -2..6, z -2..4
    control->clampToField = true;
    control->fieldMargin = 1;
    control->maxPosX = 100;  // wide enough not to matter
    control->minPosZ = -100;
    control->maxPosZ = 3;  // narrower than the field: the tighter bound holds
    // The ground spans x -2 to 6 and z -2 to 4. The margin of 1 widens that to -3 to 7 and -3 to
    // 5, and maxPosZ then cuts the last to 3.
    Vec2 x = control->GetLimitX(), z = control->GetLimitZ();
    EXPECT_NEAR(x.x, -3, 1e-4f);
    EXPECT_NEAR(x.y, 7, 1e-4f);
    EXPECT_NEAR(z.x, -3, 1e-4f);
    EXPECT_NEAR(z.y, 3, 1e-4f);
    Input& in = world.input();
    // Goes right, forward, left and back in turn, each long enough to cross the whole range, so
    // all four bounds are met.
    for (const char* key : {"d", "w", "a", "s"}) {
        SCOPED_TRACE(key);
        in.PushKey(key, true);
        Frames(600);  // ten seconds of panning
        in.PushKey(key, false);
        Frames(1);
        Vec3 p = pivot->transform().position();
        EXPECT_GE(p.x, x.x - 1e-3f);
        EXPECT_LE(p.x, x.y + 1e-3f);
        EXPECT_GE(p.z, z.x - 1e-3f);
        EXPECT_LE(p.z, z.y + 1e-3f);
    }
    // A canned move that ends outside is held at the bound as well.
    control->posControl = {-50, 0, -50};
    control->ZoomTurret();
    Frames(90);
    // The move aims at -50 on both axes and must come to rest at -3, the lower bound of each.
    EXPECT_NEAR(pivot->transform().position().x, -3, 1e-3f);
    EXPECT_NEAR(pivot->transform().position().z, -3, 1e-3f);
}
