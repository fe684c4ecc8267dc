/*
 * Converts wall-clock fields to a 32-bit count of seconds and back using integer arithmetic alone.
 * On the way in the fields are validated, turned into a day number and range-checked as seconds;
 * on the way back the same day arithmetic is undone. Both directions work in 400-year eras of
 * 146097 days whose years begin on 1 March.
 */
#include "tools/storewriter/wall_clock.h"

#include <stdexcept>
#include <string>

namespace tavi {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (era-based, exact for all years).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count to the previous year, which puts the leap day at the very end of
    // a year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Days before the month, counted from March: 1 April has month index 1, so (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves day 0 from 0000-03-01 to 1970-01-01: that date gives era 4 and doe 135080, and
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::uint32_t StoredTimeOf(const CalendarTime& c) {
    // The month is tested before DaysInMonth runs, because month - 1 indexes its table.
    const bool valid = c.month >= 1 && c.month <= 12 && c.day >= 1 &&
                       c.day <= DaysInMonth(c.year, c.month) && c.hour >= 0 && c.hour <= 23 &&
                       c.minute >= 0 && c.minute <= 59 && c.second >= 0 && c.second <= 59;
    if (!valid) throw std::invalid_argument("not a valid wall-clock time");
    const std::int64_t seconds = DaysFromCivil(c.year, unsigned(c.month), unsigned(c.day)) * 86400 +
                                 c.hour * 3600 + c.minute * 60 + c.second;
    if (seconds < 0 || seconds > 0xFFFFFFFFll)
        throw std::invalid_argument("wall-clock time outside what a store can hold: year " +
                                    std::to_string(c.year));
    return std::uint32_t(seconds);
}

CalendarTime WallClockOf(std::uint32_t stored) {
    const std::int64_t days = stored / 86400;
    const std::int64_t secondOfDay = stored % 86400;
    // Inverse of DaysFromCivil.
    const std::int64_t z = days + 719468;
    const std::int64_t era = z / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Month index 0 is March and 10 is January, which belongs to the next calendar year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = std::int64_t(yoe) + era * 400 + (m <= 2);
    return CalendarTime{int(y),
                        int(m),
                        int(d),
                        int(secondOfDay / 3600),
                        int(secondOfDay / 60 % 60),
                        int(secondOfDay % 60)};
}

}  // namespace tavi
