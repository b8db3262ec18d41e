// The off-screen back end as the world's frame drawer: screen size, overlays, PNG files,
// screenshots and repeatable pictures.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/registry.h"
#include "render_scene.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as stored, so two files can be compared whole. A file that
// can't be opened gives an empty string, not an error, so a caller must check by other means that
// there was something to read.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder name joins the run's random seed and the name of the running test, so this must be
// called from inside a test: outside one, current_test_info() is null. The suite name is not part
// of it. Callers delete the folder at their end.
fs::path TempDir() {
    fs::path dir =
        fs::temp_directory_path() /
        ("render_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    return dir;
}

// A busy scene: every renderer kind, particles from a fixed seed, text.
void BuildScene(World& world) {
    GameObject* cam = world.CreateObject("Camera");
    cam->transform().SetPosition({0, 8, -9});
    cam->transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    // Each pillar differs in place, turn, colour and bar: i = 0 stands at x = -4 with an empty
    // bar, i = 4 at x = 4, turned 100 degrees, with its bar at 0.8.
    for (int i = 0; i < 5; ++i) {
        GameObject* pillar = world.CreateObject("Pillar");
        pillar->transform().SetPosition({float(i - 2) * 2, 0.5f, 1});
        pillar->transform().SetEulerAngles({0, float(i * 25), 0});
        auto* shape = pillar->AddComponent<ShapeRenderer>();
        shape->shape = i % 2 ? ShapeKind::Cylinder : ShapeKind::Box;
        shape->color = {0.2f * float(i), 0.5f, 0.8f, 1};
        shape->outline = true;
        auto* bar = pillar->AddComponent<WorldBar>();
        bar->fill = 0.2f * float(i);
    }
    auto* line = world.CreateObject("Path")->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 0, -2}, {0, 0, -1}, {4, 0, -2}});
    line->dashLength = 0.3f;
    line->gapLength = 0.2f;
    GameObject* fx = world.CreateObject("Sparks");
    auto* particles = fx->AddComponent<ParticleSystem>();
    // The fixed seed matters because callers compare whole PNG files built from this scene byte
    // for byte.
    particles->seed = 42;
    particles->burstCount = 30;
    particles->rateOverTime = 20;
    auto* text = world.CreateObject("Label")->AddComponent<WorldText>();
    text->text = "Score 1";
    auto* sprite = world.CreateObject("Walker")->AddComponent<SpriteRenderer>();
    sprite->sprite = "star";
    sprite->transform().SetPosition({1, 0.5f, -3});
}

// Leaves two traces a test can check: a call count, and a red square covering the pixel (5, 5).
class Overlay : public OverlayDrawer {
public:
    void DrawOverlay(Painter& painter, World&) override {
        ++calls;
        painter.FillRect({0, 0, 20, 20}, Color::Red());
    }
    int calls = 0;
};

using TargetTest = RenderScene;

TEST_F(TargetTest, AttachingDrawsEachFrameAndKeepsTheScreenSize) {
    EXPECT_EQ(world.screenWidth(), kWidth);
    EXPECT_EQ(world.screenHeight(), kHeight);
    AddShape("Box", ShapeKind::Box, {0, 0, 0}, Color::Red());
    // The resize happens while attached, and the world is asked for its size only after the next
    // frame. (100, 50) is then the middle of the 200 x 100 picture.
    target.Resize(200, 100);
    Draw();
    EXPECT_EQ(world.screenWidth(), 200);
    EXPECT_EQ(world.screenHeight(), 100);
    EXPECT_TRUE(Near(target.ReadScreenPixel(100, 50), Color::Red()));
    target.Detach();
    // With the box gone, a frame that still reached the target would turn the centre pixel to
    // background.
    world.Destroy(world.Find("Box"));
    Draw();  // no drawer: the old picture stays
    EXPECT_TRUE(Near(target.ReadScreenPixel(100, 50), Color::Red()));
}

