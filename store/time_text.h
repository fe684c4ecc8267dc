#pragma once
// The one set of time formatters: every program, core and window writes a time or a
// date with these (and FormatDisplayTime in store/display_time.h, whose parser,
// ParseDisplayTime, reads the first form back).

#include <cstdint>
#include <string>

#include "store/display_time.h"

namespace tavi {

// "YYYY-MM-DD HH:MM:SS" of calendar fields as they are.
std::string FormatCalendarTime(const CalendarTime& c);
// "YYYY-MM-DD HH:MM:SS.mmm" (milliseconds taken modulo 1000); "invalid.mmm" when the
// time has no day.
std::string FormatDisplayTime(DisplayTime t, std::uint32_t milliseconds);
// "YYYY-MM-DD HH:MM:SS.mmm" of a display time counted in milliseconds.
std::string FormatDisplayTimeMs(std::int64_t displayMs);
// ISO 8601 without a zone, which the recorder's clock does not record:
// "YYYY-MM-DDTHH:MM:SS.mmm"; "invalid" when the time has no day.
std::string FormatIsoTime(DisplayTime t, std::uint32_t milliseconds);
// The time of day, "HH:MM:SS"; empty when the time has no day.
std::string FormatClockTime(DisplayTime t);
// The date, "YYYY/MM/DD"; empty when the time has no day.
std::string FormatDate(DisplayTime t);
// The form of Exif's date fields, "YYYY:MM:DD HH:MM:SS"; empty when the time has no day.
std::string FormatExifTime(DisplayTime t);
// A minute of the day (0..1439) as "HH:MM".
std::string FormatMinuteOfDay(int minute);
// The time for a file name, "YYYYMMDD" `between` "HHMMSS" ("20260301_100000"); empty
// when the time has no day.
std::string FormatFileNameTime(DisplayTime t, char between);

}  // namespace tavi
