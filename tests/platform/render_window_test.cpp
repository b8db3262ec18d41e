// The window back end's event translation. SDL's dummy video driver gives a window without a
// display, so SDL events pushed here travel the same path as a person's.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/render/window_target.h"
#include "platform/world.h"

namespace engine {
namespace {

// Keeps every pause call in order, so a test sees repeated calls as well as the final state.
class PauseProbe : public ComponentOf<PauseProbe> {
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    void OnApplicationQuit() override { ++quits; }
    std::vector<bool> calls;
    int quits = 0;
};

class WindowEvents : public ::testing::Test {
protected:
    // Skipping here, before the test body, matters because each body uses window and probe, which
    // stay null when no window opens.
    void SetUp() override {
        WindowOptions options;
        options.width = 320;
        options.height = 200;
        options.vsync = false;
        options.software = true;
        window = WindowTarget::Open(options);
        if (!window) GTEST_SKIP() << "no video driver";
        window->Attach(world);
        probe = world.CreateObject("Probe")->AddComponent<PauseProbe>();
        // Opening a window can queue focus and size events. They are pumped out once the probe
        // exists and its record is then cleared, so that a test sees only what it pushed itself.
        window->PumpEvents(world);  // what the window system sent on opening
        probe->calls.clear();
    }
    // SDL copies the event into its queue, so a test may alter the same variable and push it
    // again.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // Hands the pushed events to the world and runs one frame so Input applies them.
    void Step() {
        window->PumpEvents(world);
        world.Frame(1.f / 60.f);
    }

    // Declared before the window so that it is destroyed after it: the window is attached to this
    // world.
    World world;
    std::unique_ptr<WindowTarget> window;
    PauseProbe* probe = nullptr;
};

TEST_F(WindowEvents, TheWorldFollowsTheWindowSize) {
    EXPECT_EQ(world.screenWidth(), window->width());
    EXPECT_EQ(world.screenHeight(), window->height());
    EXPECT_GT(window->width(), 0);
    Step();  // draws and presents without a display
    // The new size reaches the world through the event pumped by the next Step, not through this
    // call.
    SDL_SetWindowSize(window->window(), 400, 300);
    Step();
    EXPECT_EQ(world.screenWidth(), 400);
    EXPECT_EQ(world.screenHeight(), 300);
}

// SDL counts y downwards from the top, the world upwards from the bottom: in a window 200 high, y
// = 50 becomes 150.
TEST_F(WindowEvents, MouseYIsFlippedToABottomLeftOrigin) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 50;
    Push(move);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    // SDL numbers the right button 3, while the world's input knows it as button 1.
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 30;
    press.button.y = 50;
    Push(press);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the precise field is set and the whole-step field stays 0, so the expected 2 can come
    // from nowhere else.
    wheel.wheel.preciseY = 2;
    Push(wheel);
    Step();
    EXPECT_EQ(world.input().mousePosition(), Vec2(30, float(window->height() - 50)));
    EXPECT_TRUE(world.input().GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(world.input().mouseWheel(), 2);
}

TEST_F(WindowEvents, KeysArriveByTheirLowerCaseNamesAndRepeatsAreDropped) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LSHIFT;
    Push(key);
    // The repeat carries a different key from the first press, so if it were let through, "a"
    // would be held.
    key.key.repeat = 1;
    key.key.keysym.sym = SDLK_a;
    Push(key);
    Step();
    EXPECT_TRUE(world.input().GetKeyDown("left shift"));
    EXPECT_FALSE(world.input().GetKey("a"));
}

TEST_F(WindowEvents, FingersGetSmallIdsAndScreenPositions) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL's ids can be any number; the world gets the lowest free one, so 9001 becomes 0 and 77
    // becomes 1. Positions arrive as fractions of the window from the top left, so y = 0.25
    // becomes 0.75 of the height.
    finger.tfinger.fingerId = 9001;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    Push(finger);
    Step();
    ASSERT_EQ(world.input().touchCount(), 2);
    const Touch& first = world.input().GetTouch(0);
    EXPECT_EQ(first.fingerId, 0);
    EXPECT_FLOAT_EQ(first.position.x, 0.25f * float(window->width()));
    EXPECT_FLOAT_EQ(first.position.y, 0.75f * float(window->height()));
    EXPECT_EQ(world.input().GetTouch(1).fingerId, 1);
    // The first finger lifts; a new one takes the freed id.
    finger.type = SDL_FINGERUP;
    finger.tfinger.fingerId = 9001;
    Push(finger);
    // The lift gets a frame of its own before the next finger lands. Finger 77 still holds id 1,
    // so the new one must get 0.
    Step();
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 5;
    Push(finger);
    Step();
    bool reused = false;
    // Searches the whole list, since the new touch's place in it is not part of the rule being
    // tested.
    for (const Touch& t : world.input().touches())
        reused |= t.fingerId == 0 && t.phase == TouchPhase::Began;
    EXPECT_TRUE(reused);
}

TEST_F(WindowEvents, FocusPausesOnceAndClosingQuitsOnce) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    Push(focus);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    Step();
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    int callbacks = 0;
    window->SetQuitCallback([&] { ++callbacks; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Push(quit);
    // Only pumps, with no frame after it, so the quit must take effect during the pump itself.
    window->PumpEvents(world);
    EXPECT_TRUE(window->quitRequested());
    EXPECT_TRUE(world.isQuitting());
    EXPECT_EQ(probe->quits, 1);
    EXPECT_EQ(callbacks, 1);
}

}  // namespace
}  // namespace engine
