/*
 * Registers an enabled canvas with the world's UiSystem and works out how interface units map to
 * screen pixels. Space divides the screen size by scaleFactor to get the canvas rectangle, and
 * builds the map back to pixels from the same factor. UpdateLayout walks the object tree and
 * applies the layout groups it meets.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/gameobject.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine {

void Canvas::Fields(FieldVisitor& v) {
    v("scaleMode", scaleMode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("constantScaleFactor", constantScaleFactor);
    v("sortOrder", sortOrder);
}

void Canvas::OnEnable() {
    UiSystem::Of(world()).AddCanvas(this);
}

void Canvas::OnDisable() {
    // Find can give null, and then there is nothing to unregister from.
    if (UiSystem* ui = UiSystem::Find(world())) ui->RemoveCanvas(this);
}

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.f;
    const World& w = world();
    // Without positive sizes the ratios and logarithms below have no meaning, so the scale falls
    // back to 1 and the memo stays untouched.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w.screenWidth() <= 0 ||
        w.screenHeight() <= 0)
        return 1.f;
    ScaleMemo& m = memo_;
    // Each input of the formula is compared here, so a new input must be added both to this test
    // and to the memo.
    if (m.screenWidth == w.screenWidth() && m.screenHeight == w.screenHeight() &&
        m.mode == scaleMode && m.reference.x == referenceResolution.x &&
        m.reference.y == referenceResolution.y && m.match == matchWidthOrHeight)
        return m.value;
    // A screen twice as wide and half as high as the reference gives lw = 1 and lh = -1; a match
    // of 0.5 blends them to 0, a scale of 1.
    float lw = std::log2(float(w.screenWidth()) / referenceResolution.x);
    float lh = std::log2(float(w.screenHeight()) / referenceResolution.y);
    float match = Clamp01(matchWidthOrHeight);
    m = {w.screenWidth(),     w.screenHeight(),   scaleMode,
         referenceResolution, matchWidthOrHeight, std::pow(2.f, lw + (lh - lw) * match)};
    return m.value;
}

RectSpace Canvas::Space() const {
    const World& w = world();
    float s = scaleFactor();
    Vec2 size{float(w.screenWidth()) / s, float(w.screenHeight()) / s};
    Vec2 pivot{0.5f, 0.5f};
    if (auto* rt = gameObject().GetComponent<RectTransform>()) pivot = rt->pivot;
    Rect own{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    Affine2 toScreen = Affine2::Translation({pivot.x * size.x * s, pivot.y * size.y * s}) *
                       Affine2::Scaling({s, s});
    return {own, toScreen};
}

namespace {
void LayoutTree(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (auto& c : object.components())
        if (auto* group = ComponentCast<LayoutGroup>(c.get());
            group && group->enabled() && !c->IsBeingDestroyed())
            group->Apply();
    // Descends only after this object's own groups have run, because a nested group measures the
    // rectangle its parent has just been given.
    for (Transform* child : object.transform().children()) LayoutTree(child->gameObject());
}
}  // namespace

void Canvas::UpdateLayout() {
    LayoutTree(gameObject());
}

}  // namespace engine
