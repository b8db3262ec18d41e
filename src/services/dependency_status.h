#pragma once
// The answer of a service's readiness check: available, or why it is not.
#include <string_view>

namespace game {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);
// "available", "missing", ... (any case; the leading "Unavailable" may be left out); anything
// else: UnavailableOther.
DependencyStatus ParseDependencyStatus(std::string_view text);

}  // namespace game
