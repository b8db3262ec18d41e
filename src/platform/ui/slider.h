#pragma once
// Slider: a value between minValue and maxValue, shown by a fill rectangle and a handle, set by
// pressing or dragging along the slider. With wholeNumbers the value is rounded (halves to
// even). onValueChanged reports every change made by the player or by SetValue.
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace engine {

class Slider : public ComponentOf<Slider, Selectable>, public UiDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Direction direction = Direction::LeftToRight;
    UiEvent<float> onValueChanged;

    void Fields(FieldVisitor& v) override;
    void Awake() override;

    // ---- value ----
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // ---- pointer ----
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    float Constrained(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    // The rectangle the pointer moves along (the handle's or fill's parent, or the slider).
    RectTransform* Track() const;
    void SetFromPointer(Vec2 screen);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Slider::Direction> {
    static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "BottomToTop",
                                                 "TopToBottom"};
};
