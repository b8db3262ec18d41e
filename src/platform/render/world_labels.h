#pragma once
// Screen-space marks that follow an object: WorldBar (a fill bar such as health or a
// charge) and WorldText (floating text). They are sized in pixels, keep their size at any
// distance, and are drawn after the whole world so scenery never hides them.
#include <string>

#include "platform/render/renderer.h"

namespace engine {

class WorldBar : public ComponentOf<WorldBar, Renderer> {
public:
    float fill = 1;        // 0..1
    Vec3 offset{0, 1, 0};  // world-space offset from the object's position
    Vec2 screenOffset;     // pixels, after projecting
    Vec2 size{40, 5};      // pixels
    Color fillColor{0.2f, 0.85f, 0.25f, 1};
    Color backColor{0, 0, 0, 0.6f};
    Color borderColor{0, 0, 0, 0.9f};  // alpha 0 for no border
    bool hideWhenFull = false;

    void SetFill(float value) { fill = Clamp01(value); }

    void Fields(FieldVisitor& v) override;
    void Collect(const WorldView& view, DrawList& list) override;
};

class WorldText : public ComponentOf<WorldText, Renderer> {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 16;                 // pixels
    Vec3 offset{0, 1, 0};                // world-space offset from the object's position
    Vec2 screenOffset;                   // pixels, after projecting
    Color outlineColor{0, 0, 0, 0.85f};  // alpha 0 for no outline

    void Fields(FieldVisitor& v) override;
    void Collect(const WorldView& view, DrawList& list) override;
};

}  // namespace engine
