// Analytics: events wait for the service and go out once, in order; user properties only when
// ready, a frame later and lower-cased; the level bookkeeping; the names and formats of reports.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/prefs.h"
#include "scripted_services.h"

namespace game {
namespace {

using testing::ServiceWorld;

TEST(Analytics, HeldEventsAreSentOnceInOrderWhenReady) {
    ServiceWorld s;
    s.tracking->LogEvent("first");  // before Init: held too
    s.tracking->Init();
    EXPECT_TRUE(s.analytics->enabled);
    s.tracking->sender().EventAdsCheck("ad_rv_click", "shop", "b");
    // Unlike events, properties are not held: this one is missing from the list checked after the
    // service answers.
    s.tracking->sender().SetProperty_CreatedTimestamp(1234);  // not ready: lost
    // Init() alone must not release anything, however many frames pass; only the answer to the
    // availability check does.
    s.Frames(2);
    EXPECT_TRUE(s.events.empty());
    s.analytics->Answer(DependencyStatus::Available);
    // No frame runs after the answer, so the held events go out within it, oldest first.
    // Parameters are written as name=value in the order they were added.
    EXPECT_EQ(s.events,
              (std::vector<std::string>{"first()", "ad_rv_click(location=shop,button_name=b)"}));
    s.tracking->LogEvent("third");
    s.Frames(2);
    // Three in all: the two held events were not sent a second time along with the new one.
    EXPECT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events.back(), "third()");
}

TEST(Analytics, AFailedCheckKeepsHoldingAndSaysWhy) {
    engine::LogCapture log;
    ServiceWorld s;
    s.tracking->Init();
    s.analytics->Answer(DependencyStatus::UnavailableUpdating);
    s.tracking->LogEvent("e");
    EXPECT_FALSE(s.tracking->IsReady());
    EXPECT_TRUE(s.events.empty());
    // The event logged after the failed answer is still in the list, neither sent nor dropped.
    EXPECT_EQ(s.tracking->sender().listEventCache.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "UnavailableUpdating"), 1);
}

// The Part let the held list grow without end while the service stayed unavailable.
TEST(Analytics, TheHeldListIsCappedWithOneWarning) {
    engine::LogCapture log;
    ServiceWorld s;
    s.tracking->Init();
    // Read from the component rather than written as a number, so the case still holds when the
    // limit is changed.
    const size_t cap = s.tracking->maxHeldEvents();
    for (size_t i = 0; i < cap + 50; ++i) s.tracking->LogEvent("e" + std::to_string(i));
    EXPECT_EQ(s.tracking->sender().listEventCache.size(), cap);
    // The newest events are the ones dropped. With a limit of 100, e0 to e99 would stay and e100
    // to e149 be lost, which leaves e99 at the back.
    EXPECT_EQ(s.tracking->sender().listEventCache.back().eventName, "e" + std::to_string(cap - 1));
    // Fifty events are dropped but only one warning is logged, so a long outage does not flood the
    // log.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(Analytics, PropertiesWhenReadyANextFrameAndLowerCased) {
    ServiceWorld s;
    s.tracking->Init();
    s.analytics->Answer(DependencyStatus::Available);
    s.tracking->sender().SetUserProperty("Test_Segment", "GroupB");
    // Checked before any frame has run: the property must not go out within the call itself.
    EXPECT_TRUE(s.events.empty());
    s.Frames(1);
    EXPECT_EQ(s.events, (std::vector<std::string>{"test_segment=groupb"}));
}

TEST(Analytics, InsideTheDevelopmentToolNothingIsSent) {
    ServiceWorld s;
    // A static hook that stands in for the real question. It applies to every tracking component
    // in the process, not just this one.
    BaseTracking::isEditor = [](engine::World&) { return true; };
    s.tracking->Init();
    s.analytics->Answer(DependencyStatus::Available);
    s.tracking->LogEvent("e");
    s.tracking->sender().SetProperty_Level(3);
    s.Frames(2);
    // Put back before the test ends, or the cases that run later in the same process would send
    // nothing either.
    BaseTracking::isEditor = nullptr;
    EXPECT_TRUE(s.events.empty());
}

TEST(Analytics, TheProfilesCountersArriveUnderThePlansNames) {
    ServiceWorld s;
    s.tracking->Init();
    s.analytics->Answer(DependencyStatus::Available);
    DataCreatePlayer profile;
    profile.SetNumberAds(7);
    profile.SetInterstititialAdsCount(12);
    profile.SetCreatedTimestamp(1766620800);
    s.Frames(1);
    // All three go out in the one frame, in the order of the setters. Counters are padded to two
    // digits, so 7 becomes 07, while 12 and the timestamp are long enough to pass unchanged.
    EXPECT_EQ(s.events, (std::vector<std::string>{"rv_watched=07", "inter_watched=12",
                                                  "created_timestamp=1766620800"}));
    s.world.DestroyImmediate(&s.tracking->gameObject());
    EXPECT_FALSE(DataCreatePlayer::OnUserPropertyChanged());
}

