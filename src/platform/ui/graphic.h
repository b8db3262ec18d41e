#pragma once
// Graphic: base of the visible interface elements (images and labels): a colour, whether the
// element takes the pointer (raycastTarget), and the tint its selectable control gives it.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class Selectable;

class Graphic : public Component {
public:
    const Graphic* AsGraphic() const override { return this; }
    Color color = Color::White();
    bool raycastTarget = true;  // once live, set through SetRaycastTarget (see CanvasGroup)

    void Fields(FieldVisitor& v) override;
    void SetRaycastTarget(bool takes);

    // Colour multiplied by the tint of the control that drives this graphic and by the
    // opacity of the group faders above it: what the renderer draws.
    Color drawColor() const;
    // The control state tint (white when no control drives this graphic).
    Color tint() const;
    void SetTintSource(Selectable* source);
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

private:
    Ref<Selectable> tintSource_;  // the button or slider that tints this graphic
};

}  // namespace engine
