/*
 * Places a sprite's rectangle around the projected point of its object, with its size in pixels
 * taken from the object's scale and the view's pixels per unit there.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/gameobject.h"

namespace engine {

void SpriteRenderer::Fields(FieldVisitor& v) {
    v("sprite", sprite);
    v("color", color);
    v("size", size);
    v("offset", offset);
    v("angle", angle);
    v("flipX", flipX);
    RendererFields(v);
}

void SpriteRenderer::Collect(const WorldView& view, DrawList& list) {
    if (sprite.empty() || color.a <= 0) return;
    // The offset is added unrotated and unscaled.
    Vec3 at = transform().position() + offset, s;
    if (!view.Project(at, s)) return;
    Vec3 scale = transform().lossyScale();
    float ppu = view.PixelsPerUnit(at);
    float w = size.x * scale.x * ppu, h = size.y * scale.y * ppu;
    // A negative scale hides the sprite; mirroring is left to flipX.
    if (w <= 0 || h <= 0 ||
        !view.OnScreen({s.x - w * 0.5f, s.y - h * 0.5f}, {s.x + w * 0.5f, s.y + h * 0.5f}))
        return;
    list.Begin(sortingOrder, s.z);
    ScreenRect rect{s.x - w * 0.5f, s.y - h * 0.5f, w, h};
    list.Sprite(&sprite, rect, color, angle, flipX);
}

}  // namespace engine
