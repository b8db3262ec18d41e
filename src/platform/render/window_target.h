#pragma once
// WindowTarget: the windowed back end. Limits: one resizable SDL window with an SDL_Renderer
// (accelerated when the system offers one, otherwise SDL's software renderer); needs a
// display (Open returns nullptr without one, so the caller can run headless instead). It is
// also the SDL input source: PumpEvents turns mouse, wheel, key, text and finger events into
// Input::Push* calls (y converted to a bottom-left origin), window resizes into the world's
// screen size, focus changes into ApplicationPause, and closing the window into
// ApplicationQuit plus the quit flag and callback.
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/render/render_target.h"

namespace engine {

struct WindowOptions {
    std::string title;
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool software = false;  // force SDL's software renderer
    FontOptions fonts;
};

class WindowTarget : public RenderTarget {
public:
    // The window, or nullptr (with an error line) when no window can be made.
    static std::unique_ptr<WindowTarget> Open(const WindowOptions& options = {});
    ~WindowTarget() override;

    // ---- events ----
    // Handles every pending SDL event for the world; call once before each World::Frame.
    void PumpEvents(World& world);
    bool quitRequested() const { return quitRequested_; }
    // Called once when the window is closed, after World::ApplicationQuit.
    void SetQuitCallback(std::function<void()> callback) { onQuit_ = std::move(callback); }
    // Frames at the pace of real time (and vsync) until the window is closed or the world
    // quits.
    void Run(World& world);

    SDL_Window* window() const { return window_; }

protected:
    void Present() override;

private:
    WindowTarget(SDL_Window* window, SDL_Renderer* renderer, FontOptions fonts);
    void HandleWindowEvent(World& world, const SDL_WindowEvent& event);
    void HandleFinger(World& world, const SDL_TouchFingerEvent& event);
    Vec2 ToScreen(int x, int y) const;  // window coordinates to bottom-left pixels
    int FingerId(SDL_FingerID id, bool release);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool quitRequested_ = false;
    bool paused_ = false;  // focus lost and not yet back
    std::function<void()> onQuit_;
    std::map<SDL_FingerID, int> fingers_;  // SDL finger to the small id the game sees
};

}  // namespace engine
