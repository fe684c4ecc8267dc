#include "store/display_time.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "store/time_text.h"

namespace tavi {

namespace {

namespace chrono = std::chrono;

constexpr std::int64_t kLastStoredSecond = 0xFFFFFFFFll;
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
// The Gregorian calendar repeats itself every 400 years, which have this many days.
constexpr int kYearsPerCycle = 400;
constexpr std::int64_t kDaysPerCycle = 146097;

}  // namespace

std::optional<CalendarTime> ToCalendar(DisplayTime t) {
    // Display time 0 is what a closed reader searches from; it must still have a day
    // (the last one of 1969), so the range starts there rather than at stored time 0.
    if (t < 0 || t > kLastStoredSecond + TimeZoneBias()) return std::nullopt;
    const chrono::sys_seconds wallClock{chrono::seconds(t - TimeZoneBias())};
    const chrono::sys_days day = chrono::floor<chrono::days>(wallClock);
    const chrono::year_month_day date{day};
    const chrono::hh_mm_ss clock{wallClock - day};
    return CalendarTime{
        int(date.year()),           int(unsigned(date.month())),  int(unsigned(date.day())),
        int(clock.hours().count()), int(clock.minutes().count()), int(clock.seconds().count())};
}

std::optional<DisplayTime> FromCalendar(const CalendarTime& c) {
    // The ranges first: chrono keeps a month or a day in a byte, where 257 would be 1.
    if (c.year < 1900 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour < 0 ||
        c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
        return std::nullopt;
    // chrono's years end at 32767: a later year is counted as its twin in the first
    // cycle after 1900 plus whole cycles.
    const int cycles = (c.year - 1900) / kYearsPerCycle;
    const chrono::year_month_day date{chrono::year(c.year - cycles * kYearsPerCycle),
                                      chrono::month(unsigned(c.month)),
                                      chrono::day(unsigned(c.day))};
    if (!date.ok()) return std::nullopt;  // 31 February is not a day
    const std::int64_t days =
        chrono::sys_days(date).time_since_epoch().count() + cycles * kDaysPerCycle;
    return days * kSecondsPerDay + c.hour * 3600 + c.minute * 60 + c.second + TimeZoneBias();
}

std::optional<DisplayTime> NextMidnight(DisplayTime t) {
    const std::optional<CalendarTime> c = ToCalendar(t);
    if (!c) return std::nullopt;
    // Every day of the fixed zone has the same length.
    return t - (c->hour * 3600 + c->minute * 60 + c->second) + kSecondsPerDay;
}

std::string FormatDisplayTime(DisplayTime t) {
    const auto c = ToCalendar(t);
    return c ? FormatCalendarTime(*c) : "invalid";
}

namespace {

// Reads exactly `width` digits at `at`.
bool Digits(std::string_view text, std::size_t at, std::size_t width, int& value) {
    if (at + width > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<CalendarTime> ParseCalendarTime(std::string_view text) {
    // "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS": 19 characters, nothing else.
    CalendarTime c;
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' ||
        (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':' ||
        !Digits(text, 0, 4, c.year) || !Digits(text, 5, 2, c.month) || !Digits(text, 8, 2, c.day) ||
        !Digits(text, 11, 2, c.hour) || !Digits(text, 14, 2, c.minute) ||
        !Digits(text, 17, 2, c.second))
        return std::nullopt;
    if (!FromCalendar(c)) return std::nullopt;
    return c;
}

std::optional<DisplayTime> ParseDisplayTime(std::string_view text) {
    const std::optional<CalendarTime> c = ParseCalendarTime(text);
    if (!c) return std::nullopt;
    return FromCalendar(*c);
}

std::optional<DisplayTime> ParseDisplayDate(std::string_view text) {
    CalendarTime c;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, c.year) ||
        !Digits(text, 5, 2, c.month) || !Digits(text, 8, 2, c.day))
        return std::nullopt;
    return FromCalendar(c);
}

std::string DisplayTimeError(std::string_view text) {
    return "\"" + std::string(text) + "\" is not a time of the form " + kDisplayTimeForms + ".";
}

}  // namespace tavi
