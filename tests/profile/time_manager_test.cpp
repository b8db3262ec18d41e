// The server time from a web server on this machine: a good answer, a second server after an
// HTTP error, and every way of failing (two errors, refused, no or a malformed Date header, a
// server that never answers, no server set).
#include "profile/time_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "../support/local_http_server.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace game {
namespace {

using engine::testing::LocalHttpServer;
using namespace std::chrono;

const std::string kDate = "Date: Thu, 24 Dec 2026 22:05:13 GMT\r\n";

TimeInGame LocalOf(sys_seconds utc) {
    return TimeInGame(system_clock::time_point(utc));
}

class ServerTime : public ::testing::Test {
protected:
    ServerTime() { unsetenv("RINGHOLD_TIME_SERVERS"); }

    // A time manager with these servers; its own fetch at creation is run to the end first.
    TimeManager& Make(const std::string& first, const std::string& second = {}) {
        if (previous_) {  // one time manager at a time
            world.Destroy(previous_.Get());
            world.Frame(1.f / 60);
        }
        engine::GameObject* go = world.CreateObject("Clock");
        previous_ = go;
        go->SetActive(false);
        auto* clock = go->AddComponent<TimeManager>();
        clock->firstServer = first;
        clock->secondServer = second;
        clock->limits.totalTimeoutMs = 400;
        go->SetActive(true);
        return *clock;
    }
    // Runs a fetch frame by frame; the callback's answer, or nullopt if it never came.
    std::optional<bool> Fetch(TimeManager& clock) {
        std::optional<bool> answer;
        clock.StartRoutine(clock.GetTime([&](bool ok) { answer = ok; }));
        for (int i = 0; i < 1500 && !answer; ++i) {
            world.Frame(1.f / 60);
            std::this_thread::sleep_for(milliseconds(2));
        }
        return answer;
    }

    engine::World world;
    engine::Ref<engine::GameObject> previous_;
};

TEST_F(ServerTime, TheDateHeaderBecomesTheLocalCurrentTime) {
    LocalHttpServer server(
        {LocalHttpServer::Answer(200, kDate), LocalHttpServer::Answer(200, kDate)});
    engine::LogCapture log;
    TimeManager& clock = Make(server.Url());
    EXPECT_FALSE(clock.check);
    EXPECT_EQ(Fetch(clock), true);
    EXPECT_TRUE(clock.check);
    EXPECT_EQ(clock.currentTime, LocalOf(sys_days{2026y / 12 / 24} + 22h + 5min + 13s));
    // The fetch made at creation logged the time.
    EXPECT_EQ(
        log.Count(engine::LogLevel::Info, "Current time " + clock.currentTime.ToDateTimeString()),
        1);
}

TEST_F(ServerTime, AnHttpErrorAsksTheSecondServer) {
    LocalHttpServer first({LocalHttpServer::Answer(500), LocalHttpServer::Answer(500)});
    LocalHttpServer second(
        {LocalHttpServer::Answer(200, kDate), LocalHttpServer::Answer(200, kDate)});
    TimeManager& clock = Make(first.Url(), second.Url());
    EXPECT_EQ(Fetch(clock), true);
    EXPECT_TRUE(clock.check);
    EXPECT_EQ(second.requests(), 2);
}

TEST_F(ServerTime, EveryFailureCallsBackFalseAndKeepsTheTime) {
    struct Case {
        const char* name;
        std::vector<std::string> first, second;
        bool refuseFirst = false;
    };
    const Case cases[] = {
        {"500 twice", {LocalHttpServer::Answer(500)}, {LocalHttpServer::Answer(503)}},
        {"refused", {}, {}, true},
        {"no Date header", {LocalHttpServer::Answer(200)}, {}},
        {"malformed Date header", {LocalHttpServer::Answer(200, "Date: 24/12/2026 22:05\r\n")}, {}},
        {"a date that does not exist",
         {LocalHttpServer::Answer(200, "Date: Tue, 31 Feb 2026 10:00:00 GMT\r\n")},
         {}},
        {"never answers", {LocalHttpServer::kSilent}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each fetch is made twice (at creation and by the test): every answer comes twice.
        auto twice = [](std::vector<std::string> v) {
            auto copy = v;
            v.insert(v.end(), copy.begin(), copy.end());
            return v;
        };
        LocalHttpServer first(twice(c.first)), second(twice(c.second));
        TimeManager& clock =
            Make(c.refuseFirst ? LocalHttpServer::RefusedUrl() : first.Url(), second.Url());
        const TimeInGame before = clock.currentTime;
        EXPECT_EQ(Fetch(clock), false);
        EXPECT_FALSE(clock.check);
        EXPECT_EQ(clock.currentTime, before);
    }
}

TEST_F(ServerTime, NoServerSetIsANetworkFailureWithOneInformationLine) {
    engine::LogCapture log;
    TimeManager& clock = Make("");
    world.Frame(1.f / 60);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Server time not available"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(Fetch(clock), false);
    EXPECT_FALSE(clock.check);
}

TEST(TimeValidTest, TheFillDrainsOverTheTimeAndCallsBackOnce) {
    engine::World world;
    engine::GameObject* bar = world.CreateObject("Bar");
    auto* fill = world.CreateObject("Fill", &bar->transform())->AddComponent<engine::Image>();
    fill->imageType = engine::Image::Type::Filled;
    auto* valid = bar->AddComponent<TimeValid>();
    world.Frame(1.f / 60);  // it finds its fill, the first child's image
    int calls = 0;
    valid->OnShow(2, [&] { ++calls; });
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    for (int i = 0; i < 60; ++i) world.Frame(1.f / 60);
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.02f);
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < 65; ++i) world.Frame(1.f / 60);
    EXPECT_EQ(fill->fillAmount(), 0);
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 30; ++i) world.Frame(1.f / 60);
    EXPECT_EQ(calls, 1);
}

TEST(DateHeader, OnlyTheExactFormWithAFittingWeekdayIsRead) {
    EXPECT_EQ(TimeManager::ParseDateHeader("Thu, 24 Dec 2026 22:05:13 GMT"),
              LocalOf(sys_days{2026y / 12 / 24} + 22h + 5min + 13s));
    EXPECT_EQ(TimeManager::ParseDateHeader("Sat, 29 Feb 2020 00:00:00 GMT"),
              LocalOf(sys_days{2020y / 2 / 29}));
    for (const char* bad : {"", "Thu, 24 Dec 2026 22:05:13 UTC", "Fri, 24 Dec 2026 22:05:13 GMT",
                            "Thu, 24 Dek 2026 22:05:13 GMT", "Thu, 24 Dec 2026 25:05:13 GMT",
                            "Thu,  24 Dec 2026 22:05:13 GMT", "Thu, 24 Dec 26 22:05:13 GMT",
                            "Thursday, 24-Dec-26 22:05:13 GMT", "Sun, 29 Feb 2026 00:00:00 GMT",
                            // found by fuzzing: past the system clock's last year, an overflow
                            "Tue, 24 Dec 2622 02:05:13 GMT"})
        EXPECT_EQ(TimeManager::ParseDateHeader(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace game
