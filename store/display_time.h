#pragma once
// Display times: stored recorder seconds plus the process's time-zone bias.
//
// The process zone is fixed to PST8 once, at start, before any thread runs, so that
// the calendar fields of a display time are the recorder's wall clock on every
// machine. Conversions afterwards are thread-safe (localtime_r / mktime).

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

// Sets TZ=PST8 and initialises the C library's zone. Call once from main() before
// starting any thread; later calls do nothing.
void FixProcessTimeZone();

// Seconds west of UTC of the fixed zone (28,800 for PST8): the Z of the store format.
std::int64_t TimeZoneBias();

// Display time of a stored recorder time.
inline DisplayTime FromStoredTime(std::uint32_t stored) {
    return DisplayTime(stored) + TimeZoneBias();
}

// Calendar fields of a display time. Empty for negative times and times after the last
// u32 stored second, which therefore have no day.
std::optional<CalendarTime> ToCalendar(DisplayTime t);

// Display time of calendar fields (mktime with the daylight flag left to be
// determined). Empty when the fields do not form a valid date and time.
std::optional<DisplayTime> FromCalendar(const CalendarTime& fields);

// "YYYY-MM-DD HH:MM:SS" of the recorder's wall clock; "invalid" when out of range.
std::string FormatDisplayTime(DisplayTime t);

// Parses "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD HH:MM", seconds 0, or "YYYY-MM-DD").
std::optional<DisplayTime> ParseDisplayTime(std::string_view text);

}  // namespace tavi
