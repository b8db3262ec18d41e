#pragma once
// UiOverlay: draws the interface over the world. Each frame it takes the interface's draw list
// (images and labels in drawing order) and paints it: sprites or plain rectangles, partial
// fills (horizontal, vertical, radial), and rich-text labels laid out in their rectangles with
// word wrapping and alignment.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/world_renderer.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {

class UiOverlay : public OverlayDrawer {
public:
    void DrawOverlay(Painter& painter, World& world) override;

    static void DrawImage(Painter& painter, const UiDrawItem& item);
    static void DrawLabel(Painter& painter, const UiDrawItem& item);

    // How a label's text lies in its rectangle as it is drawn: its lines, the widest and the
    // height of all (pixels), the share of its size it is drawn at (below 1 when shrunk to
    // fit), and whether it fits (no line wider than the rectangle; wrapped lines not taller).
    struct LabelFit {
        std::vector<std::string> lines;
        float widest = 0;
        float height = 0;
        float scale = 1;
        bool fits = true;
    };
    static LabelFit FitLabel(Painter& painter, const UiDrawItem& item);

private:
    // Draws a label at this share of its size.
    static void DrawLabelAt(Painter& painter, const UiDrawItem& item, float shrink);
    // The share a label is drawn at, remembered from the last frames that drew it alike.
    float CachedShrink(Painter& painter, const UiDrawItem& item);
    std::unordered_map<std::string, float> fitCache_;
};

}  // namespace engine
