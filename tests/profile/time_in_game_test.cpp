// Date-time records, their differences and text, and the countdowns.
#include "profile/time_in_game.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(TimeInGame, TextDifferencesAndOrder) {
    EXPECT_EQ(TimeInGame(2024, 3, 5, 0, 0, 0).ToString(), "5/3/2024");
    EXPECT_EQ(TimeInGame(2024, 3, 5, 7, 8, 9).ToDateTimeString(), "03/05/2024 07:08:09");
    // A month counts 30 days: 31 January to 1 March is two months less 30 days.
    EXPECT_EQ(TimeInGame::GetDay(TimeInGame(2024, 1, 31, 0, 0, 0), TimeInGame(2024, 3, 1, 0, 0, 0)),
              30);
    // Differences over the whole calendar do not wrap.
    const TimeInGame first(1, 1, 1, 0, 0, 0), last;
    EXPECT_EQ(TimeInGame::GetSecond(first, last),
              ((((9998LL * 12 + 11) * 30 + 30) * 24 + 23) * 60 + 59) * 60 + 59);
    EXPECT_LT(TimeInGame(2024, 3, 5, 10, 0, 0).CompareTo(TimeInGame(2024, 3, 5, 10, 0, 1)), 0);
    EXPECT_GT(TimeInGame(2025, 1, 1, 0, 0, 0).CompareTo(TimeInGame(2024, 12, 31, 23, 59, 59)), 0);
    EXPECT_EQ(TimeInGame(2024, 3, 5, 1, 2, 3).CompareTo(TimeInGame(2024, 3, 5, 1, 2, 3)), 0);
    EXPECT_TRUE(TimeInGame(2024, 3, 5, 1, 2, 3).IsSameDay(TimeInGame(2024, 3, 5, 23, 0, 0)));
}

TEST(TimeInGame, ConstructionAndInvalidRecords) {
    EXPECT_EQ(TimeInGame(), TimeInGame(9999, 12, 31, 23, 59, 59));
    EXPECT_EQ(TimeInGame(nullptr), TimeInGame::Unset());
    EXPECT_EQ(TimeInGame::Unset().Year, 0);
    TimeInGame t;
    t.SetTime(5, 3, 2024, 45, 10, 1);  // day, month, year, minutes, hours, second
    EXPECT_EQ(t, TimeInGame(2024, 3, 5, 10, 45, 1));
    // A record that is no date-time reads as none; one that is no date counts no days.
    EXPECT_FALSE(TimeInGame(2024, 1, 1, 24, 0, 0).IsValid());
    for (const TimeInGame& bad : {TimeInGame::Unset(), TimeInGame(2023, 2, 29, 0, 0, 0),
                                  TimeInGame(2024, 13, 1, 0, 0, 0)}) {
        EXPECT_FALSE(bad.IsValid()) << bad.ToDateTimeString();
        EXPECT_EQ(bad.CountDays(), 0) << bad.ToDateTimeString();
    }
    const TimeInGame now(std::chrono::system_clock::now());
    EXPECT_GE(now.CountMinutes(), 0);
    EXPECT_LT(now.CountDays(), 1);
    EXPECT_EQ(ShortTimeInGame(&now).y, now.Year);
    EXPECT_EQ(ShortTimeInGame(nullptr).y, 0);
}

TEST(TimeCoolDown, CountsDownAndFinishes) {
    TimeCoolDown one(0, 0, 1);
    EXPECT_FALSE(one.isFinishCount());
    one.CoolDownSec();
    EXPECT_TRUE(one.isFinishCount());
    TimeCoolDown two(0, 0, 2);
    two.CoolDownSec();
    EXPECT_FALSE(two.isFinishCount());
    two.CoolDownSec();
    EXPECT_TRUE(two.isFinishCount());
    TimeCoolDown hour(1, 0, 1);
    hour.CoolDownSec();
    EXPECT_EQ(hour.hours, 0);
    EXPECT_EQ(hour.minute, 59);
    EXPECT_EQ(hour.second, 59);
    EXPECT_EQ(TimeCoolDown(2, 3, 4).GetSecondTime(), 2 * 3600 + 3 * 60 + 4);
}

}  // namespace
}  // namespace game
