/*
 * Converts, compares, subtracts and prints calendar date-times that carry no time zone. Work that
 * needs a real date goes through CivilSeconds, which checks the parts and yields seconds on one
 * linear scale; comparison and the difference functions use the raw members and so accept invalid
 * records too. The current moment enters through the time_point constructor, which reads the
 * device's local time.
 */
#include "profile/time_in_game.h"

#include <fmt/format.h>

#include <ctime>

namespace game {

namespace {

// Seconds of the civil date-time since 0001-01-01, or nullopt when it is not a valid one.
std::optional<int64_t> CivilSeconds(int year, int month, int day, int hours, int minutes,
                                    int second) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                              std::chrono::day(unsigned(day))};
    // ok() accepts year 0 and negative years, hence the separate test on the year. An Unset
    // record, with month and day 0, ends here as nullopt.
    if (year < 1 || month < 1 || day < 1 || !date.ok()) return std::nullopt;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || second < 0 || second > 59)
        return std::nullopt;
    // sys_days counts from 1970, so the day number of 0001-01-01 is subtracted to move the origin:
    // 0001-01-02 00:00:01 gives 86401.
    const int64_t days =
        sys_days(date).time_since_epoch().count() -
        sys_days(year_month_day{std::chrono::year(1), January, 1d}).time_since_epoch().count();
    return days * 86400 + int64_t(hours) * 3600 + int64_t(minutes) * 60 + second;
}

TimeInGame LocalNow() {
    return TimeInGame(std::chrono::system_clock::now());
}

}  // namespace

TimeInGame::TimeInGame(int year, int month, int day, int hours, int minutes, int second)
    : Day(day), Month(month), Year(year), Minutes(minutes), Hours(hours), Second(second) {}

TimeInGame::TimeInGame(std::chrono::system_clock::time_point moment) {
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&t, &local);
    *this = TimeInGame(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec);
}

// Zeros have to be written for a null source, because the member defaults are the largest
// date-time. Unset() relies on this.
TimeInGame::TimeInGame(const TimeInGame* other) {
    if (other)
        *this = *other;
    else
        Day = Month = Year = Minutes = Hours = Second = 0;
}

// Takes day first and minutes before hours, unlike the constructor; with six ints a swapped
// argument still compiles.
void TimeInGame::SetTime(int day, int month, int year, int minutes, int hours, int second) {
    *this = TimeInGame(year, month, day, hours, minutes, second);
}

bool TimeInGame::IsSameDay(const TimeInGame& dataTime) const {
    return Day == dataTime.Day && Month == dataTime.Month && Year == dataTime.Year;
}

float TimeInGame::CountDays() const {
    return CountMinutes() / (24 * 60);
}

// Ignores the record's own time of day. For yesterday's date at 06:00 today it gives 1800 minutes,
// and CountDays turns that into 1.25; a future date gives a negative result. The subtraction is
// done in integers before narrowing to float, which would lose minutes on the full second counts.
float TimeInGame::CountMinutes() const {
    const auto midnight = CivilSeconds(Year, Month, Day, 0, 0, 0);
    const TimeInGame now = LocalNow();
    const auto current = now.DateTime();
    if (!midnight || !current) return 0;
    return float(double(*current - *midnight) / 60.0);
}

int TimeInGame::CompareTo(const TimeInGame& other) const {
    auto key = [](const TimeInGame& t) {
        // Members are declared day first, so the key lists them from year down to second to get
        // date order.
        return std::tie(t.Year, t.Month, t.Day, t.Hours, t.Minutes, t.Second);
    };
    const auto order = key(*this) <=> key(other);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::optional<int64_t> TimeInGame::DateTime() const {
    return CivilSeconds(Year, Month, Day, Hours, Minutes, Second);
}

std::string TimeInGame::ToString() const {
    return fmt::format("{}/{}/{}", Day, Month, Year);
}

// Puts the month first, whereas ToString puts the day first: 9 March 2024 starts "03/09/2024" here
// and is "9/3/2024" there.
std::string TimeInGame::ToDateTimeString() const {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", Month, Day, Year, Hours, Minutes,
                       Second);
}

int64_t TimeInGame::GetYear(const TimeInGame& c1, const TimeInGame& c2) {
    return int64_t(c2.Year) - c1.Year;
}
int64_t TimeInGame::GetMonth(const TimeInGame& c1, const TimeInGame& c2) {
    return GetYear(c1, c2) * 12 + (int64_t(c2.Month) - c1.Month);
}
// The day difference may be negative and is offset by the 30-day months: 28/2 to 1/3 gives 30 + (1
// - 28) = 3. The hour, minute and second differences inherit this approximation.
int64_t TimeInGame::GetDay(const TimeInGame& c1, const TimeInGame& c2) {
    return GetMonth(c1, c2) * 30 + (int64_t(c2.Day) - c1.Day);
}
int64_t TimeInGame::GetHours(const TimeInGame& c1, const TimeInGame& c2) {
    return GetDay(c1, c2) * 24 + (int64_t(c2.Hours) - c1.Hours);
}
int64_t TimeInGame::GetMinutes(const TimeInGame& c1, const TimeInGame& c2) {
    return GetHours(c1, c2) * 60 + (int64_t(c2.Minutes) - c1.Minutes);
}
int64_t TimeInGame::GetSecond(const TimeInGame& c1, const TimeInGame& c2) {
    return GetMinutes(c1, c2) * 60 + (int64_t(c2.Second) - c1.Second);
}

ShortTimeInGame::ShortTimeInGame(const TimeInGame* t) {
    if (!t) return;
    d = t->Day;
    mo = t->Month;
    y = t->Year;
    mi = t->Minutes;
    h = t->Hours;
    s = t->Second;
}

void TimeCoolDown::CoolDownSec() {
    second -= 1;
    if (second <= 0) {
        minute -= 1;
        second = 59;
    }
    if (minute <= 0 && hours > 0) {
        minute = 59;
        hours -= 1;
    }
}

}  // namespace game
