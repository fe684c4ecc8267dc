/*
 * Looks up English calendar names by number and answers an empty string, never null, for a number
 * out of range.
 */
#include "navigation/calendar_names.h"

namespace tavi {

namespace {
constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
// Sunday comes first because weekday 0 is Sunday; the short names must keep the same order.
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kWeekdaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}  // namespace

// Months count from 1 and the table from 0, so month 3 reads kMonths[2], "March".
const char* MonthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }
const char* WeekdayName(int weekday) {
    return weekday >= 0 && weekday < 7 ? kWeekdays[weekday] : "";
}
const char* WeekdayShortName(int weekday) {
    return weekday >= 0 && weekday < 7 ? kWeekdaysShort[weekday] : "";
}

}  // namespace tavi
