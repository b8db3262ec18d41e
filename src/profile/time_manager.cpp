/*
 * Obtains the current time from the Date header of a web server's answer and runs a countdown
 * shown by an image's fill. TimeManager starts a routine that fetches the header, falls back to a
 * second server on an HTTP error, and converts the UTC text to device-local time; currentTime and
 * check change together only once that text has been read. TimeValid is separate: OnShow arms it,
 * Update drains it frame by frame, and the callback runs once at the end.
 */
#include "profile/time_manager.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <ctime>

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/world.h"

namespace game {

namespace {

// The positions match tm_wday (Sunday is 0) and, for the months, tm_mon (January is 0);
// ParseDateHeader depends on both.
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Exactly `width` digits at `pos`.
std::optional<int> Digits(std::string_view s, size_t pos, size_t width) {
    if (pos + width > s.size()) return std::nullopt;
    int v = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view s) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == s) return int(i);
    return -1;
}

}  // namespace

// ---- TimeManager ----

void TimeManager::Awake() {
    SingletonMono::Awake();
    // The base Awake has to run first: if it leaves this object being destroyed, no request is
    // started from it.
    if (IsBeingDestroyed()) return;
    check = false;
    UpdateTime();
}

void TimeManager::ReadServerSetting() {
    const char* setting = std::getenv("RINGHOLD_TIME_SERVERS");
    // An unset or empty variable keeps the servers already in the fields. Otherwise both are
    // replaced: "a,b" sets a and b, while "a" alone also clears the second.
    if (!setting || !*setting) return;
    std::string_view text(setting);
    const auto comma = text.find(',');
    firstServer = std::string(text.substr(0, comma));
    secondServer = comma == std::string_view::npos ? "" : std::string(text.substr(comma + 1));
}

void TimeManager::UpdateTime() {
    ReadServerSetting();
    // Stops the previous request's routine, so that two of them cannot both write currentTime.
    if (fetch_) StopRoutine(fetch_);
    engine::Ref<TimeManager> self(this);
    fetch_ = StartRoutine(GetTime([self](bool ok) {
        if (ok && self) engine::log::Info("Current time " + self->currentTime.ToDateTimeString());
    }));
}

// Polls once per frame so the game keeps running. The url is held by value for the life of the
// coroutine; out is a reference and must outlive it, as GetTime's local answer does while it
// awaits.
engine::Routine TimeManager::Fetch(std::string url, engine::HttpResult& out) {
    auto get = engine::HttpGet::Start(url, limits);
    while (!get->Poll()) co_await engine::NextFrame();
    out = get->result();
}

engine::Routine TimeManager::GetTime(Callback callBack) {
    auto fail = [&](const std::string& why) {
        // The callback receives check, not a plain false: after an earlier success it is still
        // true and currentTime keeps that earlier time.
        engine::log::Infof("Server time not available ({}); the device clock is used", why);
        if (callBack) callBack(check);
    };
    if (firstServer.empty()) {
        fail("no time server is set");
        co_return;
    }
    engine::HttpResult answer;
    co_await Fetch(firstServer, answer);
    if (!answer.answered()) {
        fail(answer.error);
        co_return;
    }
    // Only an HTTP error leads to the second server; a first server that gives no answer has
    // already ended the attempt above. The status is saved because the second fetch overwrites
    // answer.
    if (answer.httpError()) {
        const int firstStatus = answer.status;
        if (secondServer.empty()) {
            fail(fmt::format("HTTP {} and no second server", firstStatus));
            co_return;
        }
        co_await Fetch(secondServer, answer);
        if (!answer.answered() || answer.httpError()) {
            fail(answer.answered() ? fmt::format("HTTP {} and HTTP {}", firstStatus, answer.status)
                                   : answer.error);
            co_return;
        }
    }
    const std::optional<std::string> date = answer.Header("date");
    if (!date) {
        fail("the answer has no Date header");
        co_return;
    }
    co_await engine::WaitRealSeconds(0.1f);
    const std::optional<TimeInGame> local = ParseDateHeader(*date);
    if (!local) {
        fail("the Date header \"" + *date + "\" cannot be read");
        co_return;
    }
    currentTime = *local;
    check = true;
    if (callBack) callBack(true);
}

