/*
 * Checks how a camera maps world points to the screen and back, and which camera the world treats
 * as the main one. The fixture fixes the screen at 200 by 100, and the expected pixels are worked
 * out by hand from that size. Known points pin down the axes and the scale first; round trips from
 * a tilted pose then make the conversions check one another.
 */
#include "platform/camera.h"

#include <gtest/gtest.h>

#include "platform/world.h"

namespace engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Takes away the part of the offset that lies along the ray and measures the rest, so the
// direction must have length 1. From the origin along +z, the point (3,4,7) leaves (3,4,0), a
// distance of 5. The ray counts as an endless line here, so points behind its origin need a
// separate check.
float DistanceToRay(const Ray& ray, Vec3 p) {
    Vec3 d = p - ray.origin;
    return (d - ray.direction * Vec3::Dot(d, ray.direction)).Length();
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() { world.SetScreenSize(200, 100); }
    Camera* MakeCamera(Vec3 position, Vec3 euler, bool orthographic) {
        GameObject* go = world.CreateObject("Camera");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographic = orthographic;
        return cam;
    }
    World world;
};

TEST_F(CameraTest, PerspectiveMapsKnownPointsWithYUpAndXRight) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    // At 90 degrees the half height equals the depth. At depth 5 the view spans 5 up and 10
    // sideways, so x = 5 lands halfway to the right edge, at 150.
    cam->fieldOfView = 90;
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {100, 50, 5});
    ExpectNear(cam->WorldToScreenPoint({5, 5, 5}), {150, 100, 5});  // top, right of centre
    ExpectNear(cam->WorldToScreenPoint({-10, -5, 5}), {0, 0, 5});   // bottom-left corner
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);            // behind the camera
}

TEST_F(CameraTest, TurnedCameraLooksAlongItsForward) {
    Camera* cam = MakeCamera({1, 0, 0}, {0, 90, 0}, false);  // heading 90: looks along +x
    ExpectNear(cam->WorldToScreenPoint({6, 0, 0}), {100, 50, 5});
    Ray ray = cam->ScreenPointToRay({100, 50});
    ExpectNear(ray.direction, {1, 0, 0});
}

TEST_F(CameraTest, OrthographicMapsBySizeAndCastsParallelRays) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, true);
    // The size is half the view's height, so the half width is 10 at this aspect. Depth is
    // measured from the camera: z = 3 seen from z = -10 gives 13.
    cam->orthographicSize = 5;
    ExpectNear(cam->WorldToScreenPoint({10, 5, 3}), {200, 100, 13});
    ExpectNear(cam->WorldToScreenPoint({-10, 0, 50}), {0, 50, 60});
    Ray a = cam->ScreenPointToRay({0, 0});
    Ray b = cam->ScreenPointToRay({200, 100});
    ExpectNear(a.direction, {0, 0, 1});
    ExpectNear(b.direction, {0, 0, 1});
    // Rays start on the near plane, not at the camera's own position.
    ExpectNear(a.origin, {-10, -5, -10 + cam->nearClipPlane});
}

// Every conversion must agree with the others from any pose, in both projections.
TEST_F(CameraTest, ScreenAndWorldRoundTripInBothProjections) {
    const Vec3 points[] = {{0, 0, 0}, {2, 1, 3}, {-4, 0.5f, 6}, {1, -2, -1}};
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera({1, 6, -12}, {25, 15, 0}, ortho);
        cam->fieldOfView = 50;
        cam->orthographicSize = 7;
        for (Vec3 p : points) {
            Vec3 screen = cam->WorldToScreenPoint(p);
            ASSERT_GT(screen.z, 0);
            ExpectNear(cam->ScreenToWorldPoint(screen), p);
            Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
            EXPECT_LT(DistanceToRay(ray, p), 1e-3f);
            EXPECT_GT(Vec3::Dot(p - ray.origin, ray.direction), 0);  // in front of the origin
        }
        // The reverse trip starts from pixels, including two opposite corners of the screen.
        for (Vec3 screen : {Vec3{0, 0, 4}, Vec3{37, 81, 20}, Vec3{200, 100, 1}}) {
            Vec3 p = cam->ScreenToWorldPoint(screen);
            ExpectNear(cam->WorldToScreenPoint(p), screen);
        }
        // Removed at once, so the next projection starts without this camera.
        world.DestroyImmediate(&cam->gameObject());
    }
}

TEST_F(CameraTest, MainCameraFollowsEnabling) {
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    EXPECT_EQ(world.mainCamera(), first);
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    EXPECT_EQ(world.mainCamera(), second);

    second->SetEnabled(false);  // another main camera is still enabled: it takes over
    EXPECT_EQ(world.mainCamera(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(world.mainCamera(), nullptr);

    GameObject* go = world.CreateObject("Overlay");
    Camera* side = go->AddComponent<Camera>();
    // The camera was enabled as a main one when it was added, so it is switched off and on again
    // for the cleared flag to count.
    side->isMain = false;
    side->SetEnabled(false);
    side->SetEnabled(true);
    EXPECT_EQ(world.mainCamera(), nullptr);
    // Its object is still active, unlike the first camera's, so enabling the component is enough.
    second->SetEnabled(true);
    EXPECT_EQ(world.mainCamera(), second);
}

}  // namespace
}  // namespace engine
