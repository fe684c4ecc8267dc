#pragma once
// A store catalogue held in memory: day maps keyed by day, a latest start time, and a
// log of the folders it was pointed at.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "store/display_time.h"
#include "store/store_catalogue.h"
#include "store/store_format.h"

namespace tavi::test {

class FakeStoreCatalogue : public IStoreCatalogue {
public:
    struct DayMap {
        std::vector<std::uint8_t> masks = std::vector<std::uint8_t>(kDayMaskBytes);
        std::vector<std::uint8_t> slotBytes = std::vector<std::uint8_t>(kDaySlotBytes);
        // Marks channel `row`, minute hour:minute with a type and a file.
        void Mark(int row, int hour, int minute, std::uint8_t type, std::uint32_t file = 7) {
            const std::size_t cell = std::size_t(row) * kMinutesPerDay + hour * 60 + minute;
            masks[cell] = type;
            std::memcpy(&slotBytes[cell * kDaySlotSize], &file, 4);  // little-endian host
        }
    };

    std::vector<std::string> roots;
    DisplayTime latest = 0;
    std::map<int, DayMap> days;  // key: year * 10000 + month * 100 + day

    static int Key(int year, int month, int day) { return year * 10000 + month * 100 + day; }

    bool SetRoot(const std::string& folder) override {
        roots.push_back(folder);
        return true;
    }
    DisplayTime LatestStartTime() const override { return latest; }
    bool GetMonthDays(DisplayTime time, std::uint8_t flags[31]) const override {
        const auto c = ToCalendar(time);
        if (!c) return false;
        bool any = false;
        for (const auto& [key, map] : days) {
            if (key / 100 == c->year * 100 + c->month) {
                flags[key % 100 - 1] = 1;
                any = true;
            }
        }
        return any;
    }
    bool LoadDay(DisplayTime time, std::uint8_t* masks, std::uint8_t* daySlots) const override {
        const auto c = ToCalendar(time);
        if (!c) return false;
        const auto it = days.find(Key(c->year, c->month, c->day));
        if (it == days.end()) return false;
        std::memcpy(masks, it->second.masks.data(), kDayMaskBytes);
        std::memcpy(daySlots, it->second.slotBytes.data(), kDaySlotBytes);
        return true;
    }
};

}  // namespace tavi::test
