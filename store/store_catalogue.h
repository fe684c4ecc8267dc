#pragma once
// The store queries the main window makes. The store reader sits behind an adapter;
// window tests put a fake here.

#include <cstdint>
#include <string>

#include "store/display_time.h"

namespace tavi {

class IStoreCatalogue {
public:
    virtual ~IStoreCatalogue() = default;
    // False when the folder cannot be taken (the previous one stays).
    virtual bool SetRoot(const std::string& folder) = 0;
    // First recorded minute of the latest recorded day; 0 when nothing is recorded.
    virtual DisplayTime LatestStartTime() const = 0;
    // Sets flag d - 1 for each day d of the time's month that has a day map.
    virtual bool GetMonthDays(DisplayTime time, std::uint8_t flags[31]) const = 0;
    // The day map of the time's day: kDayMaskBytes masks and kDaySlotBytes slots.
    virtual bool LoadDay(DisplayTime time, std::uint8_t* masks, std::uint8_t* daySlots) const = 0;
};

}  // namespace tavi
