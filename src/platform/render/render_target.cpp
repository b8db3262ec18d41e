/*
 * Joins a world to a painter that exists only while a back end has supplied an SDL renderer.
 * DrawFrame renders and then presents; until there is a painter, Render does nothing and the size
 * reads as 0 by 0.
 */
#include "platform/render/render_target.h"

#include <algorithm>

#include "platform/resources.h"

namespace engine {

RenderTarget::RenderTarget(FontOptions fonts) : fonts_(std::move(fonts)) {}

RenderTarget::~RenderTarget() {
    Detach();
}

void RenderTarget::SetRenderer(SDL_Renderer* renderer, SDL_Surface* surface) {
    // The old painter is destroyed before its successor is built, and a null renderer leaves none.
    painter_.reset();
    if (renderer) painter_ = std::make_unique<Painter>(renderer, fonts_, sprites_, surface);
}

int RenderTarget::width() const {
    if (!painter_) return 0;
    painter_->Refresh();
    return painter_->width();
}

int RenderTarget::height() const {
    if (!painter_) return 0;
    painter_->Refresh();
    return painter_->height();
}

void RenderTarget::Attach(World& world) {
    // Lets go of an earlier world first, so that it does not keep a pointer to this drawer.
    Detach();
    world_ = &world;
    world.SetFrameDrawer(this);
    world.SetScreenSize(width(), height());
}

void RenderTarget::Detach() {
    if (world_) world_->SetFrameDrawer(nullptr);
    world_ = nullptr;
}

void RenderTarget::AddOverlayDrawer(OverlayDrawer* drawer) {
    // Null and repeated drawers are ignored, so each one draws once a frame.
    if (drawer && std::find(overlays_.begin(), overlays_.end(), drawer) == overlays_.end())
        overlays_.push_back(drawer);
}

void RenderTarget::RemoveOverlayDrawer(OverlayDrawer* drawer) {
    std::erase(overlays_, drawer);
}

void RenderTarget::Render(World& world) {
    if (!painter_) return;
    sprites_.SetPictureFolder(world.resources().FilePath("Sprites", ""));
    painter_->Refresh();
    // The size is settled before drawing, so world and overlays see the same one.
    if (world.screenWidth() != painter_->width() || world.screenHeight() != painter_->height())
        world.SetScreenSize(painter_->width(), painter_->height());
    worldRenderer_.Draw(world, *painter_);
    // A copy: an overlay may add or remove drawers while drawing.
    std::vector<OverlayDrawer*> overlays = overlays_;
    for (OverlayDrawer* overlay : overlays) {
        // Keeps a clip left by the previous drawer from cutting off this one.
        painter_->ClearClip();
        overlay->DrawOverlay(*painter_, world);
    }
    painter_->ClearClip();
}

void RenderTarget::DrawFrame(World& world) {
    Render(world);
    Present();
}

}  // namespace engine
