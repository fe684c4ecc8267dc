#pragma once
// Finds the nearest recorded minute after (or before) a given minute, within the
// given minute's month.

#include <cstdint>
#include <functional>
#include <optional>

#include "app/minute_map.h"
#include "store/display_time.h"

namespace tavi {

using DayMinutes = std::function<MinuteMap(int day)>;

// from: the minute to start from (not itself a candidate). monthDays: flag d - 1 set
// for each recorded day d of from's month. types: record-type bits a minute must
// share. dayMinutes: the minute map of a day of that month. Forwards looks at later
// minutes up to the month's last day, backwards at earlier ones down to day 1.
std::optional<DisplayTime> FindRecordedMinute(const CalendarTime& from, bool forwards,
                                              const std::uint8_t (&monthDays)[31],
                                              std::uint32_t types, const DayMinutes& dayMinutes);

int DaysInMonth(int year, int month);

}  // namespace tavi
