#pragma once
// The month calendar's layout and rules: the 6 x 7 day grid of the shown month, Sunday
// first, which days have a day map, the selected day, month stepping and day picking.

#include <array>
#include <cstdint>
#include <optional>

#include "base/rect.h"
#include "store/display_time.h"

namespace tavi {

class IStoreCatalogue;

struct DayCell {
    bool hasData = false;
    int day = 0;  // 0: no day in this cell
    PixelRect rect;
};

class CMonthGrid {
public:
    static constexpr int kCells = 42;
    static constexpr int kColumns = 7;

    enum class Change { None, DayPicked, MonthChanged };
    enum class Hover { None, Prev, Next };

    // Shows now's month with no layout yet; cell 1 selected.
    explicit CMonthGrid(DisplayTime now);

    // Lays the control out from the rectangle its parent gives (client pixels).
    void Layout(const PixelRect& parentRect);

    // Makes t the date and lays out its month; the days with a day map come from the
    // store (none when store is null or has no marker file). False, and nothing
    // changed, when t has no calendar date.
    bool BuildMonth(DisplayTime t, const IStoreCatalogue* store);
    // Marks the days whose flag (day d at d - 1) is set; never clears a mark.
    void MarkDays(const std::uint8_t (&flags)[31]);

    DisplayTime Date() const { return date_; }
    int Year() const { return year_; }
    int Month() const { return month_; }
    int SelectedCell() const { return selectedCell_; }
    const DayCell& Cell(int i) const { return cells_[i]; }
    const PixelRect& HeaderRect() const { return headerRect_; }
    const PixelRect& PrevRect() const { return prevRect_; }
    const PixelRect& NextRect() const { return nextRect_; }
    const PixelRect& WeekdayRect(int k) const { return weekdayRects_[k]; }
    // The framed band of the weekday names, under the header.
    PixelRect WeekdayFrame() const;

    // A click at a client point: a day cell that has a day and is not the selected one
    // picks that day (00:00); "<<" and ">>" step the month.
    Change Click(int x, int y, const IStoreCatalogue* store);
    // The cell under a client point that holds a day, selected or not; -1 for none.
    int DayCellAt(int x, int y) const;
    // One month back (-1) or forward (+1), keeping the day of the month where the
    // month has it and its last day otherwise. None at the ends of the range of
    // display times.
    Change StepMonth(int delta, const IStoreCatalogue* store);
    // Keyboard: the selected day moves by delta days, into the neighbouring month when
    // it leaves this one.
    Change MoveDay(int delta, const IStoreCatalogue* store);
    // Which month button is under the point.
    Hover HoverAt(int x, int y) const;

    static int DaysInMonth(int year, int month);
    // 0 = Sunday.
    static int WeekdayOf(int year, int month, int day);

private:
    Change PickCell(int i);
    Change ShowDay(int year, int month, int day, const IStoreCatalogue* store);

    DisplayTime date_;
    int year_ = 1970;
    int month_ = 1;
    int day_ = 1;
    int selectedCell_ = 1;
    std::array<DayCell, kCells> cells_{};
    std::array<PixelRect, kColumns> weekdayRects_{};
    PixelRect headerRect_, prevRect_, nextRect_;
};

}  // namespace tavi
