#pragma once
// What the time line shows for one day: the minute and hour marks from the day map,
// the recording types to show, the selected hour and minute, and the time they make.

#include <array>
#include <cstdint>
#include <optional>

#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

class IStoreCatalogue;

class CTimeLineModel {
public:
    // Shows `now`'s day, no marks, 00:00 selected, no type.
    explicit CTimeLineModel(DisplayTime now);

    // Shows t's day with the marks of its day map. firstRecorded: select the earliest
    // recorded minute of the highest channel row that has any (00:00 when none),
    // otherwise t's hour and minute. A day map that cannot be read whole gives no
    // marks. store may be null (no store: no marks).
    void LoadDayLine(bool firstRecorded, DisplayTime t, const IStoreCatalogue* store);

    // True when the mask changed (the line then needs a repaint).
    bool SetTypeMask(int typeMask);
    int TypeMask() const { return typeMask_; }

    // A mark byte taken as a signed value against the type mask; a negative mask
    // shows nothing.
    static bool Shows(int typeMask, std::uint8_t mark);
    bool HourShown(int hour) const { return Shows(typeMask_, hourMarks_[hour]); }
    bool MinuteShown(int minute) const {
        return Shows(typeMask_, minuteMarks_[selectedHour_ * 60 + minute]);
    }
    std::uint8_t HourMark(int hour) const { return hourMarks_[hour]; }
    std::uint8_t MinuteMark(int minuteOfDay) const { return minuteMarks_[minuteOfDay]; }

    int SelectedHour() const { return selectedHour_; }
    int SelectedMinute() const { return selectedMinute_; }
    DisplayTime Day() const { return day_; }

    // A click on an hour: selects it and its first minute with any mark, whatever the
    // type mask; the minute stays when the hour has none.
    void PickHour(int hour);
    void PickMinute(int minute);
    // Keyboard: the minute before or after (across hours, within the day); the hour
    // before or after as a click on it would.
    bool MoveMinute(int delta);
    bool MoveHour(int delta);

    // The shown day at the selected hour and minute, 0 seconds; empty when that is
    // not a valid time.
    std::optional<DisplayTime> SelectedTime() const;

private:
    DisplayTime day_;
    int typeMask_ = 0;
    int selectedHour_ = 0;
    int selectedMinute_ = 0;
    std::array<std::uint8_t, kMinutesPerDay> minuteMarks_{};
    std::array<std::uint8_t, 24> hourMarks_{};
};

}  // namespace tavi
