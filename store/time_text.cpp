/*
 * Writes calendar fields, display times and minutes of the day as zero-padded text of a fixed
 * layout. The ISO, clock, date, file-name and Exif forms first convert the time with ToCalendar
 * and give "invalid" (ISO) or an empty string when it has no calendar day, so a caller must be
 * ready for text without digits. The millisecond forms build on the one-argument FormatDisplayTime
 * instead, and no state is kept between calls.
 */
#include "store/time_text.h"

#include <cstdio>

namespace tavi {

std::string FormatCalendarTime(const CalendarTime& c) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return text;
}

std::string FormatDisplayTime(DisplayTime t, std::uint32_t milliseconds) {
    char ms[8];
    // The modulo keeps the number at three digits, so 1234 prints as ".234" and the text fits the
    // buffer.
    std::snprintf(ms, sizeof ms, ".%03u", milliseconds % 1000);
    return FormatDisplayTime(t) + ms;
}

// For -1 the quotient is -((999 + 1) / 1000) = -1, which leaves -1 + 1000 = 999 milliseconds.
// Plain division would round towards zero and leave second 0 with -1.
std::string FormatDisplayTimeMs(std::int64_t displayMs) {
    // Whole seconds rounded down, so that the milliseconds are never negative.
    const std::int64_t seconds = displayMs >= 0 ? displayMs / 1000 : -((999 - displayMs) / 1000);
    return FormatDisplayTime(seconds, std::uint32_t(displayMs - seconds * 1000));
}

std::string FormatIsoTime(DisplayTime t, std::uint32_t milliseconds) {
    const auto c = ToCalendar(t);
    if (!c) return "invalid";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03u", c->year, c->month,
                  c->day, c->hour, c->minute, c->second, milliseconds % 1000);
    return text;
}

std::string FormatClockTime(DisplayTime t) {
    const auto c = ToCalendar(t);
    if (!c) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", c->hour, c->minute, c->second);
    return text;
}

std::string FormatDate(DisplayTime t) {
    const auto c = ToCalendar(t);
    if (!c) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", c->year, c->month, c->day);
    return text;
}

std::string FormatFileNameTime(DisplayTime t, char between) {
    const auto c = ToCalendar(t);
    if (!c) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d%c%02d%02d%02d", c->year, c->month, c->day,
                  between, c->hour, c->minute, c->second);
    return text;
}

std::string FormatExifTime(DisplayTime t) {
    const auto c = ToCalendar(t);
    if (!c) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", c->year, c->month, c->day,
                  c->hour, c->minute, c->second);
    return text;
}

std::string FormatMinuteOfDay(int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
    return text;
}

}  // namespace tavi
