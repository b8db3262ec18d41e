// The interface drawn over the world: the reference screen painted off-screen.
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/ui_overlay.h"
#include "platform/ui/ui_frame.h"
#include "ui_test_support.h"

using namespace engine;

namespace {
class UiOverlayTest : public engine::testing::UiWorld {
protected:
    UiOverlayTest() {
        frame = canvasObject->AddComponent<UiFrame>();
        GameObject* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        target.Attach(world);
        target.AddOverlayDrawer(&overlay);
    }
    ~UiOverlayTest() override { target.Detach(); }
    bool Near(Color a, Color b) const {
        return std::abs(a.R8() - b.R8()) < 6 && std::abs(a.G8() - b.G8()) < 6 &&
               std::abs(a.B8() - b.B8()) < 6;
    }
    UiFrame* frame = nullptr;
    OffscreenTarget target{800, 600};
    UiOverlay overlay;
};
}  // namespace

TEST_F(UiOverlayTest, PaintsImagesFillsAndText) {
    ASSERT_NE(frame->ShowPanel("Screens/Reference", false), nullptr);
    world.Frame(1 / 60.f);
    Color button, fill, track;
    Color::FromHex("#3C78C8", button);
    Color::FromHex("#64C864", fill);
    Color::FromHex("#30343C", track);
    // The button is 240 x 80 centred 60 px above the middle; its label "Press" sits on it.
    EXPECT_TRUE(Near(target.ReadScreenPixel(400 - 110, 300 + 60 + 30), button));
    int textPixels = 0;
    for (int x = 400 - 60; x < 400 + 60; ++x)
        for (int y = 300 + 45; y < 300 + 75; ++y)
            if (!Near(target.ReadScreenPixel(x, y), button)) ++textPixels;
    EXPECT_GT(textPixels, 50) << "the button's text is drawn on it";
    // The slider at value 5 of 10: the left half of the track is filled.
    EXPECT_TRUE(Near(target.ReadScreenPixel(400 - 150, 300 - 60), fill));
    EXPECT_TRUE(Near(target.ReadScreenPixel(400 + 150, 300 - 60), track));
}

TEST_F(UiOverlayTest, RadialFillCoversItsShareOfTheRectangle) {
    GameObject* o = world.CreateObject("Cooldown", &canvasObject->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 200};
    auto* img = o->AddComponent<Image>();
    img->color = Color::Red();
    img->imageType = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 2;  // from the top
    img->fillClockwise = true;
    img->SetFillAmount(0.25f);
    world.Frame(1 / 60.f);
    // A quarter clockwise from the top covers the upper right quadrant only.
    EXPECT_TRUE(Near(target.ReadScreenPixel(400 + 60, 300 + 60), Color::Red()));
    EXPECT_FALSE(Near(target.ReadScreenPixel(400 - 60, 300 + 60), Color::Red()));
    EXPECT_FALSE(Near(target.ReadScreenPixel(400 + 60, 300 - 60), Color::Red()));
}
