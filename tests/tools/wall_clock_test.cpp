/*
 * Checks the conversion between calendar fields and the 32-bit stored time in both directions.
 * Valid cases go through StoredTimeOf and back through WallClockOf, with timegm as the independent
 * reference, and then through FromStoredTime and ToCalendar. Fields that name no real time, or one
 * outside the range, must throw.
 */
#include "tools/storewriter/wall_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tavi {
namespace {

TEST(WallClock, StoredTimeCountsTheWallClockAsUtc) {
    // 2038-01-19 03:14:08 is 2^31, the first second a signed 32-bit count cannot hold, and
    // 2106-02-07 06:28:15 is 2^32 - 1, the last an unsigned one can.
    const CalendarTime cases[] = {
        {1970, 1, 1, 0, 0, 0},   {1970, 1, 1, 0, 0, 1},  {1999, 12, 31, 23, 59, 59},
        {2000, 2, 29, 12, 0, 0}, {2026, 3, 1, 10, 0, 0}, {2026, 12, 31, 23, 59, 59},
        {2038, 1, 19, 3, 14, 8}, {2100, 3, 1, 0, 0, 0},  {2106, 2, 7, 6, 28, 15},
    };
    for (const CalendarTime& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                        << ":" << c.minute << ":" << c.second);
        std::tm fields{};
        // tm counts years from 1900 and months from 0, so March 2026 becomes 126 and 2.
        fields.tm_year = c.year - 1900;
        fields.tm_mon = c.month - 1;
        fields.tm_mday = c.day;
        fields.tm_hour = c.hour;
        fields.tm_min = c.minute;
        fields.tm_sec = c.second;
        const std::uint32_t stored = StoredTimeOf(c);
        EXPECT_EQ(std::int64_t(stored), std::int64_t(timegm(&fields)));
        const CalendarTime back = WallClockOf(stored);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.month, c.month);
        EXPECT_EQ(back.day, c.day);
        EXPECT_EQ(back.hour, c.hour);
        EXPECT_EQ(back.minute, c.minute);
        EXPECT_EQ(back.second, c.second);
        // The player's view: the calendar fields of the display time are the wall clock.
        const auto shown = ToCalendar(FromStoredTime(stored));
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->minuteOfDay(), c.minuteOfDay());
        EXPECT_EQ(shown->day, c.day);
    }
}

TEST(WallClock, RefusesFieldsThatAreNoStoredTime) {
    // 2100 is no leap year, so its February 29 is refused. The last two cases lie one second
    // outside the range at either end.
    const CalendarTime bad[] = {
        {2026, 2, 29, 0, 0, 0},     {2100, 2, 29, 0, 0, 0},  {2026, 4, 31, 0, 0, 0},
        {2026, 13, 1, 0, 0, 0},     {2026, 0, 1, 0, 0, 0},   {2026, 1, 0, 0, 0, 0},
        {2026, 1, 1, 24, 0, 0},     {2026, 1, 1, 0, 60, 0},  {2026, 1, 1, 0, 0, 60},
        {1969, 12, 31, 23, 59, 59}, {2106, 2, 7, 6, 28, 16},
    };
    for (const CalendarTime& c : bad) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                        << ":" << c.minute << ":" << c.second);
        EXPECT_THROW(StoredTimeOf(c), std::invalid_argument);
    }
}

}  // namespace
}  // namespace tavi
