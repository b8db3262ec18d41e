#include "platform/ui/rect_transform.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gameobject.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine {

// ---- Affine2 ----

Affine2 Affine2::Rotation(float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};  // collapsed: maps all to a point
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// ---- RectTransform ----

namespace {

bool IsRootCanvas(const GameObject& object) {
    if (!object.GetComponent<Canvas>()) return false;
    for (Transform* p = object.transform().parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

// The anchor corners of `rt` in the parent's rectangle.
std::pair<Vec2, Vec2> AnchorPoints(const RectTransform& rt, const Rect& p) {
    return {{p.x + rt.anchorMin.x * p.width, p.y + rt.anchorMin.y * p.height},
            {p.x + rt.anchorMax.x * p.width, p.y + rt.anchorMax.y * p.height}};
}

// The point the anchored position is measured from.
Vec2 AnchorReference(const RectTransform& rt, const Rect& p) {
    auto [lo, hi] = AnchorPoints(rt, p);
    return {lo.x + (hi.x - lo.x) * rt.pivot.x, lo.y + (hi.y - lo.y) * rt.pivot.y};
}

// The turn about the screen normal (z) of a rotation; most elements have none.
float RollOf(Quat q) {
    if (q.x == 0 && q.y == 0 && q.z == 0) return 0;
    return q.EulerAngles().z;
}

// The space the object's rectangle is laid out in.
RectSpace ParentSpace(const GameObject& object) {
    if (Transform* parent = object.transform().parent())
        return RectTransform::SpaceOf(parent->gameObject());
    World& w = object.world();
    return {Rect{0, 0, float(w.screenWidth()), float(w.screenHeight())}, Affine2{}};
}

}  // namespace

void RectTransform::Fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("sizeDelta", sizeDelta);
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3 old = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

namespace {

bool LaidOutByParent(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    if (!parent) return false;
    for (const auto& c : parent->gameObject().components())
        if (ComponentCast<LayoutGroup>(c.get()) && c->enabled()) return true;
    return false;
}

// Applies `change` to the element's rectangle and tells the interface, unless the change
// cannot matter to it: an element free of the pointer (Transform::pointerFree), or one
// without children that no layout group places, away from the pointer before and after,
// changes neither the layout nor what is under the pointer. Bars that fill a little every
// frame are such elements.
template <class F>
void ChangeRect(const RectTransform& rt, F change) {
    const GameObject& go = rt.gameObject();
    if (go.transform().pointerFree()) return change();
    UiSystem* ui = UiSystem::Find(go.world());
    bool mayMatter = !ui || go.transform().childCount() > 0 || LaidOutByParent(go) ||
                     rt.ContainsScreenPoint(ui->pointer().position);
    change();
    if (mayMatter || rt.ContainsScreenPoint(ui->pointer().position)) go.world().InterfaceChanged();
}

}  // namespace

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == anchorMin && max == anchorMax) return;
    ChangeRect(*this, [&] {
        anchorMin = min;
        anchorMax = max;
    });
}

void RectTransform::SetPivot(Vec2 p) {
    if (p == pivot) return;
    ChangeRect(*this, [&] { pivot = p; });
}

void RectTransform::SetSizeDelta(Vec2 size) {
    if (size == sizeDelta) return;
    ChangeRect(*this, [&] { sizeDelta = size; });
}

void RectTransform::Stretch(float left, float right, float bottom, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({-(left + right), -(bottom + top)});
    SetAnchoredPosition({left - pivot.x * (left + right), bottom - pivot.y * (bottom + top)});
}

void RectTransform::SetRectInParent(const Rect& parentRect, const Rect& r) {
    auto [lo, hi] = AnchorPoints(*this, parentRect);
    SetSizeDelta({r.width - (hi.x - lo.x), r.height - (hi.y - lo.y)});
    Vec2 pivotPos{r.x + pivot.x * r.width, r.y + pivot.y * r.height};
    SetAnchoredPosition(pivotPos - AnchorReference(*this, parentRect));
}

