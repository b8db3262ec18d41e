#pragma once
// SpriteRenderer: a named sprite drawn as a billboard (always facing the camera) at its
// object, sized in world units so it shrinks with distance, tinted by a colour.
#include <string>

#include "platform/render/renderer.h"

namespace engine {

class SpriteRenderer : public ComponentOf<SpriteRenderer, Renderer> {
public:
    std::string sprite = "circle";  // a name in the sprite library; empty draws nothing
    Color color = Color::White();
    Vec2 size{1, 1};     // world units (width, height)
    Vec3 offset;         // world-space offset from the object's position
    float angle = 0;     // screen rotation, degrees counter-clockwise
    bool flipX = false;  // mirrored left to right

    void Fields(FieldVisitor& v) override;
    void Collect(const WorldView& view, DrawList& list) override;
};

}  // namespace engine
