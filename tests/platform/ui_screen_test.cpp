// The screen framework, the reference screen from data/, and what the renderer is given,
// including the fallbacks for missing screens, sprites and fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_system.h"
#include "ui_test_support.h"

namespace engine {
namespace {

// Points a world at the test fixtures instead of the game's own data, for tests that need missing
// pictures or fonts and a canvas template.
WorldOptions FixtureData() {
    WorldOptions o;
    o.dataDir = std::string(RINGHOLD_TEST_FIXTURES) + "/ui";
    return o;
}

// ---- the reference screen, from the game's data folder ----

class UiReferenceTest : public testing::UiWorld {
protected:
    // The frame sits on the canvas object itself, and the camera is there so that the pointer
    // could reach a collider behind the screen.
    UiReferenceTest() {
        frame = canvasObject->AddComponent<UiFrame>();
        GameObject* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    UiFrame* frame = nullptr;
};

TEST_F(UiReferenceTest, LoadsByPathAndWorksThroughThePointer) {
    // Has to exist before the screen is loaded, so that warnings from loading are counted as well
    // as those from using it.
    LogCapture logs;
    UiScreen* screen = frame->ShowPanel("Screens/Reference", false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0);
    GameObject& root = screen->gameObject();
    auto* button = FindChildComponent<Button>(root, "Button");
    auto* slider = FindChildComponent<Slider>(root, "Slider");
    auto* value = FindChildComponent<Label>(root, "Value");
    auto* title = FindChildComponent<Label>(root, "Title");
    // The lookup by name finds Handle below Slider without being given the path, and must return
    // the same object as the full path does.
    EXPECT_EQ(FindChildByName(root, "Handle"),
              &root.transform().Find("Slider/Handle")->gameObject());
    EXPECT_EQ(FindChildByName(root, "Nothing"), nullptr);
    // An assert, because the pointers are used unchecked from here on.
    ASSERT_TRUE(button && slider && value && title);
    EXPECT_EQ(title->plainText(), "Reference panel");
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_FLOAT_EQ(slider->maxValue(), 10);
    EXPECT_TRUE(slider->wholeNumbers());

    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The label shows the value without decimals, which is why the text is expected to be "10"
    // after the drag.
    slider->onValueChanged.AddListener([&](float v) { value->SetText(fmt::format("{:.0f}", v)); });

    // A collider right behind the button never hears the press.
    GameObject* ball = world.CreateObject("Ball");
    ball->transform().SetPosition({0, 1, 0});
    ball->AddComponent<SphereCollider>()->radius = 1;
    Rect b = button->gameObject().GetComponent<RectTransform>()->ScreenRect();
    // Makes sure that the ray through the button's centre does hit the ball. If it missed, the
    // click below would prove nothing about the interface coming first.
    ASSERT_TRUE(world.physics().Raycast(world.mainCamera()->ScreenPointToRay(b.center())));
    Click(b.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(world.IsPointerOverInterface());

    Rect s = slider->gameObject().GetComponent<RectTransform>()->ScreenRect();
    // Positions are taken from the slider's rectangle, so the test holds when the screen's layout
    // changes. The drag starts 10 pixels inside the left edge and ends 50 past the right one,
    // where the value must stop at 10.
    Press({s.x + 10, s.center().y});
    MoveTo({s.xMax() + 50, s.center().y});
    Release({s.xMax() + 50, s.center().y});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(value->text(), "10");
    // The slider drives the fill of its own copy, not the template's.
    auto* fill = FindChildComponent<RectTransform>(root, "Fill");
    EXPECT_EQ(slider->fillRect.Get(), fill);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0);
}

// Items come in drawing order: a parent before its children, and siblings in turn. So Slider is
// followed by its Fill and Handle before Value is reached.
TEST_F(UiReferenceTest, DrawListGivesTheRendererRectsColoursTextAndOrder) {
    frame->ShowPanel("Screens/Reference", false);
    Frame();
    auto items = BuildUiDrawList(world);
    std::vector<std::string> names;
    for (auto& item : items) names.push_back(item.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Reference", "Title", "Button", "Text", "Slider",
                                               "Fill", "Handle", "Value"}));
    const UiDrawItem* fill = nullptr;
    const UiDrawItem* title = nullptr;
    // The pointers taken here lead into the items vector, which must not be changed while they are
    // in use.
    for (auto& item : items) {
        if (item.object->name() == "Fill") fill = &item;
        if (item.object->name() == "Title") title = &item;
    }
    ASSERT_TRUE(fill && title);
    EXPECT_NEAR(fill->screenRect.width, 200, 1e-3f);  // half of the 400-unit slider
    EXPECT_EQ(fill->sprite, "");                      // a plain rectangle
    EXPECT_EQ(title->kind, UiDrawItem::Kind::Label);
    // The title is split into runs by style: the first is bold and the third holds the last word.
    // The other test sees the same title joined, as "Reference panel".
    ASSERT_EQ(title->runs.size(), 3u);
    EXPECT_TRUE(title->runs[0].bold);
    EXPECT_EQ(title->runs[2].text, "panel");
    EXPECT_FALSE(title->fontFile.empty());
    // The order number must agree with the place in the list.
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].order, int(i));
}

