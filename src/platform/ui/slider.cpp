/*
 * Keeps a value inside its range and maps it to anchors, and maps pointer positions back to a
 * value. Setters end in Set, which constrains, stores, redraws and then notifies. A press or drag
 * runs the other way: screen point, position along the track, fraction, value.
 */
#include "platform/ui/slider.h"

#include "platform/gameobject.h"

namespace engine {

void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("direction", direction);
    v("minValue", minValue_);
    v("maxValue", maxValue_);
    v("wholeNumbers", wholeNumbers_);
    v("value", value_);
    // Must follow the visits above, since the limits and the rounding flag may just have been
    // read.
    value_ = Constrained(value_);
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = Constrained(value_);
    UpdateVisuals();
}

// ---- value ----

float Slider::Constrained(float v) const {
    // The range may be given backwards, but Clamp needs the lower end first. With whole numbers,
    // 2.5 becomes 2 and 3.5 becomes 4.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Clamp(v, lo, hi);
    if (wholeNumbers_) v = float(RoundHalfEven(v));
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Constrained(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, because a new range moves the handle too. It comes
    // before the event, so listeners find the anchors already updated.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetRange(float min, float max) {
    minValue_ = min;
    maxValue_ = max;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero when the range is empty. A backwards range still works: from 10 to
    // 0, value 7 gives -3 / -10 = 0.3.
    if (Approximately(minValue_, maxValue_)) return 0.f;
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(LerpUnclamped(minValue_, maxValue_, Clamp01(t)));
}

// ---- visuals ----

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        // A reversed fill keeps its far end at 1 and moves the near one: RightToLeft at 0.25 spans
        // x from 0.75 to 1.
        if (reversed)
            set(lo, 1 - t);
        else
            set(hi, t);
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        float at = reversed ? 1 - t : t;
        set(lo, at);
        set(hi, at);
        handle->SetAnchors(lo, hi);
    }
}

// ---- pointer ----

RectTransform* Slider::Track() const {
    // Anchors are fractions of the parent, so measuring the pointer against the parent's rectangle
    // makes the handle land under it.
    for (RectTransform* part : {handleRect.Get(), fillRect.Get()}) {
        if (!part) continue;
        if (Transform* parent = part->transform().parent())
            if (auto* rt = parent->gameObject().GetComponent<RectTransform>()) return rt;
    }
    return gameObject().GetComponent<RectTransform>();
}

void Slider::SetFromPointer(Vec2 screen) {
    RectTransform* track = Track();
    if (!track) return;
    RectSpace s = track->Space();
    // Undoes the track's placement on screen, so the fraction is measured along its own axes. With
    // r.x = -100 and width 200, local x 50 gives 0.75, or 0.25 for RightToLeft.
    Vec2 local = s.toScreen.Inverse().Apply(screen);
    const Rect& r = s.rect;
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float length = horizontal ? r.width : r.height;
    if (length <= 0) return;
    float t = horizontal ? (local.x - r.x) / r.width : (local.y - r.y) / r.height;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
