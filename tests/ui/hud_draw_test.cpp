// The HUD put into a scene from data and painted off-screen through the interface overlay.
#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/log.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/ui_overlay.h"
#include "ui/hud/hud_loader.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_message.h"

namespace game::hud_test {
namespace {

class HudDrawTest : public HudWorld {
protected:
    HudDrawTest() {
        target.Attach(world);
        target.AddOverlayDrawer(&overlay);
    }
    ~HudDrawTest() override { target.Detach(); }
    static bool Near(engine::Color a, const char* hex) {
        engine::Color b;
        engine::Color::FromHex(hex, b);
        return std::abs(a.R8() - b.R8()) < 8 && std::abs(a.G8() - b.G8()) < 8 &&
               std::abs(a.B8() - b.B8()) < 8;
    }
    engine::OffscreenTarget target{1366, 768};
    engine::UiOverlay overlay;
};

TEST_F(HudDrawTest, SceneEntryBringsTheHudAndItIsPainted) {
    engine::LogCapture logs;
    // What a battle scene file holds to show the HUD.
    auto entry = engine::Json::parse(R"({"name": "HUD", "components": [
        {"type": "UIHudLoader", "hudTemplate": "@Screens/HUD"}]})");
    engine::GameObject* holder = world.resources().BuildTree(entry, "test scene", false);
    ASSERT_NE(holder, nullptr);
    hud = holder->GetComponent<UIHudLoader>()->hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(UIHUD::instance.Get(), nullptr);

    HudUnit* u = MakeUnit({0, 0, 0}, 100, 0);
    u->hp = 50;
    Kestrom::OnNewUnit(u);
    UIMessage::DisplayMessage("Insufficient Resources");
    Frames(20);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning) + logs.Count(engine::LogLevel::Error), 0);

    // The life element's icon, first on the bar at the upper left.
    EXPECT_TRUE(Near(target.ReadScreenPixel(36, 740), "#E04848"));
    // The hit-point bar over the unit: its left half filled green, the right half the track.
    engine::Vec3 s = camera->WorldToScreenPoint({0, 0.5f, 0});
    EXPECT_TRUE(Near(target.ReadScreenPixel(int(s.x) - 14, int(s.y) - 2), "#40D040"));
    EXPECT_TRUE(Near(target.ReadScreenPixel(int(s.x) + 14, int(s.y) - 2), "#501818"));
    // Text is drawn on the bar: some pixels of the life element differ from its backing.
    int textPixels = 0;
    engine::Color back = target.ReadScreenPixel(150, 728);
    for (int x = 60; x < 130; ++x)
        for (int y = 728; y < 752; ++y)
            if (target.ReadScreenPixel(x, y) != back) ++textPixels;
    EXPECT_GT(textPixels, 20);
}

TEST_F(HudDrawTest, LoaderWithoutATemplateSaysSo) {
    engine::LogCapture logs;
    auto entry = engine::Json::parse(R"({"name": "HUD", "components": [{"type": "UIHudLoader"}]})");
    engine::GameObject* holder = world.resources().BuildTree(entry, "test scene", false);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetComponent<UIHudLoader>()->hud(), nullptr);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "no HUD template"), 1);
    Frame();
}

}  // namespace
}  // namespace game::hud_test
