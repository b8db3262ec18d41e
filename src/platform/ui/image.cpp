#include "platform/ui/image.h"

namespace engine {

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount_);
    fillAmount_ = Clamp01(fillAmount_);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
}

}  // namespace engine