// ---- panels and windows ----

class UiFrameTest : public testing::UiWorld {
protected:
    UiFrameTest() : UiWorld(FixtureData()) {
        frame = canvasObject->AddComponent<UiFrame>();
        frame->onScreenShown.AddListener(
            [this](const std::string& id) { events.push_back("shown " + id); });
        frame->onScreenHidden.AddListener(
            [this](const std::string& id) { events.push_back("hidden " + id); });
    }
    // Runs whole frames of 0.02 s, to the nearest count: 0.125 s becomes 6 frames, or 0.12 s.
    // Rounding also keeps a quotient just below a whole number from losing a frame.
    void Seconds(float s) {
        for (int i = 0; i < int(std::lround(s / 0.02f)); ++i) world.Frame(0.02f);
    }
    UiFrame* frame = nullptr;
    std::vector<std::string> events;
};

TEST_F(UiFrameTest, PanelsFadeInAndOutOnRealTime) {
    world.SetTimeScale(0);  // paused game: the interface still fades
    UiScreen* shop = frame->ShowPanel("Screens/Shop");
    EXPECT_TRUE(frame->IsPanelVisible("Screens/Shop"));
    EXPECT_TRUE(shop->gameObject().activeSelf());
    // The panel counts as visible and is active at once, but no frame has run yet, so the fade
    // still stands at its start.
    EXPECT_FLOAT_EQ(shop->group().alpha, 0);
    Seconds(0.125f);
    EXPECT_NEAR(shop->group().alpha, 0.5f, 0.05f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(shop->group().alpha, 1);

    frame->HidePanel("Screens/Shop");
    // Hiding takes effect at once for queries and clicks, while the object stays active until the
    // fade has ended. Code that asks whether a panel is visible must not rely on activeSelf.
    EXPECT_FALSE(frame->IsPanelVisible("Screens/Shop"));
    EXPECT_FALSE(shop->group().blocksRaycasts);  // a fading panel takes no more clicks
    EXPECT_TRUE(shop->gameObject().activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(shop->gameObject().activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"shown Screens/Shop", "hidden Screens/Shop"}));

    // Shown again, the same screen object returns.
    EXPECT_EQ(frame->ShowPanel("Screens/Shop", false), shop);
    EXPECT_FLOAT_EQ(shop->group().alpha, 1);
}

TEST_F(UiFrameTest, WindowsStackOnTopAndCloseMostRecentFirst) {
    frame->ShowPanel("Screens/Shop", false);
    UiScreen* popup = frame->OpenWindow("Screens/Popup", false);
    UiScreen* missing = frame->OpenWindow("Screens/NoSuchWindow", false);
    // The oldest window comes first and the current one last. A window whose screen is missing
    // takes its place like any other.
    EXPECT_EQ(frame->windowStack(),
              (std::vector<std::string>{"Screens/Popup", "Screens/NoSuchWindow"}));
    EXPECT_EQ(frame->currentWindow(), missing);
    // Windows lie above panels, the latest on top: it gets the pointer.
    Frame();
    EXPECT_EQ(UiSystem::Of(world).Raycast({400, 300}), &missing->gameObject());

    // Reopening brings a window to the top.
    frame->OpenWindow("Screens/Popup", false);
    EXPECT_EQ(frame->currentWindow(), popup);
    // This closes Popup, and the check after it finds Popup no longer open, so reopening had moved
    // its entry rather than added a second one.
    EXPECT_TRUE(frame->CloseCurrentWindow(false));
    EXPECT_FALSE(frame->IsWindowOpen("Screens/Popup"));
    EXPECT_EQ(frame->currentWindow(), missing);

    // A placeholder window closes when clicked, so it never traps the player.
    Click({400, 300});
    EXPECT_FALSE(frame->IsWindowOpen("Screens/NoSuchWindow"));
    // The panel is still shown, but panels are not on the window stack, so there is nothing left
    // to close and the result is false.
    EXPECT_FALSE(frame->CloseCurrentWindow());

    frame->OpenWindow("Screens/Popup", false);
    // Clears the window stack and hides the panel that has been showing since the start.
    frame->HideAll(false);
    EXPECT_TRUE(frame->windowStack().empty());
    EXPECT_FALSE(frame->IsPanelVisible("Screens/Shop"));
}

// Each wait of 0.5 s is 25 frames, the length of the fade. Close leaves the stack at once, but the
// object goes inactive and the hidden event is reported when the fade is done.
TEST_F(UiFrameTest, WindowClosesItselfAfterItsFade) {
    UiScreen* popup = frame->OpenWindow("Screens/Popup");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(popup->group().alpha, 1);  // its own fade length of 0.5 s
    popup->Close();
    EXPECT_FALSE(frame->IsWindowOpen("Screens/Popup"));
    Seconds(0.5f);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_EQ(events.back(), "hidden Screens/Popup");
}

