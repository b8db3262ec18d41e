/*
 * Offers the easing curves as one enum, a single function that evaluates whichever curve it is
 * given, and a table of the curves' text names.
 */
#pragma once
// Easing curves: progress t in 0..1 to eased progress (0 at 0, 1 at 1; Back and Elastic
// overshoot in between).
#include <string_view>

#include "platform/fields.h"

namespace engine {

// The order matters: the name table below lists its strings in this same order, one for each
// enumerator.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

float Evaluate(Ease ease, float t);

}  // namespace engine

template <>
struct engine::EnumNames<engine::Ease> {
    // Paired by position: Ease::InQuad has the value 4 and names[4] is "InQuad". A new curve needs
    // its name at the same place here.
    static constexpr std::string_view names[] = {
        "Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
        "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
        "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
        "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
        "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce"};
};
