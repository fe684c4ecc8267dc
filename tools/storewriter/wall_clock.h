#pragma once
// The recorder stores its own wall clock as seconds counted as if that clock ran on
// UTC. These conversions are plain calendar arithmetic: they do not depend on the
// process's time zone.

#include <cstdint>

#include "store/display_time.h"

namespace tavi {

// Stored seconds of wall-clock fields. Throws std::invalid_argument for fields that
// are not a valid date and time or lie outside 1970-01-01 .. 2106-02-07 06:28:15.
std::uint32_t StoredTimeOf(const CalendarTime& wallClock);

// Wall-clock fields of stored seconds.
CalendarTime WallClockOf(std::uint32_t stored);

}  // namespace tavi
