#pragma once
// English names of the months and weekdays as the calendar search shows them.

namespace tavi {

// month 1..12
const char* MonthName(int month);
// weekday 0..6, Sunday first: "Sunday" / "Sun"
const char* WeekdayName(int weekday);
const char* WeekdayShortName(int weekday);

}  // namespace tavi
