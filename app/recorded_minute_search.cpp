/*
 * Steps minute by minute in one direction, day after day, and returns the first minute whose type
 * bits meet the mask. Days without a recording flag are passed over before dayMinutes is called
 * for them.
 */
#include "app/recorded_minute_search.h"

namespace tavi {

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for an impossible month makes FindRecordedMinute refuse any day in it.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<DisplayTime> FindRecordedMinute(const CalendarTime& from, bool forwards,
                                              const std::uint8_t (&monthDays)[31],
                                              std::uint32_t types, const DayMinutes& dayMinutes) {
    const int lastDay = DaysInMonth(from.year, from.month);
    if (from.day < 1 || from.day > lastDay) return std::nullopt;
    const int step = forwards ? 1 : -1;
    for (int day = from.day; day >= 1 && day <= lastDay; day += step) {
        if (monthDays[day - 1] == 0) continue;
        const MinuteMap map = dayMinutes(day);
        int minute;
        if (day == from.day) {
            // From 23:59 forwards this is 1440, so the inner loop does not run and the search
            // moves on to the next day.
            minute = from.minuteOfDay() + step;
        } else {
            minute = forwards ? 0 : kMinutesPerDay - 1;
        }
        for (; minute >= 0 && minute < kMinutesPerDay; minute += step) {
            if ((map[minute] & types) == 0) continue;
            CalendarTime found = from;
            found.day = day;
            found.hour = minute / 60;
            found.minute = minute % 60;
            found.second = 0;
            return FromCalendar(found);
        }
    }
    return std::nullopt;
}

}  // namespace tavi
