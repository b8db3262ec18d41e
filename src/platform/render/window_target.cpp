/*
 * Opens an SDL window with a renderer, feeds its events to a world's input and drives that world's
 * frames until something asks to quit. Run attaches the world, then alternates PumpEvents with
 * World::Frame, so each frame sees the input that arrived before it. Mouse and finger positions
 * are both converted to drawing-surface pixels with y upwards. The target owns the window and the
 * renderer, and its destructor undoes what Open set up.
 */
#include "platform/render/window_target.h"

#include <algorithm>
#include <cctype>

#include "platform/input.h"
#include "platform/log.h"

namespace engine {
namespace {

// SDL numbers left, middle and right 1, 2 and 3, while the input gets 0 for left, 1 for right and
// 2 for middle. Further buttons just shift down: SDL's 4 becomes 3.
int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return sdlButton - 1;
    }
}

// Gives names such as "left shift"; a key SDL has no name for gives an empty string.
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

}  // namespace

// Returns nullptr on failure, after undoing the steps that had succeeded. Each error is logged
// before the clean-up, since further SDL calls may replace the text of SDL_GetError.
std::unique_ptr<WindowTarget> WindowTarget::Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Errorf("render: no display for a window ({})", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, std::max(1, options.width),
                                          std::max(1, options.height), SDL_WINDOW_RESIZABLE);
    if (!window) {
        log::Errorf("render: the window could not be opened ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    uint32_t flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer && !options.software) {
        log::Warningf("render: no accelerated renderer ({}); using the software renderer",
                      SDL_GetError());
        // The fallback does not ask for vsync, even if the options do; the delay in Run then holds
        // back short frames.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log::Errorf("render: no renderer for the window ({})", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    return std::unique_ptr<WindowTarget>(new WindowTarget(window, renderer, options.fonts));
}

WindowTarget::WindowTarget(SDL_Window* window, SDL_Renderer* renderer, FontOptions fonts)
    : RenderTarget(std::move(fonts)), window_(window), renderer_(renderer) {
    SetRenderer(renderer_);
}

// The base class outlives this body, so it is detached and loses its renderer pointer before the
// renderer is destroyed. The renderer goes before its window, and the subsystem call balances the
// one in Open.
WindowTarget::~WindowTarget() {
    Detach();
    SetRenderer(nullptr);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowTarget::Present() {
    SDL_RenderPresent(renderer_);
}

// Scales window points to surface pixels and flips y. For a window of 800 x 600 points with a 1600
// x 1200 surface, (100, 50) becomes (200, 1100).
Vec2 WindowTarget::ToScreen(int x, int y) const {
    // The drawing surface may have more pixels than the window has points (high DPI).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = float(width()) / float(std::max(ww, 1)),
          sy = float(height()) / float(std::max(wh, 1));
    return {float(x) * sx, float(height()) - float(y) * sy};
}

// Maps SDL's arbitrary finger ids to small ones that stay fixed while a finger is down. With 0 and
// 1 in use, lifting 0 frees it for the next finger. On release the id is still returned, so the
// Ended touch carries the same number as its Began.
int WindowTarget::FingerId(SDL_FingerID id, bool release) {
    auto it = fingers_.find(id);
    int small = 0;
    if (it != fingers_.end()) {
        small = it->second;
    } else {
        // The lowest id no finger down is using.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [&](auto& f) { return f.second == small; }))
            ++small;
        fingers_[id] = small;
    }
    if (release) fingers_.erase(id);
    return small;
}

void WindowTarget::HandleFinger(World& world, const SDL_TouchFingerEvent& e) {
    TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                       : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                : TouchPhase::Moved;
    int id = FingerId(e.fingerId, phase == TouchPhase::Ended);
    // SDL gives finger positions as fractions of the window with y downwards, so they scale
    // straight to the surface without going through ToScreen.
    Vec2 at{e.x * float(width()), (1.f - e.y) * float(height())};
    world.input().PushTouch(id, phase, at);
}

void WindowTarget::HandleWindowEvent(World& world, const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Uses the surface size, because the event's own numbers are in window points.
            world.SetScreenSize(width(), height());
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The flag lets through only real changes, so repeated focus events do not pause or
            // resume the world twice.
            if (!paused_) world.ApplicationPause(paused_ = true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (paused_) world.ApplicationPause(paused_ = false);
            break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
            world.input().PushPointerInWindow(e.event == SDL_WINDOWEVENT_ENTER);
            break;
        default:
            break;
    }
}

void WindowTarget::PumpEvents(World& world) {
    Input& input = world.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Leaves the switch, not the loop: a repeated quit is ignored and the remaining
                // events are still drained. The flag is set before the callbacks, so they run
                // once.
                if (quitRequested_) break;
                quitRequested_ = true;
                world.ApplicationQuit();
                if (onQuit_) onQuit_();
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(world, e.window);
                break;
            case SDL_MOUSEMOTION:
                // SDL can also report touches as mouse events under this id; they are dropped here
                // and below because HandleFinger already passes those touches on.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.PushMouseMove(ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // The position goes first, so that the button change happens where the click was
                // made.
                input.PushMouseMove(ToScreen(e.button.x, e.button.y));
                input.PushMouseButton(ButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                float amount = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
                input.PushWheel(amount);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key counts as one press; repeated characters
                // still arrive as text input.
                if (e.key.repeat) break;
                input.PushKey(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                input.PushText(e.text.text);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                HandleFinger(world, e.tfinger);
                break;
            default:
                break;
        }
    }
}

void WindowTarget::Run(World& world) {
    Attach(world);
    uint64_t last = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    while (!quitRequested_ && !world.isQuitting()) {
        PumpEvents(world);
        // Checked again so that no frame runs after the quit callbacks.
        if (quitRequested_) break;
        uint64_t now = SDL_GetPerformanceCounter();
        // The time covers the whole previous pass, including any delay at its end. The ticks are
        // subtracted as integers and divided as double, which keeps short frames precise however
        // large the counter is.
        float seconds = float(double(now - last) / frequency);
        last = now;
        world.Frame(seconds);
        // Without vsync, do not spin faster than about 240 frames a second.
        if (seconds < 1.f / 240.f) SDL_Delay(2);
    }
}

}  // namespace engine
