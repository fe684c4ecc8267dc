#pragma once
// Display times: stored recorder seconds plus the bias of the recorder's zone.
//
// That zone is fixed, eight hours west of UTC without daylight saving, so the calendar
// fields of a display time are the recorder's wall clock on every machine whatever its
// own zone. The conversions are calendar arithmetic: no process state, any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavi {

using DisplayTime = std::int64_t;

struct CalendarTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    int minuteOfDay() const { return hour * 60 + minute; }
};

// Seconds west of UTC of the recorder's zone (28,800): the Z of the store format.
constexpr std::int64_t TimeZoneBias() { return 8 * 60 * 60; }

// Display time of a stored recorder time.
constexpr DisplayTime FromStoredTime(std::uint32_t stored) {
    return DisplayTime(stored) + TimeZoneBias();
}

// Calendar fields of a display time. Empty for negative times and times after the last
// u32 stored second, which therefore have no day.
std::optional<CalendarTime> ToCalendar(DisplayTime t);

// Display time of calendar fields from the year 1900 on. Empty when the fields do not
// form a valid date and time (31 February, hour 24, ...): nothing carries over.
std::optional<DisplayTime> FromCalendar(const CalendarTime& fields);

// 00:00:00 of the day after the day of t, in the next month or year where t is on the
// last day of one. Empty when t has no day.
std::optional<DisplayTime> NextMidnight(DisplayTime t);

// "YYYY-MM-DD HH:MM:SS" of the recorder's wall clock; "invalid" when out of range.
std::string FormatDisplayTime(DisplayTime t);

// The forms a time is written in by hand, for messages.
inline constexpr const char* kDisplayTimeForms = "YYYY-MM-DD HH:MM:SS (or YYYY-MM-DDTHH:MM:SS)";

// The one parser of written times: exactly "YYYY-MM-DD HH:MM:SS" or
// "YYYY-MM-DDTHH:MM:SS", two digits to every field and nothing before or after, forming
// a valid date and time. Anything else (a missing second, a date alone, a zone, spaces)
// is refused, never read as a part of itself.
std::optional<CalendarTime> ParseCalendarTime(std::string_view text);
std::optional<DisplayTime> ParseDisplayTime(std::string_view text);

// 00:00:00 of a day written "YYYY-MM-DD", exactly.
std::optional<DisplayTime> ParseDisplayDate(std::string_view text);

// The sentence that refuses `text` as a time.
std::string DisplayTimeError(std::string_view text);

}  // namespace tavi
