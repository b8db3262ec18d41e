/*
 * Checks a number against its field's range, narrows it to float, and words the message for a
 * value that does not fit.
 */
#include "platform/fields.h"

#include <fmt/format.h>

namespace engine {

std::string ValueRange::Expected(bool several) const {
    if (std::isinf(lo) && std::isinf(hi)) return "a finite number";
    std::string bounds = std::isinf(hi)   ? fmt::format("at least {}", lo)
                         : std::isinf(lo) ? fmt::format("at most {}", hi)
                                          : fmt::format("from {} to {}", lo, hi);
    return (several ? "values " : "a number ") + bounds;
}

std::string FitFloat(double value, const ValueRange& range, float& out) {
    constexpr double kFloatMax = double(std::numeric_limits<float>::max());
    // With `infinity` set, 1e39 becomes infinity before the range check and passes. Without it,
    // 1e39 can pass an unbounded range as a double, but the float limit below rejects it.
    const bool infinite = range.infinity && value > kFloatMax;
    if (infinite) value = std::numeric_limits<double>::infinity();
    if (std::string expected = range.Check(value); !expected.empty()) return expected;
    if (!infinite && !(std::fabs(value) <= kFloatMax)) return "a number a 32-bit float holds";
    out = float(value);
    return {};
}

}  // namespace engine
