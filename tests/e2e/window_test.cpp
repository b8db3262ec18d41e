// The game in a real window: under a virtual X server a mouse click is injected through SDL's
// own event queue onto the Edit button, and the merge panel must then be shown.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_session.h"
#include "fixtures/program_run.h"
#include "fixtures/scratch_folder.h"
#include "platform/render/ui_overlay.h"
#include "platform/render/window_target.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_frame.h"
#include "platform/world.h"

namespace {

constexpr const char* kInsideXvfb = "RINGHOLD_INSIDE_XVFB";

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

engine::UiFrame* Frame(engine::World& world) {
    return world.FindObjectOfType<engine::UiFrame>();
}

void PushClick(SDL_Window* window, engine::Vec2 screen, int windowHeight) {
    Uint32 id = SDL_GetWindowID(window);
    int x = int(screen.x), y = windowHeight - 1 - int(screen.y);  // SDL's y grows downwards
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id;
    move.motion.x = x;
    move.motion.y = y;
    SDL_PushEvent(&move);
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

}  // namespace

TEST(Window, ClickOnEditThroughSdlShowsTheMergePanel) {
    if (!std::getenv(kInsideXvfb)) {
        if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
        // Run this very test again inside a virtual X server, with SDL's real X11 video driver.
        // The system's X11 and D-Bus libraries keep a few allocations until exit, which the
        // leak checker of sanitizer builds would report; our own leaks are caught everywhere else.
        game::e2e::ProgramResult run = game::e2e::RunProgram(
            game::e2e::ProgramCall(
                "-a -s '-screen 0 1280x720x24' /proc/" + std::to_string(getpid()) +
                "/exe --gtest_filter=Window.ClickOnEditThroughSdlShowsTheMergePanel")
                .WithEnv(std::string(kInsideXvfb) +
                         "=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0")
                .WithProgram("xvfb-run"));
        EXPECT_EQ(run.code, 0) << run.Dump();
        return;
    }

    const game::e2e::ScratchFolder profile("window");
    engine::WorldOptions options;
    options.preferencesPath = game::GameSession::PreferencesPath(profile.path().string());
    engine::World world(options);
    ASSERT_TRUE(game::GameSession::Boot(world));
    auto window = engine::WindowTarget::Open({});
    ASSERT_NE(window, nullptr) << "no window under the virtual X server";
    engine::UiOverlay ui;
    window->AddOverlayDrawer(&ui);
    window->Attach(world);

    auto frames = [&](int n) {
        for (int i = 0; i < n && !window->quitRequested(); ++i) {
            window->PumpEvents(world);
            world.Frame(1 / 60.f);
        }
    };
    // Boot, then the battle scene with its main panel.
    for (int i = 0; i < 600 && !(Frame(world) && Frame(world)->IsPanelVisible("Screens/MainPanel"));
         ++i)
        frames(1);
    engine::UiFrame* frame = Frame(world);
    ASSERT_TRUE(frame && frame->IsPanelVisible("Screens/MainPanel"));
    frames(60);  // let the panel's fade finish

    engine::UiScreen* mainPanel = frame->GetScreen("Screens/MainPanel", false);
    ASSERT_NE(mainPanel, nullptr);
    engine::Transform* edit = mainPanel->transform().Find("Edit");
    ASSERT_NE(edit, nullptr);
    auto* rect = edit->gameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    engine::Rect r = rect->ScreenRect();
    EXPECT_FALSE(frame->IsPanelVisible("Screens/UnitMergePanel"));

    PushClick(window->window(), {r.x + r.width / 2, r.y + r.height / 2}, window->height());
    frames(30);
    EXPECT_TRUE(frame->IsPanelVisible("Screens/UnitMergePanel"))
        << "the Edit button opens the merge panel";

    window->Detach();
    window->RemoveOverlayDrawer(&ui);
}
