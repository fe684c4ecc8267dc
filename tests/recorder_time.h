#pragma once
// Tests name moments on the recorder's clock: At(2026, 3, 14, 9, 27).

#include "store/display_time.h"

namespace tavi::test {

inline DisplayTime At(int year, int month, int day, int hour = 0, int minute = 0) {
    return *FromCalendar(CalendarTime{year, month, day, hour, minute, 0});
}

}  // namespace tavi::test