TEST(Analytics, LevelBookkeepingCountsPlaysInThePreferenceStore) {
    ServiceWorld s;
    s.tracking->Init();
    s.analytics->Answer(DependencyStatus::Available);
    TrackingSenderBase& t = s.tracking->sender();
    // The 99 never shows up in a report: level_retry comes from the stored count of plays, which
    // is 0 for a level not yet won.
    t.EventLevelCheck("level_start", 3, 99);
    t.EventLevelCheck("level_win", 3, 99);
    s.Frames(1);
    // Both events carry retry 00, so the count rises only after the win has been reported. Events
    // go out at once and properties a frame later, which is why the properties stand last.
    EXPECT_EQ(s.events, (std::vector<std::string>{"level_start(level_id=03,level_retry=00)",
                                                  "level_win(level_id=03,level_retry=00)",
                                                  "game_count=01", "best_level=03"}));
    s.events.clear();
    // Makes the time since the first start a little over two seconds, which the end of the level
    // reports as current_level_time=02.
    s.Wait(2.2);
    t.EventLevelEnd(3, 99, "win");
    t.EventLevelCheck("level_start", 3, 0);
    t.EventLevelCheck("level_win", 3, 0);  // not the first play: no best level
    s.Frames(1);
    EXPECT_EQ(s.events, (std::vector<std::string>{"level_end(level_id=03,level_retry=01,result=win)",
                                                  "level_start(level_id=03,level_retry=01)",
                                                  "level_win(level_id=03,level_retry=01)",
                                                  "current_level_time=02", "game_count=02"}));
    // The count is kept per level, with the level number in the key, and as a plain integer
    // without the padding of the reports.
    EXPECT_EQ(s.world.prefs().GetInt("count_level_3"), 2);
    EXPECT_EQ(s.world.prefs().GetInt("CountNumberlevel"), 2);
}

TEST(Analytics, ReportsCarryThePlansNamesAndKinds) {
    ServiceWorld s;
    s.tracking->Init();
    s.analytics->Answer(DependencyStatus::Available);
    TrackingSenderBase& t = s.tracking->sender();
    // The expected names are compared letter for letter, so update_resouce has to stay spelled as
    // it is sent.
    t.UpdateResource("Resources", "Gold", "Battle", 120, "Earn");
    // Neither the first argument nor the flag appears in the report; the extra pairs follow the
    // fixed parameters.
    t.EventAdsImpression("show", "Intersititial", "Battle", true, {{"k", "v"}});
    // The button becomes part of the event's name instead of a parameter, and PopupShow() does the
    // same with its screen.
    t.ButtonClick("claim");
    t.PopupShow("endgame");
    // An absent value is sent as an empty one, so the report carries all five parameters whatever
    // is known.
    t.EventAppOpen({std::string("organic"), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    t.AdsComplete10();
    EXPECT_EQ(s.events,
              (std::vector<std::string>{
                  "update_resouce(item_category=Resources,item_name=Gold,source=Battle,value=120,"
                  "type=Earn)",
                  "ads_impression(ad_type=Intersititial,ad_location=Battle,k=v)",
                  "button_click_claim()", "popup_show_endgame()",
                  "app_open(medium=organic,source=,campaign=,ad_group=,creative=)",
                  "ads_complete_10()"}));
}

TEST(Analytics, TwoDigitsFormat) {
    // The cast selects the integer form, which pads to a width of two and never cuts: 123 stays
    // 123.
    EXPECT_EQ(TrackingSenderBase::TwoDigits(int64_t(7)), "07");
    EXPECT_EQ(TrackingSenderBase::TwoDigits(int64_t(123)), "123");
    // The minus sign counts towards the width, so -1 already fills it and gets no zero.
    EXPECT_EQ(TrackingSenderBase::TwoDigits(int64_t(-1)), "-1");
    // Fractions are rounded to the nearest whole number before padding: 4.6 gives 05 and 0.2 gives
    // 00.
    EXPECT_EQ(TrackingSenderBase::TwoDigits(4.6), "05");
    EXPECT_EQ(TrackingSenderBase::TwoDigits(0.2), "00");
}

}  // namespace
}  // namespace game
