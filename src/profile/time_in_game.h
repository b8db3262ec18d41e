#pragma once
// A calendar date-time of six integers, stored in the profile in this member order.
namespace game {

struct TimeInGame {
    int Day = 0;
    int Month = 0;
    int Year = 0;
    int Minutes = 0;
    int Hours = 0;
    int Second = 0;
    bool operator==(const TimeInGame&) const = default;
};

}  // namespace game
