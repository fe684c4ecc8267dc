#pragma once
// A day's minute map: for each minute of the day, the record-type bits of everything
// that can be started there (any channel with both a type and a file).

#include <array>
#include <cstdint>

#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

class IStoreCatalogue;

using MinuteMap = std::array<std::uint8_t, kMinutesPerDay>;

// From a day map laid out as in its file: kDayMaskBytes masks, kDaySlotBytes slots.
MinuteMap BuildMinuteMap(const std::uint8_t* masks, const std::uint8_t* daySlots);

// The minute map of the day that holds the time; all zero when the day cannot be read.
MinuteMap LoadMinuteMap(const IStoreCatalogue& store, DisplayTime time);

}  // namespace tavi
