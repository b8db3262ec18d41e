#pragma once
// Calendar date-times of the meta game, without a time zone: TimeInGame (six integers, stored
// in the profile in this member order) with its compact copy ShortTimeInGame, and
// TimeCoolDown, an hours-minutes-seconds countdown. Nothing checks that a record forms a
// valid date; operations that need one say what they do without it.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct TimeInGame {
    int Day = 31;
    int Month = 12;
    int Year = 9999;
    int Minutes = 59;
    int Hours = 23;
    int Second = 59;

    // The largest date-time: 31/12/9999 23:59:59.
    TimeInGame() = default;
    TimeInGame(int year, int month, int day, int hours, int minutes, int second);
    // The local date-time of a moment on the device's clock.
    explicit TimeInGame(std::chrono::system_clock::time_point moment);
    // A copy; an absent source gives all members 0.
    explicit TimeInGame(const TimeInGame* other);
    // All members 0 (a slot that was never set).
    static TimeInGame Unset() { return TimeInGame(nullptr); }

    void SetTime(int day, int month, int year, int minutes, int hours, int second);
    void SetTime(const TimeInGame& dataTime) { *this = dataTime; }

    bool IsSameDay(const TimeInGame& dataTime) const;
    // Days / minutes from midnight of this date to the device's local time now; 0 for a record
    // that is not a valid date.
    float CountDays() const;
    float CountMinutes() const;
    // Negative, 0 or positive, comparing the two as date-times.
    int CompareTo(const TimeInGame& other) const;
    // Seconds since 0001-01-01 00:00:00 of the civil date-time; nullopt when not a valid date.
    std::optional<int64_t> DateTime() const;
    bool IsValid() const { return DateTime().has_value(); }
    // day/month/year without leading zeros ("9/3/2024").
    std::string ToString() const;
    // month/day/year hours:minutes:seconds, the default text of a date-time.
    std::string ToDateTimeString() const;

    // Differences from c1 to c2, each built on the previous one; a month counts 30 days.
    static int64_t GetYear(const TimeInGame& c1, const TimeInGame& c2);
    static int64_t GetMonth(const TimeInGame& c1, const TimeInGame& c2);
    static int64_t GetDay(const TimeInGame& c1, const TimeInGame& c2);
    static int64_t GetHours(const TimeInGame& c1, const TimeInGame& c2);
    static int64_t GetMinutes(const TimeInGame& c1, const TimeInGame& c2);
    static int64_t GetSecond(const TimeInGame& c1, const TimeInGame& c2);

    bool operator==(const TimeInGame&) const = default;
};

struct ShortTimeInGame {
    int d = 0, mo = 0, y = 0, mi = 0, h = 0, s = 0;
    ShortTimeInGame() = default;
    // Copies the six members; an absent source leaves zeros.
    explicit ShortTimeInGame(const TimeInGame* t);
};

// Counts down one second at a time; finished once any part is negative.
struct TimeCoolDown {
    int minute = 0, second = 0, hours = 0;
    TimeCoolDown(int hour, int min, int sec) : minute(min), second(sec), hours(hour) {}
    void CoolDownSec();
    bool isFinishCount() const { return hours < 0 || minute < 0 || second < 0; }
    int64_t GetSecondTime() const { return int64_t(hours) * 3600 + int64_t(minute) * 60 + second; }
};

}  // namespace game