TEST_F(UiFrameTest, MissingScreenGivesOneWarningAndAVisiblePlaceholder) {
    LogCapture logs;
    UiScreen* screen = frame->ShowPanel("Screens/Nowhere", false);
    frame->HidePanel("Screens/Nowhere", false);
    // Showing the panel a second time must not repeat the warning.
    frame->ShowPanel("Screens/Nowhere", false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Screens/Nowhere"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    Frame();
    auto items = BuildUiDrawList(world);
    bool rectangle = false, label = false;
    // The placeholder is looked for in what the renderer gets, not among the components: a plain
    // rectangle on the screen's own object, and a label that names the missing path.
    for (auto& item : items) {
        if (item.object == &screen->gameObject() && item.sprite.empty()) rectangle = true;
        if (item.kind == UiDrawItem::Kind::Label &&
            item.runs[0].text.find("Screens/Nowhere") != std::string::npos)
            label = true;
    }
    EXPECT_TRUE(rectangle);
    EXPECT_TRUE(label);
}

TEST_F(UiFrameTest, MissingSpriteAndFontWarnOnceAndFallBack) {
    LogCapture logs;
    UiAssets& assets = UiSystem::Of(world).assets();
    // Registered before the panel is shown, because sprites are checked at that moment; later on,
    // Coin would already have been warned about.
    assets.RegisterSprite("Coin");
    frame->ShowPanel("Screens/Shop", false);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"ShopBackdrop\""), 1);  // when shown, before drawing
    Frame();
    auto first = BuildUiDrawList(world);
    // The list is built twice because a renderer does so for each frame, and the fallbacks must
    // not warn again each time.
    auto second = BuildUiDrawList(world);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"ShopBackdrop\""), 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"NoSuchFont\""), 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"Coin\""), 0);
    // The shapes every renderer draws are known without a picture file.
    EXPECT_EQ(assets.ResolveSprite("diamond", "Icon"), "diamond");
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"Icon\""), 0);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].sprite, "");  // the backdrop: a plain rectangle in its colour
    EXPECT_NEAR(second[0].color.a, 0.8f, 1e-5f);
    EXPECT_EQ(second[1].fontFile, assets.defaultFontFile());
    EXPECT_EQ(second[2].sprite, "Coin");
}

TEST(UiCanvasTemplateTest, CanvasFromATemplateJoinsTheInterfaceWhenInstantiated) {
    World world(FixtureData());
    world.SetScreenSize(800, 600);
    // The whole canvas comes from the template, so it has to register with the interface without
    // any call from this test.
    GameObject* hud = world.Instantiate(*world.resources().LoadTemplate("Prefabs/Hud"));
    auto* life = FindChildComponent<Image>(*hud, "Life");
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->imageType, Image::Type::Filled);
    EXPECT_FLOAT_EQ(life->fillAmount(), 0.5f);
    Rect r = life->gameObject().GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.yMax(), 600);
    EXPECT_FLOAT_EQ(r.width, 200);  // two pixels per reference unit
    int downs = 0;
    life->gameObject().GetComponent<PointerCallbacks>()->onPointerDown.AddListener(
        [&](const PointerEventData&) { ++downs; });
    // The move and the press arrive in the same frame. The rectangle starts at x 0 and its top is
    // at y 600, so {20, 590} lies just inside that corner.
    world.input().PushMouseMove({20, 590});
    world.input().PushMouseButton(0, true);
    world.Frame(0.02f);
    EXPECT_EQ(downs, 1);
    ASSERT_EQ(UiSystem::Of(world).Canvases().size(), 1u);
    EXPECT_EQ(UiSystem::Of(world).Canvases()[0]->sortOrder, 5);
    world.Destroy(hud);
    // Destroying the object takes effect with a frame. The mouse has not moved since the press, so
    // the flag must drop because the canvas is gone.
    world.Frame(0.02f);
    EXPECT_TRUE(UiSystem::Of(world).Canvases().empty());
    EXPECT_FALSE(world.IsPointerOverInterface());
}

TEST(UiAssetsTest, FontsComeFromTheDataFolder) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("ui_fonts_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Fonts");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is looked up. Its content is no real font, which shows that resolving a name
    // checks for the file and does not parse it.
    std::ofstream(dir / "Fonts" / "Title.ttf") << "font";
    WorldOptions options;
    options.dataDir = dir.string();
    World world(options);
    UiAssets assets(world.resources());
    LogCapture logs;
    EXPECT_EQ(assets.ResolveFont("Title", "Label"), (dir / "Fonts" / "Title.ttf").string());
    EXPECT_EQ(assets.ResolveFont("", "Label"), assets.defaultFontFile());
    // Once a font is reported as broken, its name resolves to the default although the file still
    // exists. The second report and the lookup after it must not warn again.
    assets.ReportBrokenFont("Title", "not a font file");
    assets.ReportBrokenFont("Title", "not a font file");
    EXPECT_EQ(assets.ResolveFont("Title", "Label"), assets.defaultFontFile());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"Title\""), 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
