#pragma once
// OffscreenTarget: the headless back end. Limits: SDL's software renderer drawing into an
// SDL_Surface in memory; needs no display and no SDL video start; no vsync, no presenting,
// no window events. The same world drawn at the same size gives the same pixels on every
// run, so its PNG files are byte-identical.
#include <span>
#include <string>

#include "platform/render/render_target.h"

namespace engine {

class OffscreenTarget : public RenderTarget {
public:
    OffscreenTarget(int width, int height, FontOptions fonts = {});
    ~OffscreenTarget() override;

    // A new size; what was drawn is lost.
    void Resize(int width, int height);
    // The colour at (x, y) in image coordinates (origin top left); clear outside the image.
    Color ReadPixel(int x, int y) const;
    // The same point in screen coordinates (origin bottom left).
    Color ReadScreenPixel(int x, int y) const { return ReadPixel(x, height() - 1 - y); }
    const SDL_Surface* surface() const { return surface_; }
    // Writes the current picture; false (with an error line) when the file cannot be written.
    bool SavePng(const std::string& path) const;

private:
    void Create(int width, int height);
    void Release();

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Draws the world (and the given overlays) at width x height into a PNG file, whatever the
// world's usual drawer is; the world's screen size is restored afterwards.
bool SaveScreenshot(World& world, const std::string& path, int width, int height,
                    std::span<OverlayDrawer* const> overlays = {});

}  // namespace engine
