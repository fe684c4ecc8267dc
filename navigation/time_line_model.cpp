#include "navigation/time_line_model.h"

#include <algorithm>
#include <vector>

#include "store/store_catalogue.h"

namespace tavi {

namespace {

bool StoreListsDay(const IStoreCatalogue& store, DisplayTime t) {
    const std::optional<CalendarTime> c = ToCalendar(t);
    std::uint8_t flags[31] = {};
    return c && store.GetMonthDays(t, flags) && flags[c->day - 1] != 0;
}

}  // namespace

CTimeLineModel::CTimeLineModel(DisplayTime now) : day_(now) {}

void CTimeLineModel::LoadDayLine(bool firstRecorded, DisplayTime t, const IStoreCatalogue* store) {
    day_ = t;
    minuteMarks_.fill(0);
    hourMarks_.fill(0);
    int firstHour = 0, firstMinute = 0;

    std::vector<std::uint8_t> masks(kDayMaskBytes, 0);
    std::vector<std::uint8_t> daySlots(kDaySlotBytes, 0);
    // Only a day the store lists (so never one of a folder without its marker file)
    // and only a map read whole: a missing, short or unreadable map shows nothing
    // rather than half a day.
    if (store && StoreListsDay(*store, t) && store->LoadDay(t, masks.data(), daySlots.data())) {
        for (int row = 0; row < kStoreChannels; ++row) {
            for (int m = kMinutesPerDay - 1; m >= 0; --m) {
                const std::size_t cell = std::size_t(row) * kMinutesPerDay + std::size_t(m);
                const std::uint8_t b = masks[cell];
                if (b == 0 && LoadU32(&daySlots[cell * kDaySlotSize]) == 0) continue;
                minuteMarks_[m] |= b;
                hourMarks_[m / 60] |= b;
                firstHour = m / 60;
                firstMinute = m % 60;
            }
        }
    }
    if (firstRecorded) {
        selectedHour_ = firstHour;
        selectedMinute_ = firstMinute;
    } else if (const auto c = ToCalendar(t)) {
        selectedHour_ = c->hour;
        selectedMinute_ = c->minute;
    }
}

bool CTimeLineModel::SetTypeMask(int typeMask) {
    if (typeMask == typeMask_) return false;
    typeMask_ = typeMask;
    return true;
}

bool CTimeLineModel::Shows(int typeMask, std::uint8_t mark) {
    // The byte is widened as a signed value: its top bit stands for every higher bit.
    return typeMask >= 0 && (typeMask & int(std::int8_t(mark))) != 0;
}

void CTimeLineModel::PickHour(int hour) {
    selectedHour_ = std::clamp(hour, 0, 23);
    const auto begin = minuteMarks_.begin() + selectedHour_ * 60;
    const auto marked = std::find_if(begin, begin + 60, [](std::uint8_t b) { return b != 0; });
    if (marked != begin + 60) selectedMinute_ = int(marked - begin);
}

void CTimeLineModel::PickMinute(int minute) { selectedMinute_ = std::clamp(minute, 0, 59); }

bool CTimeLineModel::MoveMinute(int delta) {
    const int now = selectedHour_ * 60 + selectedMinute_;
    const int next = std::clamp(now + delta, 0, kMinutesPerDay - 1);
    selectedHour_ = next / 60;
    selectedMinute_ = next % 60;
    return next != now;
}

bool CTimeLineModel::MoveHour(int delta) {
    const int next = std::clamp(selectedHour_ + delta, 0, 23);
    if (next == selectedHour_) return false;
    PickHour(next);
    return true;
}

std::optional<DisplayTime> CTimeLineModel::SelectedTime() const {
    std::optional<CalendarTime> c = ToCalendar(day_);
    if (!c) return std::nullopt;
    c->hour = selectedHour_;
    c->minute = selectedMinute_;
    c->second = 0;
    const std::optional<DisplayTime> t = FromCalendar(*c);
    // A time without a day of its own (outside the store's range) is not a choice.
    if (!t || !ToCalendar(*t)) return std::nullopt;
    return t;
}

}  // namespace tavi
