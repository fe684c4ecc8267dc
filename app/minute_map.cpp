/*
 * Reduces a day's record masks and file slots, read from the store, to one byte per minute by
 * OR-ing the channels together.
 */
#include "app/minute_map.h"

#include <vector>

#include "store/store_catalogue.h"

namespace tavi {

MinuteMap BuildMinuteMap(const std::uint8_t* masks, const std::uint8_t* daySlots) {
    MinuteMap map{};
    for (int row = 0; row < kStoreChannels; ++row) {
        for (int minute = 0; minute < kMinutesPerDay; ++minute) {
            // Both tables run channel by channel, so row 1, minute 5 is cell kMinutesPerDay + 5 in
            // each; slots are kDaySlotSize bytes apart.
            const std::size_t cell = std::size_t(row) * kMinutesPerDay + minute;
            const std::uint8_t type = masks[cell];
            const std::uint32_t fileNumber = LoadU32(daySlots + cell * kDaySlotSize);
            if (type != 0 && fileNumber != 0) map[minute] |= type;
        }
    }
    return map;
}

MinuteMap LoadMinuteMap(const IStoreCatalogue& store, DisplayTime time) {
    std::vector<std::uint8_t> masks(kDayMaskBytes);
    std::vector<std::uint8_t> daySlots(kDaySlotBytes);
    if (!store.LoadDay(time, masks.data(), daySlots.data())) return MinuteMap{};
    return BuildMinuteMap(masks.data(), daySlots.data());
}

}  // namespace tavi
