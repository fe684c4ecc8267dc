#include <gtest/gtest.h>

#include "store/display_time.h"

namespace tavi {
namespace {

TEST(DisplayTimeTest, FieldsOfStoredTimesAreTheRecordersWallClock) {
    EXPECT_EQ(TimeZoneBias(), 28800);
    struct Case {
        std::uint32_t stored;
        const char* wallClock;
    };
    for (const Case c :
         {Case{0, "1970-01-01 00:00:00"}, Case{1772359200, "2026-03-01 10:00:00"},
          Case{0x7FFFFFFF, "2038-01-19 03:14:07"}, Case{0xFFFFFFFF, "2106-02-07 06:28:15"}}) {
        EXPECT_EQ(FormatDisplayTime(FromStoredTime(c.stored)), c.wallClock);
        EXPECT_EQ(ParseDisplayTime(c.wallClock), FromStoredTime(c.stored));
    }
}

TEST(DisplayTimeTest, TimesOutsideTheStoreHaveNoDay) {
    EXPECT_FALSE(ToCalendar(-1));
    EXPECT_FALSE(ToCalendar(FromStoredTime(0xFFFFFFFF) + 1));
    EXPECT_EQ(FormatDisplayTime(-5), "invalid");
}

TEST(DisplayTimeTest, ParsingRefusesWhatIsNotATime) {
    for (const char* text : {"", "2026-02-30", "2026-13-01 00:00:00", "2026-03-01 24:00:00",
                             "2026-03-01 10:00:00x", "yesterday", "1899-12-31"})
        EXPECT_FALSE(ParseDisplayTime(text)) << text;
    EXPECT_EQ(ParseDisplayTime("2026-03-01"), ParseDisplayTime("2026-03-01 00:00:00"));
    EXPECT_EQ(ParseDisplayTime("2026-03-01 10:05"), ParseDisplayTime("2026-03-01 10:05:00"));
}

}  // namespace
}  // namespace tavi