TEST_F(TargetTest, OverlaysDrawAfterTheWorldUntilRemoved) {
    // The front face is 9.5 units from the camera, where a 60 degree view spans about 11 units, so
    // a box of 20 also fills the corner that the overlay paints.
    AddShape("Big", ShapeKind::Box, {0, 0, 0}, Color::Blue(), {20, 20, 1});
    Overlay overlay;
    target.AddOverlayDrawer(&overlay);
    target.AddOverlayDrawer(&overlay);  // once is enough
    Draw();
    EXPECT_EQ(overlay.calls, 1);
    EXPECT_TRUE(Near(At(5, 5), Color::Red()));
    target.RemoveOverlayDrawer(&overlay);
    Draw();
    EXPECT_EQ(overlay.calls, 1);
    EXPECT_TRUE(Near(At(5, 5), Color::Blue()));
}

TEST(RenderDeterminism, TheSameWorldGivesByteIdenticalPngFiles) {
    fs::path dir = TempDir();
    std::string files[2];
    // World, scene and target are built anew for each run, so nothing carries over from the first
    // picture to the second.
    for (int run = 0; run < 2; ++run) {
        World world;
        BuildScene(world);
        OffscreenTarget target(320, 200);
        target.Attach(world);
        // The target must be attached before this, since the saved picture comes from the frames
        // run here.
        world.RunFor(0.5);
        fs::path path = dir / ("run" + std::to_string(run) + ".png");
        ASSERT_TRUE(target.SavePng(path.string()));
        files[run] = ReadFile(path);
    }
    // Guards the comparison below, because two empty strings would also be equal.
    EXPECT_GT(files[0].size(), 1000u);
    EXPECT_EQ(files[0], files[1]);
    fs::remove_all(dir);
}

TEST(RenderScreenshot, WritesAReadablePngOfTheAskedSizeAndRestoresTheScreenSize) {
    fs::path dir = TempDir();
    World world;
    BuildScene(world);
    // Deliberately unlike the 256 x 128 picture, so a screen size left over from the screenshot
    // would show.
    world.SetScreenSize(1280, 720);
    Overlay overlay;
    OverlayDrawer* overlays[] = {&overlay};
    fs::path path = dir / "shot.png";
    ASSERT_TRUE(SaveScreenshot(world, path.string(), 256, 128, overlays));
    EXPECT_EQ(world.screenWidth(), 1280);
    EXPECT_EQ(world.screenHeight(), 720);
    EXPECT_EQ(overlay.calls, 1);
    SDL_Surface* image = IMG_Load(path.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 256);
    EXPECT_EQ(image->h, 128);
    // The overlay's red square sits at the bottom left of the picture.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    // Surface rows run from the top, so row 128 - 5 = 123 is near the bottom, and column 5 starts
    // 20 bytes in at 4 bytes a pixel. Rows are stepped by pitch because they may be padded. RGBA32
    // puts red in the first byte on any byte order.
    const uint8_t* corner =
        static_cast<const uint8_t*>(rgba->pixels) + (image->h - 5) * rgba->pitch + 5 * 4;
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(image);
    // The same screenshot again is the same file.
    fs::path again = dir / "again.png";
    // No frame runs between the two shots, so taking the first must not change what the second
    // shows.
    ASSERT_TRUE(SaveScreenshot(world, again.string(), 256, 128, overlays));
    EXPECT_EQ(ReadFile(path), ReadFile(again));
    fs::remove_all(dir);
}

TEST(RenderScreenshot, AnUnwritablePathFailsWithAnError) {
    World world;
    BuildScene(world);
    LogCapture log;
    EXPECT_FALSE(SaveScreenshot(world, "/no/such/dir/shot.png", 64, 64));
    EXPECT_EQ(log.Count(LogLevel::Error, "/no/such/dir/shot.png"), 1);
    // A zero width must also fail with one error naming the path, and must leave no file behind.
    EXPECT_FALSE(SaveScreenshot(world, "never.png", 0, 64));
    EXPECT_EQ(log.Count(LogLevel::Error, "never.png"), 1);
    EXPECT_FALSE(std::filesystem::exists("never.png"));
}

}  // namespace
}  // namespace engine::test
