#pragma once
// UiOverlay: draws the interface over the world. Each frame it takes the interface's draw list
// (images and labels in drawing order) and paints it: sprites or plain rectangles, partial
// fills (horizontal, vertical, radial), and rich-text labels laid out in their rectangles with
// word wrapping and alignment.
#include "platform/render/world_renderer.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {

class UiOverlay : public OverlayDrawer {
public:
    void DrawOverlay(Painter& painter, World& world) override;

    static void DrawImage(Painter& painter, const UiDrawItem& item);
    static void DrawLabel(Painter& painter, const UiDrawItem& item);
};

}  // namespace engine
