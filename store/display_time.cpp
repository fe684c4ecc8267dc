#include "store/display_time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace tavi {

namespace {
std::once_flag g_zoneOnce;
std::int64_t g_bias = 0;

constexpr std::int64_t kLastStoredSecond = 0xFFFFFFFFll;
}  // namespace

void FixProcessTimeZone() {
    std::call_once(g_zoneOnce, [] {
        setenv("TZ", "PST8", 1);
        tzset();
        g_bias = timezone;
    });
}

std::int64_t TimeZoneBias() {
    FixProcessTimeZone();
    return g_bias;
}

std::optional<CalendarTime> ToCalendar(DisplayTime t) {
    // Display time 0 is what a closed reader searches from; it must still have a day
    // (the last one of 1969), so the range starts there rather than at stored time 0.
    if (t < 0 || t > kLastStoredSecond + TimeZoneBias()) return std::nullopt;
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm fields{};
    if (!localtime_r(&tt, &fields)) return std::nullopt;
    return CalendarTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                        fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

std::optional<DisplayTime> FromCalendar(const CalendarTime& c) {
    if (c.year < 1900 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour < 0 ||
        c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
        return std::nullopt;
    TimeZoneBias();
    std::tm fields{};
    fields.tm_year = c.year - 1900;
    fields.tm_mon = c.month - 1;
    fields.tm_mday = c.day;
    fields.tm_hour = c.hour;
    fields.tm_min = c.minute;
    fields.tm_sec = c.second;
    fields.tm_isdst = -1;
    const std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime normalises 31 February into March; such a date is not a day.
    if (fields.tm_mday != c.day || fields.tm_mon != c.month - 1) return std::nullopt;
    return static_cast<DisplayTime>(t);
}

std::string FormatDisplayTime(DisplayTime t) {
    const auto c = ToCalendar(t);
    if (!c) return "invalid";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c->year, c->month, c->day,
                  c->hour, c->minute, c->second);
    return text;
}

std::optional<DisplayTime> ParseDisplayTime(std::string_view text) {
    const std::string s(text);
    CalendarTime c;
    char tail = 0;
    const int n = std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &c.year, &c.month, &c.day,
                              &c.hour, &c.minute, &c.second, &tail);
    if (n != 3 && n != 5 && n != 6) return std::nullopt;
    return FromCalendar(c);
}

}  // namespace tavi
