/*
 * Visits an image's fields and resolves a named sprite when the image is enabled.
 */
#include "platform/ui/image.h"

#include "platform/gameobject.h"
#include "platform/ui/ui_system.h"

namespace engine {

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("imageType", imageType);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount_);
    // The visitor may have written a value outside the range, so it is clamped after the visit:
    // 1.4 becomes 1.
    fillAmount_ = Clamp01(fillAmount_);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
}

void Image::OnEnable() {
    if (!sprite.empty()) UiSystem::Of(world()).assets().ResolveSprite(sprite, gameObject().name());
}

}  // namespace engine