void RectTransform::SetSize(Vec2 size) {
    Rect p = ParentSpace(gameObject()).rect;
    auto [lo, hi] = AnchorPoints(*this, p);
    SetSizeDelta({size.x - (hi.x - lo.x), size.y - (hi.y - lo.y)});
}

RectSpace RectTransform::ChildSpace(const RectSpace& parent, const GameObject& child) {
    const RectTransform* rt = nullptr;
    for (const auto& c : child.components())
        if ((rt = c->AsRectTransform()) && !c->IsBeingDestroyed()) break;
    if (rt && rt->IsBeingDestroyed()) rt = nullptr;
    if (!rt) return parent;  // a plain object inside the interface covers its parent
    const Rect& p = parent.rect;
    auto [lo, hi] = AnchorPoints(*rt, p);
    Vec2 size{hi.x - lo.x + rt->sizeDelta.x, hi.y - lo.y + rt->sizeDelta.y};
    const Transform& t = child.transform();
    Vec3 lp = t.localPosition(), ls = t.localScale();
    Vec2 pivotPos = AnchorReference(*rt, p) + Vec2{lp.x, lp.y};
    Affine2 local = Affine2::Translation(pivotPos) * Affine2::Rotation(RollOf(t.localRotation())) *
                    Affine2::Scaling({ls.x, ls.y});
    Rect own{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return {own, parent.toScreen * local};
}

RectSpace RectTransform::SpaceOf(const GameObject& object) {
    // The chain from the object up to its root canvas (the topmost object with a canvas), or
    // up to the scene root when no canvas is above it; then laid out from the top down. Asked
    // for many elements every frame, so it walks the chain once instead of once per level.
    constexpr size_t kLocal = 32;
    const GameObject* local[kLocal];
    std::vector<const GameObject*> more;
    size_t n = 0, top = SIZE_MAX;  // chain length; index of the root canvas in it
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject* go = &t->gameObject();
        if (n < kLocal) {
            local[n] = go;
        } else {
            if (more.empty()) more.assign(local, local + kLocal);
            more.push_back(go);
        }
        if (go->GetComponent<Canvas>()) top = n;
        ++n;
    }
    const GameObject* const* chain = more.empty() ? local : more.data();
    RectSpace space;
    size_t below;  // chain[below - 1] is the first object laid out inside `space`
    if (top != SIZE_MAX) {
        space = chain[top]->GetComponent<Canvas>()->Space();
        below = top;
    } else {
        World& w = object.world();
        space = {Rect{0, 0, float(w.screenWidth()), float(w.screenHeight())}, Affine2{}};
        below = n;
    }
    for (size_t i = below; i-- > 0;) space = ChildSpace(space, *chain[i]);
    return space;
}

RectSpace RectTransform::Space() const {
    return SpaceOf(gameObject());
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    RectSpace s = Space();
    const Rect& r = s.rect;
    return {s.toScreen.Apply({r.xMin(), r.yMin()}), s.toScreen.Apply({r.xMin(), r.yMax()}),
            s.toScreen.Apply({r.xMax(), r.yMax()}), s.toScreen.Apply({r.xMax(), r.yMin()})};
}

Rect RectTransform::ScreenRect() const {
    auto c = ScreenCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (Vec2 p : c)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
        y1 = std::max(y1, p.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    RectSpace s = Space();
    if (std::fabs(s.toScreen.Determinant()) < 1e-12f) return false;
    return s.rect.Contains(s.toScreen.Inverse().Apply(screen));
}

Vec2 RectTransform::screenPosition() const {
    return Space().toScreen.Apply({0, 0});
}

void RectTransform::SetScreenPosition(Vec2 screen) {
    if (IsRootCanvas(gameObject())) return;  // a canvas always covers the screen
    RectSpace parent = ParentSpace(gameObject());
    Vec2 local = parent.toScreen.Inverse().Apply(screen);
    SetAnchoredPosition(local - AnchorReference(*this, parent.rect));
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine
