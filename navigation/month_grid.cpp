/*
 * Keeps one month as 42 cells and turns clicks, button steps and key moves into a new date.
 * BuildMonth puts the day numbers into the cells, while Layout sets only rectangles, so a month
 * change keeps the geometry. Moves inside the shown month go through PickCell, which leaves the
 * cells as they are; moves to another month go through ShowDay, which rebuilds them and asks the
 * store again for its marked days. The returned Change tells the caller which of the two happened.
 */
#include "navigation/month_grid.h"

#include <algorithm>

#include "store/store_catalogue.h"

namespace tavi {

CMonthGrid::CMonthGrid(DisplayTime now) : date_(now) {
    if (const auto c = ToCalendar(now)) {
        year_ = c->year;
        month_ = c->month;
        day_ = c->day;
    }
}

void CMonthGrid::Layout(const PixelRect& r) {
    const int w = r.Right() - 5;
    // Whole-pixel columns leave the remainder unused at the right: for w = 195, cw is 27 and the
    // seventh column ends at 189.
    const int cw = w / kColumns;
    headerRect_ = PixelRect::FromEdges(2, 5, r.Right() - 10, 23);
    prevRect_ = PixelRect::FromEdges(5, 5, cw, 22);
    nextRect_ = PixelRect::FromEdges(w - cw - 5, 5, w - 5, 22);
    for (int k = 0; k < kColumns; ++k)
        weekdayRects_[k] = PixelRect::FromEdges(k * cw, 24, (k + 1) * cw, 48);
    for (int i = 0; i < kCells; ++i) {
        const int row = i / kColumns, k = i % kColumns;
        cells_[i].rect = PixelRect::FromEdges(k * cw, 48 + 24 * row, (k + 1) * cw, 72 + 24 * row);
    }
}

PixelRect CMonthGrid::WeekdayFrame() const {
    return PixelRect::FromEdges(headerRect_.x, headerRect_.Bottom() - 2, headerRect_.Right(),
                                headerRect_.Bottom() + 20);
}

int CMonthGrid::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index below; callers get 0 days for a month outside 1 to 12.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

int CMonthGrid::WeekdayOf(int year, int month, int day) {
    // Sakamoto's rule for the Gregorian calendar.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day affects only the dates after
    // it. For 1 January 1970: 1969 + 492 - 19 + 4 + 0 + 1 = 2447, and 2447 % 7 = 4, a Thursday.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

bool CMonthGrid::BuildMonth(DisplayTime t, const IStoreCatalogue* store) {
    const std::optional<CalendarTime> c = ToCalendar(t);
    if (!c) return false;
    date_ = t;
    year_ = c->year;
    month_ = c->month;
    day_ = c->day;

    // Starts all zero, so without a store no day gets marked.
    std::uint8_t flags[31] = {};
    if (store) store->GetMonthDays(t, flags);
    // The zone was fixed at start, so the month always has its calendar length; day
    // maps named 30 or 31 February have no cell.
    const int first = WeekdayOf(year_, month_, 1);
    const int n = DaysInMonth(year_, month_);
    // Clears all 42 cells first, since the new month may start in another column and be shorter
    // than the old one.
    for (int i = 0; i < kCells; ++i) {
        cells_[i].day = 0;
        cells_[i].hasData = false;
    }
    for (int d = 1; d <= n; ++d) {
        // first is 0 to 6 and d at most 31, so the highest index is 36 and stays inside the grid.
        DayCell& cell = cells_[first + d - 1];
        cell.day = d;
        cell.hasData = flags[d - 1] != 0;
        if (d == day_) selectedCell_ = first + d - 1;
    }
    return true;
}

void CMonthGrid::MarkDays(const std::uint8_t (&flags)[31]) {
    for (DayCell& cell : cells_)
        if (cell.day > 0 && flags[cell.day - 1] != 0) cell.hasData = true;
}

CMonthGrid::Change CMonthGrid::PickCell(int i) {
    const std::optional<DisplayTime> t = FromCalendar({year_, month_, cells_[i].day, 0, 0, 0});
    // Both conversions must succeed before any member changes, so a refused pick leaves the old
    // selection whole.
    if (!t || !ToCalendar(*t)) return Change::None;
    date_ = *t;
    day_ = cells_[i].day;
    selectedCell_ = i;
    return Change::DayPicked;
}

CMonthGrid::Change CMonthGrid::Click(int x, int y, const IStoreCatalogue* store) {
    for (int i = 0; i < kCells; ++i) {
        // The selected cell is passed over here, so clicking it again gives None; DayCellAt still
        // finds it.
        if (cells_[i].rect.Contains(x, y) && cells_[i].day != 0 && i != selectedCell_)
            return PickCell(i);
    }
    if (prevRect_.Contains(x, y)) return StepMonth(-1, store);
    if (nextRect_.Contains(x, y)) return StepMonth(+1, store);
    return Change::None;
}

int CMonthGrid::DayCellAt(int x, int y) const {
    for (int i = 0; i < kCells; ++i)
        if (cells_[i].day != 0 && cells_[i].rect.Contains(x, y)) return i;
    return -1;
}

CMonthGrid::Change CMonthGrid::ShowDay(int year, int month, int day, const IStoreCatalogue* store) {
    const std::optional<DisplayTime> t = FromCalendar({year, month, day, 0, 0, 0});
    // Before 1970 or past 2106 a day has no display time of its own.
    if (!t || !ToCalendar(*t)) return Change::None;
    // The result can be ignored because ToCalendar has just accepted the same time.
    BuildMonth(*t, store);
    return Change::MonthChanged;
}

CMonthGrid::Change CMonthGrid::StepMonth(int delta, const IStoreCatalogue* store) {
    int year = year_, month = month_ + delta;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    // From 31 January, +1 in a common year gives min(31, 28) = 28 February. BuildMonth then stores
    // 28 as the day, so a further step shows 28 March, not 31.
    return ShowDay(year, month, std::min(day_, DaysInMonth(year, month)), store);
}

CMonthGrid::Change CMonthGrid::MoveDay(int delta, const IStoreCatalogue* store) {
    const int target = day_ + delta;
    const int n = DaysInMonth(year_, month_);
    if (target >= 1 && target <= n) {
        const int first = WeekdayOf(year_, month_, 1);
        return PickCell(first + target - 1);
    }
    // Crosses one month boundary at most, so delta has to stay within a month's length.
    int year = year_, month = month_, day = target;
    if (target < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        // target is zero or negative here: 3 March minus 7 gives -4, and 28 + -4 = 24 February in
        // a common year.
        day = DaysInMonth(year, month) + target;
    } else {
        if (++month > 12) {
            month = 1;
            ++year;
        }
        // 28 January plus 7 gives 35, and 35 - 31 = 4 February.
        day = target - n;
    }
    return ShowDay(year, month, day, store);
}

CMonthGrid::Hover CMonthGrid::HoverAt(int x, int y) const {
    if (prevRect_.Contains(x, y)) return Hover::Prev;
    if (nextRect_.Contains(x, y)) return Hover::Next;
    return Hover::None;
}

}  // namespace tavi
