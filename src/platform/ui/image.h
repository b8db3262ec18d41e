#pragma once
// Image: a sprite (by name) or, without one, a plain rectangle in its colour. A Filled image
// shows only `fillAmount` of itself, cut horizontally, vertically or radially (a clock hand
// sweeping from fillOrigin), which is how bars, cooldown dials and timers are drawn.
#include <string>

#include "platform/ui/graphic.h"

namespace engine {

class Image : public ComponentOf<Image, Graphic> {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.

    std::string sprite;             // sprite name; empty draws a plain rectangle
    Type imageType = Type::Simple;  // ("type" names the component in data files)
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void Fields(FieldVisitor& v) override;
    // Reports a missing sprite as soon as the image shows, also when nothing draws.
    void OnEnable() override;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
    // The part shown: fillAmount for Filled images, 1 otherwise.
    float visibleFraction() const { return imageType == Type::Filled ? fillAmount_ : 1.f; }

private:
    float fillAmount_ = 1;  // 0..1
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Image::Type> {
    static constexpr std::string_view names[] = {"Simple", "Filled"};
};
template <>
struct engine::EnumNames<engine::Image::FillMethod> {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial360"};
};
