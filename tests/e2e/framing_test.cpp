// What the shipped game's default view frames, as a player sees it before and during a battle
// and after putting the view back: the whole gate is on screen, the roads' entrances are seen
// below the battle bar (so creeps are seen coming), and the towers in the middle of the field
// are drawn large enough to tell apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/played_game.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/render/shape_renderer.h"
#include "platform/world.h"
#include "paths/path.h"
#include "ui/camera_control.h"
#include "ui/screen_ids.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

// One world unit at the centre pedestal covers at least this many pixels across: a tower head
// is then about twenty pixels wide, and a creep's body about fifteen.
constexpr float kReadablePixelsPerUnit = 39;
// The battle bar across the top of the screen covers this many pixels.
constexpr float kBattleBarPixels = 52;

class DefaultFraming : public e2e::PlayedGame {
protected:
    DefaultFraming() : PlayedGame(7) {}

    void SetUp() override {
        e2e::BootToMap1(world);
        if (HasFatalFailure()) return;
        Frames(5);
        gate = world.Find("Goal");
        ASSERT_NE(gate, nullptr) << "Map1 has its gate";
    }

    Vec3 Screen(Vec3 p) { return world.mainCamera()->WorldToScreenPoint(p); }
    // Every corner of every solid of the gatehouse (towers, arch, banner) on screen.
    void ExpectWholeGateOnScreen(const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<engine::ShapeRenderer*> parts =
            gate->GetComponentsInChildren<engine::ShapeRenderer>();
        ASSERT_FALSE(parts.empty());
        for (engine::ShapeRenderer* part : parts) {
            // The glow on the road under it is a mark on the ground that may run off the edge.
            if (part->shape == engine::ShapeKind::Disc || part->shape == engine::ShapeKind::Quad)
                continue;
            const engine::Transform& t = part->transform();
            const Vec3 half = Vec3::Scale(part->size, t.lossyScale()) * 0.5f;
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner = t.position() + part->center +
                                    Vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                         i & 4 ? half.z : -half.z};
                const Vec3 s = Screen(corner);
                EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= world.screenWidth() &&
                            s.y <= world.screenHeight())
                    << part->gameObject().name() << " corner " << i << " at " << s.x << ", " << s.y;
            }
        }
        ExpectMarkerOnScreen();
    }
    // The heart over the gate, which marks it as the thing to defend.
    void ExpectMarkerOnScreen() {
        engine::GameObject* marker = world.Find("Marker");
        ASSERT_NE(marker, nullptr);
        for (float up : {-0.65f, 0.65f}) {
            const Vec3 s = Screen(marker->transform().position() + Vec3{0, up, 0});
            EXPECT_TRUE(s.z > 0 && s.y >= 0 && s.y <= world.screenHeight()) << s.y;
        }
    }
    // Where each road that no other road leads into begins: the creeps come on there, and a
    // player must see them arrive, not have them appear from under the battle bar.
    void ExpectRoadEntrancesSeen(const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<Path*> paths = world.FindObjectsOfType<Path>();
        int entrances = 0;
        for (Path* path : paths) {
            bool ledInto = false;
            for (Path* other : paths)
                for (const engine::Ref<Path>& next : other->nextPath)
                    if (next.Get() == path) ledInto = true;
            if (ledInto || path->waypointTList.empty()) continue;
            engine::GameObject* start = path->waypointTList.front().Get();
            ASSERT_NE(start, nullptr);
            ++entrances;
            // The creep's head, a unit over the road, is under the bar too.
            const Vec3 s = Screen(start->transform().position() + Vec3{0, 1, 0});
            EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.x <= world.screenWidth() && s.y >= 0 &&
                        s.y <= world.screenHeight() - kBattleBarPixels)
                << path->gameObject().name() << " begins at " << s.x << ", " << s.y;
        }
        EXPECT_GT(entrances, 0);
    }
    float PixelsPerUnitAtTheCentre() {
        const Vec3 a = Screen({-0.5f, 0, 0}), b = Screen({0.5f, 0, 0});
        return Vec2::Distance({a.x, a.y}, {b.x, b.y});
    }

    engine::GameObject* gate = nullptr;
};

TEST_F(DefaultFraming, TheGateStaysOnScreenAndTowersReadAtEveryDefaultView) {
    ExpectWholeGateOnScreen("the scene's own framing");
    ExpectRoadEntrancesSeen("the scene's own framing");
    EXPECT_GE(PixelsPerUnitAtTheCentre(), kReadablePixelsPerUnit);

    Click(ScreenOfButton(ScreenIds::MainPanel, "Battle"));
    Wait(1.5f);  // the battle zoom takes a second
    CameraControl* control = CameraControl::instance;
    ASSERT_NE(control, nullptr);
    EXPECT_FLOAT_EQ(control->transform().GetChild(0)->localPosition().z, control->battleZoom);
    ExpectWholeGateOnScreen("the battle zoom");
    ExpectRoadEntrancesSeen("the battle zoom");
    EXPECT_GE(PixelsPerUnitAtTheCentre(), kReadablePixelsPerUnit);

    // Zoomed out by the wheel, then the reset key: the same framing again.
    for (int i = 0; i < 4; ++i) {
        world.input().PushWheel(-1);
        Frames(1);
    }
    Wait(1.f);
    world.input().PushKey("home", true);
    Frames(1);
    world.input().PushKey("home", false);
    Wait(1.f);
    ExpectWholeGateOnScreen("after a reset");
    ExpectRoadEntrancesSeen("after a reset");
    EXPECT_GE(PixelsPerUnitAtTheCentre(), kReadablePixelsPerUnit);
}

}  // namespace
}  // namespace game
