/*
 * Draws a world into an ARGB surface in memory through SDL's software renderer, and reads the
 * result back as pixels or a PNG file. Create makes the surface and its renderer and registers
 * both with the base class; Release undoes this in reverse, and Resize runs one after the other.
 * Reading and saving flush the renderer first, as SDL may still hold queued drawing.
 * SaveScreenshot wraps all this around a temporary target.
 */
#include "platform/render/offscreen_target.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/render/libraries.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height, FontOptions fonts)
    : RenderTarget(std::move(fonts)) {
    Create(width, height);
}

OffscreenTarget::~OffscreenTarget() {
    Detach();
    Release();
}

void OffscreenTarget::Create(int width, int height) {
    // A size of zero or less becomes one pixel.
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log::Errorf("render: off-screen target of {}x{} could not be made ({})", width, height,
                    SDL_GetError());
        return;
    }
    SetRenderer(renderer_, surface_);
}

void OffscreenTarget::Release() {
    // The base class lets go of the renderer before it is destroyed, and the renderer goes before
    // the surface it draws into.
    SetRenderer(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

void OffscreenTarget::Resize(int width, int height) {
    // At an unchanged size the picture is kept.
    if (surface_ && surface_->w == width && surface_->h == height) return;
    Release();
    Create(width, height);
}

Color OffscreenTarget::ReadPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color::Clear();
    SDL_RenderFlush(renderer_);  // drawing still queued lands first
    // Rows are pitch bytes apart, which may be more than width * 4.
    auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    uint32_t value;
    SDL_memcpy(&value, row + x * 4, 4);
    uint8_t r, g, b, a;
    SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

bool OffscreenTarget::SavePng(const std::string& path) const {
    if (!surface_) {
        log::Errorf("render: no picture to write to {}", path);
        return false;
    }
    SDL_RenderFlush(renderer_);
    if (!Img().missing.empty()) {
        log::Errorf("render: could not write {} (no picture library: {})", path, Img().missing);
        return false;
    }
    if (Img().SavePNG(surface_, path.c_str()) != 0) {
        log::Errorf("render: could not write {} ({})", path, SDL_GetError());
        return false;
    }
    return true;
}

bool SaveScreenshot(World& world, const std::string& path, int width, int height,
                    std::span<OverlayDrawer* const> overlays) {
    if (width <= 0 || height <= 0) {
        log::Errorf("render: screenshot {} needs a positive size, not {}x{}", path, width, height);
        return false;
    }
    int oldWidth = world.screenWidth(), oldHeight = world.screenHeight();
    OffscreenTarget target(width, height);
    for (OverlayDrawer* overlay : overlays) target.AddOverlayDrawer(overlay);
    target.Render(world);
    // Put back before saving, so the world has its old size even when the file cannot be written.
    world.SetScreenSize(oldWidth, oldHeight);
    return target.SavePng(path);
}

}  // namespace engine
