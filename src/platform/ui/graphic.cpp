/*
 * Combines an element's own colour with its tint source and group faders at each call, caching
 * nothing, so a change in them shows at the next drawColor.
 */
#include "platform/ui/graphic.h"

#include "platform/gameobject.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/selectable.h"

namespace engine {

void Graphic::SetRaycastTarget(bool takes) {
    if (takes == raycastTarget) return;
    raycastTarget = takes;
    NoteInterfaceChange();
}

void Graphic::Fields(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void Graphic::SetTintSource(Selectable* source) {
    tintSource_ = source;
}

Color Graphic::tint() const {
    if (Selectable* s = tintSource_.Get()) return s->currentTint();
    // White is the neutral factor, leaving color as it is.
    return Color::White();
}

Color Graphic::drawColor() const {
    Color c = color * tint();
    c.a *= GroupState::Of(gameObject()).alpha;
    return c;
}

}  // namespace engine
