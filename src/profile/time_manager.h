#pragma once
// TimeManager: reads the current time from the Date header of a web server, so that rewards
// bound to time need not trust the device clock. When it is created it fetches the time once
// and logs it. The two server addresses are settings (empty: there is no server, which counts
// as a network failure and touches no network); RINGHOLD_TIME_SERVERS="first[,second]" in the
// environment replaces them. The second server is asked only when the first answers with an
// HTTP error. Any failure (no network, two errors, a missing or malformed Date header, a time
// out) ends with the callback false and `check` unchanged.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/routine.h"
#include "platform/ui/image.h"
#include "profile/time_in_game.h"
#include "runtime/singleton.h"

namespace game {

class TimeManager : public engine::ComponentOf<TimeManager, SingletonMono<TimeManager>> {
public:
    using Callback = std::function<void(bool gotServerTime)>;

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;

    // Fetches the time again; logs "Current time " and the time when it arrives.
    void UpdateTime();
    // The fetch itself: calls back true once `currentTime` holds the server's time.
    engine::Routine GetTime(Callback callBack);

    // The local date-time of a Date header value ("Tue, 24 Dec 2026 22:05:13 GMT"); nullopt
    // unless it has exactly that form and names a valid date.
    static std::optional<TimeInGame> ParseDateHeader(std::string_view value);

    std::string firstServer;   // e.g. "https://time.example/"
    std::string secondServer;  // asked when the first answers with an HTTP error
    engine::HttpLimits limits;
    TimeInGame currentTime;  // local time of the device's zone
    bool check = false;      // currentTime holds a server time

private:
    // Runs one request to its end, a frame at a time.
    engine::Routine Fetch(std::string url, engine::HttpResult& out);
    void ReadServerSetting();
    engine::RoutineHandle fetch_;
};

// TimeValid: drains a fill image over a given time, then calls back once.
class TimeValid : public engine::ComponentOf<TimeValid> {
public:
    TimeValid() { SetTicks(engine::kTickUpdate); }
    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
    void OnShow(float seconds, std::function<void()> onEnd);

    engine::Ref<engine::Image> time;  // the fill; the first child's image when unset
    float currentTime = 0, maxTime = 0;
    std::function<void()> callback;
    bool isEnd = false;
};

}  // namespace game
