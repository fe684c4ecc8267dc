// The month calendar's rules: where the days of a month fall, which are marked, the
// layout from the parent's rectangle, clicks, month steps and keyboard moves.

#include <gtest/gtest.h>

#include "fake_store_catalogue.h"
#include "navigation/month_grid.h"
#include "navigation/recording_types.h"
#include "tests/recorder_time.h"

namespace tavi {
namespace {

using test::FakeStoreCatalogue;
using Change = CMonthGrid::Change;

using test::At;

// The dialog's rectangle for the calendar.
constexpr PixelRect kDialogRect = PixelRect::FromEdges(10, 10, 220, 180);

// Takes the same steps for every test: construct at t, lay out, then fill the month. With no store
// the grid has no recorded days of its own, which lets a test add marks and know where they came
// from.
CMonthGrid Grid(DisplayTime t, const IStoreCatalogue* store = nullptr) {
    CMonthGrid grid(t);
    grid.Layout(kDialogRect);
    grid.BuildMonth(t, store);
    return grid;
}

// Centre of a cell, in client pixels.
std::pair<int, int> Centre(const PixelRect& r) {
    // Integer halves are good enough for a click: the "previous" button from (5, 5) to (30, 22)
    // gives (17, 13), well inside it.
    return {(r.x + r.Right()) / 2, (r.y + r.Bottom()) / 2};
}

// firstCell is the weekday of the 1st, counted from Sunday as 0, and lastCell is firstCell + days
// - 1. August 2026 begins in cell 6 and ends in 6 + 31 - 1 = 36, the second cell of the sixth row.
TEST(MonthGrid, DaysFallFromTheFirstWeekdayOn) {
    struct Case {
        int year, month;
        int firstCell, lastCell;
    } cases[] = {
        {2026, 3, 0, 30},   // starts on a Sunday
        {2026, 2, 0, 27},   // a Sunday, 28 days: four rows exactly
        {2026, 8, 6, 36},   // starts on a Saturday with 31 days: six rows
        {2024, 2, 4, 32},   // leap February from a Thursday
        {2025, 11, 6, 35},  // Saturday, 30 days
        {1970, 1, 4, 34},   // the first month a display time has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        const CMonthGrid grid = Grid(At(c.year, c.month, 1));
        for (int i = 0; i < CMonthGrid::kCells; ++i) {
            // Cells before the 1st and after the last day hold day 0, the value that stands for
            // "no day" throughout these tests.
            const int expected = i >= c.firstCell && i <= c.lastCell ? i - c.firstCell + 1 : 0;
            EXPECT_EQ(grid.Cell(i).day, expected) << "cell " << i;
        }
    }
}

// The cell follows from the date alone: 14:00 on the 31st still selects cell 36.
TEST(MonthGrid, TheSelectedCellHoldsTheDateDay) {
    EXPECT_EQ(Grid(At(2026, 8, 31, 14, 0)).SelectedCell(), 36);
    EXPECT_EQ(Grid(At(2026, 3, 1)).SelectedCell(), 0);
}

TEST(MonthGrid, DaysWithAMapAreMarkedAndFebruaryHasNoThirtiethOrThirtyFirst) {
    FakeStoreCatalogue store;
    // Indexing alone creates the day's entry. No minute is marked in it, so having an entry is
    // enough for a day to count as recorded.
    for (int d : {3, 28, 30, 31}) store.days[FakeStoreCatalogue::Key(2026, 2, d)];
    // The day right after 28 February, which must not show up as a mark in February's grid either.
    store.days[FakeStoreCatalogue::Key(2026, 3, 1)];
    const CMonthGrid grid = Grid(At(2026, 2, 10), &store);
    int marked = 0;
    for (int i = 0; i < CMonthGrid::kCells; ++i) {
        if (!grid.Cell(i).hasData) continue;
        ++marked;
        EXPECT_TRUE(grid.Cell(i).day == 3 || grid.Cell(i).day == 28) << "day " << grid.Cell(i).day;
    }
    EXPECT_EQ(marked, 2);
}

TEST(MonthGrid, MarkDaysAddsTheDialogsFlags) {
    CMonthGrid grid = Grid(At(2026, 4, 1));
    // Index d - 1 stands for day d. The grid was built without a store, so each mark found below
    // comes from these flags.
    std::uint8_t flags[31] = {};
    flags[4] = 1;   // the 5th
    flags[30] = 1;  // April has no 31st
    grid.MarkDays(flags);
    for (int i = 0; i < CMonthGrid::kCells; ++i)
        EXPECT_EQ(grid.Cell(i).hasData, grid.Cell(i).day == 5) << "cell " << i;
}

// Columns are 30 pixels wide and rows 24 high, with the first row at y 48. Cell 41 is column 6 of
// row 5, so it starts at (6 * 30, 48 + 5 * 24) = (180, 168). Seven columns give the right edge of
// 210, the width of the dialog's rectangle.
TEST(MonthGrid, LayoutFromTheDialogsRectangle) {
    const CMonthGrid grid = Grid(At(2026, 3, 1));
    EXPECT_EQ(grid.HeaderRect(), PixelRect::FromEdges(2, 5, 210, 23));
    EXPECT_EQ(grid.PrevRect(), PixelRect::FromEdges(5, 5, 30, 22));
    EXPECT_EQ(grid.NextRect(), PixelRect::FromEdges(180, 5, 210, 22));
    EXPECT_EQ(grid.WeekdayRect(6), PixelRect::FromEdges(180, 24, 210, 48));
    EXPECT_EQ(grid.Cell(0).rect, PixelRect::FromEdges(0, 48, 30, 72));
    // The sixth row starts at y 168, below a client height of 178 only partly seen.
    EXPECT_EQ(grid.Cell(41).rect, PixelRect::FromEdges(180, 168, 210, 192));
    EXPECT_EQ(grid.WeekdayFrame(), PixelRect::FromEdges(2, 21, 210, 43));
}

TEST(MonthGrid, ClickingADayPicksItsMidnight) {
    // Starting at 09:30 shows that a pick drops the time of day: the new date is midnight, not
    // 09:30 on the 31st.
    CMonthGrid grid = Grid(At(2026, 8, 12, 9, 30));
    // Day 31 sits in the sixth row; its visible top still takes the click.
    const PixelRect cell = grid.Cell(36).rect;
    EXPECT_EQ(grid.Click(cell.x + 5, cell.y + 3, nullptr), Change::DayPicked);
    EXPECT_EQ(grid.Date(), At(2026, 8, 31));
    EXPECT_EQ(grid.SelectedCell(), 36);
}

// The date is compared whole, so a click on the selected day must also leave its 09:30 alone
// instead of resetting it to midnight. Cell 0 is empty in August 2026, whose 1st lies in cell 6,
// and the header's centre at x 106 falls between the two month buttons.
TEST(MonthGrid, ClicksThatPickNothing) {
    CMonthGrid grid = Grid(At(2026, 8, 12, 9, 30));
    const DisplayTime before = grid.Date();
    for (const auto& [x, y] : {Centre(grid.Cell(grid.SelectedCell()).rect),  // the selected day
                               Centre(grid.Cell(0).rect),                    // a cell without a day
                               Centre(grid.HeaderRect()),                    // the month's name
                               std::pair{215, 100}}) {                       // right of the grid
        EXPECT_EQ(grid.Click(x, y, nullptr), Change::None) << x << "," << y;
        EXPECT_EQ(grid.Date(), before);
    }
}

// A step lands on midnight of the same day number, or of the month's last day if that is smaller:
// 31 January forward becomes min(31, 28) = 28 February. The year turns with December and January.
TEST(MonthGrid, MonthButtonsKeepTheDayWhereTheMonthHasIt) {
    struct Case {
        DisplayTime from;
        bool forward;
        DisplayTime to;
    } cases[] = {
        {At(2026, 3, 14, 10, 5), false, At(2026, 2, 14)},
        {At(2026, 1, 20), false, At(2025, 12, 20)},
        {At(2026, 12, 5), true, At(2027, 1, 5)},
        {At(2026, 1, 31), true, At(2026, 2, 28)},  // February has no 31st: its last day
        {At(2024, 3, 30), false, At(2024, 2, 29)},
        {At(2026, 5, 31), true, At(2026, 6, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatDisplayTime(c.from));
        CMonthGrid grid = Grid(c.from);
        const auto [x, y] = Centre(c.forward ? grid.NextRect() : grid.PrevRect());
        EXPECT_EQ(grid.Click(x, y, nullptr), Change::MonthChanged);
        EXPECT_EQ(grid.Date(), c.to);
        // The cells must be rebuilt together with the date, otherwise the selected index would
        // still point into the old month's layout.
        EXPECT_EQ(grid.Cell(grid.SelectedCell()).day, ToCalendar(c.to)->day);
    }
}

// The refused step has to leave month and year as they were, not just report None.
TEST(MonthGrid, NoMonthBeforeTheFirstDisplayTime) {
    CMonthGrid grid = Grid(At(1970, 1, 15));
    EXPECT_EQ(grid.StepMonth(-1, nullptr), Change::None);
    EXPECT_EQ(grid.Month(), 1);
    EXPECT_EQ(grid.Year(), 1970);
}

// Day moves count through the calendar, with no clamping as in month steps: 3 March minus 7 is day
// -4, and February's 28 days make it the 24th. Leaving the month is reported as MonthChanged
// instead of DayPicked, so a caller gets one answer per move.
TEST(MonthGrid, ArrowKeysMoveTheDayAndCrossIntoTheNeighbouringMonth) {
    struct Case {
        DisplayTime from;
        int delta;
        Change change;
        DisplayTime to;
    } cases[] = {
        {At(2026, 3, 14), +1, Change::DayPicked, At(2026, 3, 15)},
        {At(2026, 3, 14), -7, Change::DayPicked, At(2026, 3, 7)},
        {At(2026, 3, 31), +1, Change::MonthChanged, At(2026, 4, 1)},
        {At(2026, 3, 3), -7, Change::MonthChanged, At(2026, 2, 24)},
        {At(2026, 12, 28), +7, Change::MonthChanged, At(2027, 1, 4)},
        {At(2026, 1, 1), -1, Change::MonthChanged, At(2025, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << FormatDisplayTime(c.from) << " by " << c.delta);
        CMonthGrid grid = Grid(c.from);
        EXPECT_EQ(grid.MoveDay(c.delta, nullptr), c.change);
        EXPECT_EQ(grid.Date(), c.to);
    }
}

TEST(MonthGrid, OnlyTheButtonUnderThePointerIsHovered) {
    const CMonthGrid grid = Grid(At(2026, 3, 1));
    const auto [px, py] = Centre(grid.PrevRect());
    const auto [nx, ny] = Centre(grid.NextRect());
    EXPECT_EQ(grid.HoverAt(px, py), CMonthGrid::Hover::Prev);
    EXPECT_EQ(grid.HoverAt(nx, ny), CMonthGrid::Hover::Next);
    // This point lies over a day cell, which has no hover state of its own here.
    EXPECT_EQ(grid.HoverAt(100, 100), CMonthGrid::Hover::None);
}

// The list's order 0x01, 0x20, 0x04 is also the order of precedence for a mask with several bits:
// 0x24 gives entry 1, since 0x20 is tried before 0x04. A mask with none of the three, such as
// 0x08, falls back to entry 0.
TEST(RecordingTypes, ListEntriesAndMasks) {
    struct Case {
        int mask;
        int index;
    } cases[] = {{0x25, 0}, {0x01, 0}, {0x24, 1}, {0x20, 1}, {0x04, 2}, {0x00, 0}, {0x08, 0}};
    for (const Case& c : cases) EXPECT_EQ(RecordingTypeIndexFor(c.mask), c.index) << c.mask;
    EXPECT_EQ(RecordingTypeMaskAt(0), 0x01);
    EXPECT_EQ(RecordingTypeMaskAt(1), 0x20);
    EXPECT_EQ(RecordingTypeMaskAt(2), 0x04);
    // An index outside 0 to 2 yields a result that tests false, so it can be told from a mask.
    EXPECT_FALSE(RecordingTypeMaskAt(-1));
    EXPECT_FALSE(RecordingTypeMaskAt(3));
    // Names follow the list's order, not the size of the bits. 0x48 holds only bits without an
    // entry, hence the empty text.
    EXPECT_EQ(DescribeRecordingTypes(0x25), "Always, Emergency, Shock Event");
    EXPECT_EQ(DescribeRecordingTypes(0x48), "");
}

}  // namespace
}  // namespace tavi
