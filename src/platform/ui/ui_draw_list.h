#pragma once
// What the renderer draws of the interface: one item per visible image or label, in drawing
// order (canvases by sort order, then the tree depth first in sibling order; later items on
// top). Positions are screen pixels, origin bottom left, y up. Missing sprites and fonts have
// already been resolved to their fallbacks (a plain rectangle, the default font).
#include <array>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class World;

struct UiDrawItem {
    enum class Kind { Image, Label } kind = Kind::Image;
    const GameObject* object = nullptr;
    int order = 0;                // position in the list
    std::array<Vec2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
    Rect screenRect;              // bounding box of the corners
    float rotation = 0;           // degrees about the screen normal, counter-clockwise
    Color color;                  // final colour: own colour x control tint x group alpha
    float alpha = 1;              // the group faders' combined opacity (already in color)
    // Image
    std::string sprite;  // "" draws a plain rectangle
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Label
    std::vector<TextRun> runs;  // colours already multiplied by tint and alpha
    std::string fontFile;       // the font file to load
    float pixelScale = 1;       // screen pixels per interface unit (multiply run sizes)
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float minFontSize = 0;  // interface units a text too big for its rectangle shrinks to
};

// Brings layout up to date and lists what to draw.
std::vector<UiDrawItem> BuildUiDrawList(World& world);

}  // namespace engine