// Accepts one fixed 29-character form, such as "Sat, 09 Mar 2024 14:05:07 GMT", with the day at 5,
// the month at 8 and the year at 12. The length is tested first, which keeps the fixed positions
// in range.
std::optional<TimeInGame> TimeManager::ParseDateHeader(std::string_view v) {
    // ddd, dd MMM yyyy HH:mm:ss GMT
    if (v.size() != 29 || v.substr(3, 2) != ", " || v[7] != ' ' || v[11] != ' ' || v[16] != ' ' ||
        v[19] != ':' || v[22] != ':' || v.substr(25) != " GMT")
        return std::nullopt;
    const int weekday = IndexOf(kDays, v.substr(0, 3));
    const int month = IndexOf(kMonths, v.substr(8, 3));
    auto day = Digits(v, 5, 2), year = Digits(v, 12, 4), hours = Digits(v, 17, 2),
         minutes = Digits(v, 20, 2), second = Digits(v, 23, 2);
    if (weekday < 0 || month < 0 || !day || !year || !hours || !minutes || !second)
        return std::nullopt;
    const TimeInGame utc(*year, month + 1, *day, *hours, *minutes, *second);
    // Checked before timegm, which would not reject 31 February but carry it over into March.
    if (!utc.IsValid()) return std::nullopt;
    std::tm parts{};
    parts.tm_year = *year - 1900;
    parts.tm_mon = month;
    parts.tm_mday = *day;
    parts.tm_hour = *hours;
    parts.tm_min = *minutes;
    parts.tm_sec = *second;
    // timegm reads the parts as UTC and also fills in tm_wday, used for the next check.
    const std::time_t moment = timegm(&parts);
    if (parts.tm_wday != weekday) return std::nullopt;  // the day name must fit the date
    // The system clock counts nanoseconds: it holds the years 1678 to 2261 only, and a later
    // server date would overflow it.
    using namespace std::chrono;
    constexpr auto kLast = duration_cast<seconds>(system_clock::duration::max()).count();
    constexpr auto kFirst = duration_cast<seconds>(system_clock::duration::min()).count();
    if (moment > kLast || moment < kFirst) return std::nullopt;
    // The constructor converts the moment to the device's time zone, so the result is local and no
    // longer GMT.
    return TimeInGame(system_clock::from_time_t(moment));
}

void TimeManager::Fields(engine::FieldVisitor& v) {
    v("firstServer", firstServer);
    v("secondServer", secondServer);
    v("connectTimeoutMs", limits.connectTimeoutMs);
    v("totalTimeoutMs", limits.totalTimeoutMs);
}

// ---- TimeValid ----

void TimeValid::Start() {
    if (time) return;
    engine::Transform& t = transform();
    // Without a child or an image on it, time stays empty; the countdown still runs and just draws
    // nothing.
    if (t.childCount() > 0) time = t.GetChild(0)->gameObject().GetComponent<engine::Image>();
}

void TimeValid::OnShow(float seconds, std::function<void()> onEnd) {
    maxTime = seconds;
    currentTime = seconds;
    callback = std::move(onEnd);
    isEnd = false;
    if (engine::Image* fill = time.Get()) fill->SetFillAmount(1);
}

void TimeValid::Update() {
    if (isEnd) return;
    // The end is noticed one Update after the time runs out: 1 second at 0.4 per frame goes 0.6,
    // 0.2, -0.2, and the fourth call ends it. A duration of 0 ends on the first call.
    if (currentTime > 0) {
        currentTime -= world().time().deltaTime;
        if (engine::Image* fill = time.Get())
            fill->SetFillAmount(maxTime > 0 ? currentTime / maxTime : 0);
        return;
    }
    // Once set, the early return above keeps the callback from running again until OnShow rearms
    // the countdown.
    isEnd = true;
    if (callback) callback();
}

void TimeValid::Fields(engine::FieldVisitor& v) {
    v("time", time);
    v("currentTime", currentTime);
    v("maxTime", maxTime);
    v("isEnd", isEnd);
}

}  // namespace game
