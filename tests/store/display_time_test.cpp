/*
 * Pins down how times convert between the recorder's stored seconds, display times, calendar
 * fields and written text. Most tests run a table of cases through one function and name the
 * failing row. Together they fix the accepted range: calendar fields are taken from 1900 on, but a
 * display time converts back to a day only from 0 up to the last stored second. Outside that range
 * conversions return an empty optional, and formatters write either "invalid" or nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "store/display_time.h"
#include "store/time_text.h"

namespace tavi {
namespace {

TEST(DisplayTimeTest, FieldsOfStoredTimesAreTheRecordersWallClock) {
    // The bias is eight hours, 8 × 3600 seconds. A display time is the stored time plus this bias,
    // so stored 0 becomes 28800 and still reads as midnight of 1970-01-01.
    EXPECT_EQ(TimeZoneBias(), 28800);
    struct Case {
        std::uint32_t stored;
        const char* wallClock;
    };
    // Stored times are unsigned 32-bit seconds. The last two cases are the largest signed value
    // and the largest unsigned one, so a conversion that passed through a signed 32-bit integer
    // would fail on the second.
    for (const Case c :
         {Case{0, "1970-01-01 00:00:00"}, Case{1772359200, "2026-03-01 10:00:00"},
          Case{0x7FFFFFFF, "2038-01-19 03:14:07"}, Case{0xFFFFFFFF, "2106-02-07 06:28:15"}}) {
        EXPECT_EQ(FormatDisplayTime(FromStoredTime(c.stored)), c.wallClock);
        EXPECT_EQ(ParseDisplayTime(c.wallClock), FromStoredTime(c.stored));
    }
}

TEST(DisplayTimeTest, TimesOutsideTheStoreHaveNoDay) {
    // The range is closed at both ends: display time 0 still has a day, -1 has none, and one
    // second after the last stored second has none either.
    EXPECT_FALSE(ToCalendar(-1));
    EXPECT_FALSE(ToCalendar(FromStoredTime(0xFFFFFFFF) + 1));
    EXPECT_EQ(FormatDisplayTime(-5), "invalid");
}

// The one parser of written times takes exactly two forms, the second as the export's
// CSV and GPX write times; everything else is refused rather than read in part.
TEST(DisplayTimeTest, ParsingTakesExactlyTheTwoFormsOfATime) {
    const DisplayTime ninePastThirty = FromStoredTime(1772355630);  // 2026-03-01 09:00:30
    struct Case {
        const char* text;
        std::optional<DisplayTime> time;
    };
    // Each refused text is close to a valid one. Signs and extra spaces are listed because common
    // number parsers such as strtol accept them, and the zone suffixes because a time is always
    // the recorder's wall clock. The 1899 case is well formed but lies before the first day taken.
    for (const Case& c : {
             Case{"2026-03-01 09:00:30", ninePastThirty},
             Case{"2026-03-01T09:00:30", ninePastThirty},
             Case{"2026-03-01 09:0", std::nullopt},
             Case{"2026-03-01 09:00", std::nullopt},
             Case{"2026-03-01", std::nullopt},
             Case{"2026-03-01T", std::nullopt},
             Case{"2026-03-01T09:00:30Z", std::nullopt},
             Case{"2026-03-01T09:00:30+08:00", std::nullopt},
             Case{"2026-03-01t09:00:30", std::nullopt},
             Case{"2026-03-01  09:00:30", std::nullopt},
             Case{" 2026-03-01 09:00:30", std::nullopt},
             Case{"2026-03-01 09:00:30 ", std::nullopt},
             Case{"2026-3-01 09:00:30", std::nullopt},
             Case{"2026-03-01 9:00:30", std::nullopt},
             Case{"2026-03-01 +9:00:30", std::nullopt},
             Case{"2026-03-01 09:00:-1", std::nullopt},
             Case{"2026/03/01 09:00:30", std::nullopt},
             Case{"2026-03-01 09.00.30", std::nullopt},
             Case{"", std::nullopt},
             Case{"2026-02-30 00:00:00", std::nullopt},
             Case{"2026-13-01 00:00:00", std::nullopt},
             Case{"2026-03-01 24:00:00", std::nullopt},
             Case{"2026-03-01 10:00:00x", std::nullopt},
             Case{"2026-03-01 10:60:00", std::nullopt},
             Case{"yesterday", std::nullopt},
             Case{"1899-12-31 23:59:59", std::nullopt},
         }) {
        EXPECT_EQ(ParseDisplayTime(c.text), c.time) << '"' << c.text << '"';
        // Both parsers must accept exactly the same texts, so a form added to one has to be added
        // to the other. Only whether there is a result is compared here; the value is checked
        // above.
        EXPECT_EQ(ParseCalendarTime(c.text).has_value(), c.time.has_value()) << c.text;
    }
    EXPECT_EQ(DisplayTimeError("2026-03-01 09:0"),
              "\"2026-03-01 09:0\" is not a time of the form YYYY-MM-DD HH:MM:SS (or "
              "YYYY-MM-DDTHH:MM:SS).");
}

TEST(DisplayTimeTest, ADayIsWrittenAsTenCharacters) {
    // A date alone stands for the midnight it begins with. The reverse is refused below: a full
    // time is not cut down to its date.
    EXPECT_EQ(ParseDisplayDate("2026-03-01"), ParseDisplayTime("2026-03-01 00:00:00"));
    for (const char* text : {"2026-03-01 00:00:00", "2026-3-1", "2026-02-30", "20260301", ""})
        EXPECT_FALSE(ParseDisplayDate(text)) << text;
}

// Calendar fields against display times worked out by hand: the wall clock is eight hours
// behind UTC all year; leap days by the Gregorian rules; nothing carries over.
TEST(DisplayTimeTest, CalendarFieldsAndDisplayTimesMatchTheTable) {
    struct Case {
        CalendarTime fields;
        std::optional<DisplayTime> display;  // empty: not a date and time
    };
    // The display column is the UTC count of the same fields plus 28800: 2000-02-29 00:00:00 is
    // 951782400 in UTC, hence 951811200. Impossible fields must give no result instead of rolling
    // over, so February 31 does not become March 3.
    for (const Case& c : {
             Case{{1969, 12, 31, 16, 0, 0}, 0},  // what a closed reader searches from
             Case{{1970, 1, 1, 0, 0, 0}, 28800},
             Case{{2000, 2, 29, 0, 0, 0}, 951811200},  // a century divisible by 400 leaps
             Case{{2024, 2, 29, 23, 59, 59}, 1709279999},
             Case{{2026, 12, 31, 23, 59, 59}, 1798790399},
             Case{{2100, 2, 28, 23, 59, 59}, 4107571199},
             Case{{2100, 3, 1, 0, 0, 0}, 4107571200},
             Case{{2106, 2, 7, 6, 28, 15}, 4294996095},  // the last stored second
             Case{{1900, 1, 1, 0, 0, 0}, -2208960000},   // the first day taken
             Case{{1899, 12, 31, 23, 59, 59}, std::nullopt},
             Case{{2100, 2, 29, 0, 0, 0}, std::nullopt},  // a century that does not leap
             Case{{2023, 2, 29, 0, 0, 0}, std::nullopt},
             Case{{2026, 2, 31, 0, 0, 0}, std::nullopt},
             Case{{2026, 4, 31, 0, 0, 0}, std::nullopt},
             Case{{2026, 0, 1, 0, 0, 0}, std::nullopt},
             Case{{2026, 13, 1, 0, 0, 0}, std::nullopt},
             Case{{2026, 257, 1, 0, 0, 0}, std::nullopt},  // not month 1 in a byte
             Case{{2026, 3, 0, 0, 0, 0}, std::nullopt},
             Case{{2026, 3, 32, 0, 0, 0}, std::nullopt},
             Case{{2026, 3, 1, 24, 0, 0}, std::nullopt},
             Case{{2026, 3, 1, -1, 0, 0}, std::nullopt},
             Case{{2026, 3, 1, 0, 60, 0}, std::nullopt},
             Case{{2026, 3, 1, 0, 0, 60}, std::nullopt},
         }) {
        const CalendarTime& f = c.fields;
        // Written out field by field so that a failing row shows its raw values, even impossible
        // ones such as month 257.
        const std::string name = std::to_string(f.year) + "-" + std::to_string(f.month) + "-" +
                                 std::to_string(f.day) + " " + std::to_string(f.hour) + ":" +
                                 std::to_string(f.minute) + ":" + std::to_string(f.second);
        EXPECT_EQ(FromCalendar(f), c.display) << name;
        // Rows without a display time have nothing to convert back. Negative ones, such as
        // 1900-01-01, do have a value, but ToCalendar refuses times below 0, so the way back is
        // not tried.
        if (!c.display || *c.display < 0) continue;
        const auto back = ToCalendar(*c.display);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(
            std::tie(back->year, back->month, back->day, back->hour, back->minute, back->second),
            std::tie(f.year, f.month, f.day, f.hour, f.minute, f.second))
            << name;
    }
}

TEST(DisplayTimeTest, NextMidnightCrossesMonthsAndYears) {
    struct Case {
        const char* from;
        const char* midnight;
    };
    // Midnight itself counts as part of the day it begins, so 2026-04-30 00:00:00 leads to May 1
    // and not to itself.
    for (const Case& c : {Case{"2026-03-01 10:00:00", "2026-03-02 00:00:00"},
                          Case{"2026-03-31 23:59:59", "2026-04-01 00:00:00"},
                          Case{"2026-04-30 00:00:00", "2026-05-01 00:00:00"},
                          Case{"2024-02-28 12:00:00", "2024-02-29 00:00:00"},
                          Case{"2023-02-28 12:00:00", "2023-03-01 00:00:00"},
                          Case{"2026-12-31 06:00:00", "2027-01-01 00:00:00"}})
        EXPECT_EQ(NextMidnight(*ParseDisplayTime(c.from)), ParseDisplayTime(c.midnight)) << c.from;
    // Display time 0 is 16:00 on 1969-12-31, so the next midnight is eight hours on, at display
    // time 28800.
    EXPECT_EQ(FormatDisplayTime(*NextMidnight(0)), "1970-01-01 00:00:00");
    EXPECT_FALSE(NextMidnight(-1));
}

TEST(DisplayTimeTest, YearsAfterTheFourDigitOnesFollowTheFourHundredYearCycle) {
    // Four hundred Gregorian years have 400 × 365 + 97 leap days = 146097 days. The cast comes
    // before the multiplication because the product, about 12.6 billion seconds, does not fit in
    // 32 bits.
    constexpr std::int64_t kCycleSeconds = std::int64_t(146097) * 86400;
    const auto early = FromCalendar({2000, 2, 29, 12, 0, 0});
    ASSERT_TRUE(early);
    // From 2000 to 40000 are 38000 years, which is 95 cycles of 400, so the same day and hour lie
    // exactly that much later.
    EXPECT_EQ(FromCalendar({40000, 2, 29, 12, 0, 0}), *early + 95 * kCycleSeconds);
    // 40100 is divisible by 100 but not by 400, so it has no February 29.
    EXPECT_FALSE(FromCalendar({40100, 2, 29, 12, 0, 0}));
}

// Every form a time is written in, from one set of formatters, around the edges that
// make a formatter go wrong: milliseconds past a second, the first and last second of
// the store, a minute at the end of the day, times with no day at all.
TEST(DisplayTimeTest, EveryWrittenFormOfATimeComesFromOneSetOfFormatters) {
    const DisplayTime t = *ParseDisplayTime("2026-03-01 09:05:07");
    const DisplayTime first = FromStoredTime(0), last = FromStoredTime(0xFFFFFFFF);
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    // Milliseconds above 999 are held at 999 and do not carry into the second. A count of
    // milliseconds is split rounding down, so -1 becomes second -1 with 999 left over, hence
    // "invalid.999". For a time without a day the display and ISO forms say "invalid", while
    // clock, date, file name and Exif forms are empty, and a caller of those has to expect an
    // empty text.
    const Case cases[] = {
        {"with milliseconds", FormatDisplayTime(t, 5), "2026-03-01 09:05:07.005"},
        {"milliseconds past the second", FormatDisplayTime(t, 1999), "2026-03-01 09:05:07.999"},
        {"milliseconds of a time without a day", FormatDisplayTime(-1, 5), "invalid.005"},
        {"from milliseconds", FormatDisplayTimeMs(t * 1000 + 125), "2026-03-01 09:05:07.125"},
        {"from milliseconds, the last of a second", FormatDisplayTimeMs(t * 1000 + 999),
         "2026-03-01 09:05:07.999"},
        {"from milliseconds, the last of the store", FormatDisplayTimeMs(last * 1000 + 999),
         "2106-02-07 06:28:15.999"},
        {"from milliseconds before the first day", FormatDisplayTimeMs(-1), "invalid.999"},
        {"ISO", FormatIsoTime(t, 125), "2026-03-01T09:05:07.125"},
        {"ISO of the first second", FormatIsoTime(first, 0), "1970-01-01T00:00:00.000"},
        {"ISO without a day", FormatIsoTime(last + 1, 0), "invalid"},
        {"calendar fields", FormatCalendarTime({2026, 12, 31, 23, 59, 58}), "2026-12-31 23:59:58"},
        {"time of day", FormatClockTime(t), "09:05:07"},
        {"time of day of the last second", FormatClockTime(last), "06:28:15"},
        {"time of day without a day", FormatClockTime(-1), ""},
        {"date", FormatDate(t), "2026/03/01"},
        {"date without a day", FormatDate(last + 1), ""},
        {"first minute of the day", FormatMinuteOfDay(0), "00:00"},
        {"a minute of the day", FormatMinuteOfDay(9 * 60 + 5), "09:05"},
        {"last minute of the day", FormatMinuteOfDay(1439), "23:59"},
        {"for a file name", FormatFileNameTime(t, '_'), "20260301_090507"},
        {"for a folder name", FormatFileNameTime(last, '-'), "21060207-062815"},
        {"for a file name, without a day", FormatFileNameTime(-1, '_'), ""},
        {"Exif", FormatExifTime(t), "2026:03:01 09:05:07"},
        {"Exif without a day", FormatExifTime(last + 1), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

}  // namespace
}  // namespace tavi
