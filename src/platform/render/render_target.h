#pragma once
// RenderTarget: what both back ends share (the SDL window and the off-screen software
// target). Attached to a world it is the world's FrameDrawer: each frame it keeps the world's
// screen size equal to its own, draws the world, then the overlay drawers in the order they
// were added, then shows the picture.
#include <memory>
#include <vector>

#include "platform/render/fonts.h"
#include "platform/render/painter.h"
#include "platform/render/sprites.h"
#include "platform/render/world_renderer.h"
#include "platform/world.h"

namespace engine {

class RenderTarget : public FrameDrawer {
public:
    ~RenderTarget() override;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // ---- the world ----
    // Becomes the world's frame drawer and sets its screen size. Detach before the world goes.
    void Attach(World& world);
    void Detach();
    void DrawFrame(World& world) override;
    // Draws world and overlays without showing the picture.
    void Render(World& world);

    // ---- overlays ----
    void AddOverlayDrawer(OverlayDrawer* drawer);
    void RemoveOverlayDrawer(OverlayDrawer* drawer);
    const std::vector<OverlayDrawer*>& overlayDrawers() const { return overlays_; }

    // ---- drawing ----
    Painter& painter() { return *painter_; }
    SpriteLibrary& sprites() { return sprites_; }
    FontLibrary& fonts() { return fonts_; }
    int width() const;
    int height() const;
    size_t lastPrimitiveCount() const { return worldRenderer_.lastPrimitiveCount(); }

protected:
    explicit RenderTarget(FontOptions fonts);
    // Called by the back end once it has its SDL renderer (again after a resize).
    // `surface`: the picture a software renderer draws into, if the back end has one.
    void SetRenderer(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);
    virtual void Present() {}

private:
    FontLibrary fonts_;
    SpriteLibrary sprites_;
    std::unique_ptr<Painter> painter_;
    WorldRenderer worldRenderer_;
    std::vector<OverlayDrawer*> overlays_;
    World* world_ = nullptr;  // attached world
};

}  // namespace engine
