/*
 * Turns the bars and labels that follow objects into entries of the frame's draw list. Each
 * Collect projects the object's position plus offset, shifts the result by pixels, drops marks
 * outside the view, and opens a list entry before adding its primitive.
 */
#include "platform/render/world_labels.h"

#include "platform/gameobject.h"

namespace engine {

void WorldBar::Fields(FieldVisitor& v) {
    v("fill", fill);
    v("offset", offset);
    v("screenOffset", screenOffset);
    v("size", size);
    v("fillColor", fillColor);
    v("backColor", backColor);
    v("borderColor", borderColor);
    v("hideWhenFull", hideWhenFull);
    RendererFields(v);
}

void WorldBar::Collect(const WorldView& view, DrawList& list) {
    // Clamped again because fill is a public field that can be set without SetFill; a fill of 1.2
    // counts as full and is hidden by hideWhenFull.
    float f = Clamp01(fill);
    if (hideWhenFull && f >= 1) return;
    Vec3 s;
    if (!view.Project(transform().position() + offset, s)) return;
    // Centred on the projected point: with size 40 by 5, a point at (100, 50) and no screen
    // offset, the rectangle starts at (80, 47.5).
    ScreenRect back{s.x + screenOffset.x - size.x * 0.5f, s.y + screenOffset.y - size.y * 0.5f,
                    size.x, size.y};
    if (!view.OnScreen({back.x, back.y}, {back.x + back.w, back.y + back.h})) return;
    list.Begin(sortingOrder, s.z, true);
    list.Bar(back, f, fillColor, backColor, borderColor);
}

void WorldText::Fields(FieldVisitor& v) {
    v("text", text);
    v("color", color);
    v("fontSize", fontSize);
    v("offset", offset);
    v("screenOffset", screenOffset);
    v("outlineColor", outlineColor);
    RendererFields(v);
}

void WorldText::Collect(const WorldView& view, DrawList& list) {
    // A fully transparent text colour skips the outline as well.
    if (text.empty() || color.a <= 0) return;
    Vec3 s;
    if (!view.Project(transform().position() + offset, s)) return;
    Vec2 at{s.x + screenOffset.x, s.y + screenOffset.y};
    // Generous bounds: the text's width is only known when it is drawn.
    float reach = fontSize * float(text.size());
    if (!view.OnScreen({at.x - reach, at.y - fontSize}, {at.x + reach, at.y + fontSize})) return;
    list.Begin(sortingOrder, s.z, true);
    TextStyle style{fontSize, color, TextAlign::Center, TextVAlign::Middle, outlineColor};
    list.Text(&text, at, style);
}

}  // namespace engine
