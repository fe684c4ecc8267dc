// The time line's rules: cell geometry and hits, which marks show for a type mask,
// what LoadDayLine selects, the hour click and the selected time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/store_reader_catalogue.h"
#include "fake_store_catalogue.h"
#include "navigation/time_line_geometry.h"
#include "navigation/time_line_model.h"
#include "tests/recorder_time.h"

namespace tavi {
namespace {

using test::FakeStoreCatalogue;

using test::At;

// Ten pixels are left free on both sides, and the rest is divided in whole numbers: 554 / 24 = 23
// and 554 / 60 = 9. A tick stands at 10 + n * width. The painted cell starts one pixel to its
// right, while the hit area takes in the tick's own column, so hour 23 is hit from 10 + 23 * 23 =
// 539.
TEST(TimeLineGeometry, ClientWidth574GivesHourCells23AndMinuteCells9) {
    const CTimeLineGeometry g(574);
    EXPECT_EQ(g.HourWidth(), 23);
    EXPECT_EQ(g.MinuteWidth(), 9);
    EXPECT_EQ(g.HourCell(0), PixelRect::FromEdges(11, 14, 33, 26));
    EXPECT_EQ(g.HourHit(23), PixelRect::FromEdges(539, 14, 562, 26));
    EXPECT_EQ(g.MinuteCell(59), PixelRect::FromEdges(542, 49, 550, 61));
}

TEST(TimeLineGeometry, PointsHitTheCellOnTheRightOfATick) {
    const CTimeLineGeometry g(574);
    struct Case {
        int x, y;
        std::optional<int> hour, minute;
    } cases[] = {
        {10, 20, 0, {}},               // the first tick
        {9, 20, {}, {}},               // left of the line
        {10 + 5 * 23, 14, 5, {}},      // tick of hour 5, top row of the cell
        {10 + 5 * 23 - 1, 25, 4, {}},  // last column of hour 4, bottom row
        {10 + 5 * 23, 26, {}, {}},     // below the hour cells
        {10 + 5 * 23, 13, {}, {}},     // above them
        {562, 20, {}, {}},             // the closing tick belongs to no hour
        {561, 20, 23, {}},
        {10 + 7 * 9, 49, {}, 7},  // tick of minute 7
        {10 + 7 * 9 - 1, 60, {}, 6},
        {550, 55, {}, {}},  // the closing minute tick
        {100, 40, {}, {}},  // between the rows
    };
    // Both lookups are asked about every point, so a hit in one row also proves that the other row
    // stays empty there.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.x << "," << c.y);
        EXPECT_EQ(g.HourAt(c.x, c.y), c.hour);
        EXPECT_EQ(g.MinuteAt(c.x, c.y), c.minute);
    }
}

// The point used here hits hour 0 on a line of normal width. With cells of width 0, a lookup that
// divided by the width would divide by zero, so the answer has to be empty instead.
TEST(TimeLineGeometry, TooNarrowALineHasNoCellsToHit) {
    const CTimeLineGeometry g(30);  // (30 - 20) / 24 = 0
    EXPECT_EQ(g.HourWidth(), 0);
    EXPECT_FALSE(g.HourAt(10, 20));
}

// The expected values fit a mark byte widened as a signed number, ANDed with the mask and shown
// only when the result is above zero. 0x80 widens to -128, whose higher bits are all set, so mask
// 0x100 gives 0x100 and shows. Mask -1 with 0xFF gives -1, which is not above zero, so nothing
// shows.
TEST(TimeLineModel, MarkBytesAreSignedAgainstTheTypeMask) {
    struct Case {
        int typeMask;
        std::uint8_t mark;
        bool shown;
    } cases[] = {
        {0x01, 0x01, true},
        {0x20, 0x01, false},
        {0x20, 0x21, true},
        {0x25, 0x04, true},
        {0x25, 0x20, true},
        {0x25, 0x08, false},
        // The top bit stands for every higher bit.
        {0x100, 0x80, true},
        {0x400, 0x81, true},
        {0x100, 0x40, false},
        {-1, 0xFF, false},
        {-0x80, 0x80, false},
        {0, 0xFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.typeMask << " mark " << int(c.mark));
        EXPECT_EQ(CTimeLineModel::Shows(c.typeMask, c.mark), c.shown);
    }
}

class TimeLineDay : public testing::Test {
protected:
    FakeStoreCatalogue store;
    // Returns a reference, so that marks set through it land in the store the model reads. A test
    // that wants a day without a map must not name that day here.
    FakeStoreCatalogue::DayMap& Day(int d) {
        return store.days[FakeStoreCatalogue::Key(2026, 3, d)];
    }
    // Starts on a day other than the ones loaded, so a selected time in March proves that
    // LoadDayLine also changed the day.
    CTimeLineModel line{At(2026, 1, 1)};
};

// The row outranks the time: row 0 has the earlier 06:00, but row 1 also has recordings and wins
// with 07:30, the earlier of its two marks.
TEST_F(TimeLineDay, FirstRecordedIsTheEarliestMinuteOfTheHighestRowThatHasAny) {
    Day(4).Mark(0, 6, 0, 0x01);
    Day(4).Mark(1, 7, 30, 0x01);
    Day(4).Mark(1, 9, 0, 0x01);
    line.LoadDayLine(true, At(2026, 3, 4, 15, 45), &store);
    EXPECT_EQ(line.SelectedHour(), 7);
    EXPECT_EQ(line.SelectedMinute(), 30);

    // With false the passed time is taken as it is, although nothing is recorded at 15:45.
    line.LoadDayLine(false, At(2026, 3, 4, 15, 45), &store);
    EXPECT_EQ(line.SelectedHour(), 15);
    EXPECT_EQ(line.SelectedMinute(), 45);
}

// The selection goes by the file slot and the marks go by the type byte. Row 3 therefore decides
// the selection with file 12, while minute 8 * 60 + 15 = 495 of the day keeps mark 0 and hour 8
// stays unlit.
TEST_F(TimeLineDay, ASlotWithoutATypeCountsForTheSelectionButIsNoMark) {
    Day(4).Mark(0, 10, 0, 0x01);
    Day(4).Mark(3, 8, 15, 0x00, 12);  // a file named, no type
    line.SetTypeMask(0x25);
    line.LoadDayLine(true, At(2026, 3, 4), &store);
    EXPECT_EQ(line.SelectedHour(), 8);
    EXPECT_EQ(line.SelectedMinute(), 15);
    EXPECT_EQ(line.MinuteMark(8 * 60 + 15), 0);
    EXPECT_FALSE(line.HourShown(8));
    EXPECT_TRUE(line.HourShown(10));
}

// The reverse case: the last argument, 0, names no file, yet the type byte alone lights the hour.
TEST_F(TimeLineDay, ATypeWithoutAFileIsStillAMark) {
    Day(4).Mark(2, 11, 5, 0x20, 0);
    line.SetTypeMask(0x20);
    line.LoadDayLine(true, At(2026, 3, 4), &store);
    EXPECT_TRUE(line.HourShown(11));
}

TEST_F(TimeLineDay, AllThreeTypesShowUnderTheOpeningMask) {
    Day(4).Mark(0, 9, 1, 0x01);
    Day(4).Mark(1, 9, 2, 0x20);
    Day(4).Mark(2, 9, 3, 0x04);
    Day(4).Mark(3, 9, 4, 0x08);  // video loss alone is no recording type
    line.SetTypeMask(0x25);
    line.LoadDayLine(true, At(2026, 3, 4), &store);
    // MinuteShown takes a minute within the selected hour, so the checks below mean nothing unless
    // hour 9 is selected.
    ASSERT_EQ(line.SelectedHour(), 9);
    EXPECT_TRUE(line.MinuteShown(1));
    EXPECT_TRUE(line.MinuteShown(2));
    EXPECT_TRUE(line.MinuteShown(3));
    EXPECT_FALSE(line.MinuteShown(4));
    // The hour's mark joins the types of all four rows without regard to the mask: 0x01 + 0x20 +
    // 0x04 + 0x08 = 0x2D.
    EXPECT_EQ(line.HourMark(9), 0x2D);
}

TEST_F(TimeLineDay, AnHourClickTakesItsFirstRecordedMinuteOfAnyType) {
    Day(4).Mark(0, 14, 32, 0x01);
    Day(4).Mark(0, 14, 40, 0x01);
    line.SetTypeMask(0x20);  // "Emergency" on a day recorded only as "Always"
    // Loading at 02:17 keeps the selection away from 14:32, so the minute 32 seen later can only
    // come from the click.
    line.LoadDayLine(false, At(2026, 3, 4, 2, 17), &store);
    EXPECT_FALSE(line.HourShown(14));
    line.PickHour(14);
    EXPECT_EQ(line.SelectedHour(), 14);
    EXPECT_EQ(line.SelectedMinute(), 32);
    // An hour without recordings keeps the minute.
    line.PickHour(3);
    EXPECT_EQ(line.SelectedHour(), 3);
    EXPECT_EQ(line.SelectedMinute(), 32);
}

// With no map the passed 13:10 is dropped too: asking for the first recorded minute falls back to
// 00:00, not to the given time.
TEST_F(TimeLineDay, ADayWithoutAMapShowsNothingAndStartsAtMidnight) {
    Day(5).Mark(0, 9, 0, 0x01);
    line.SetTypeMask(0x25);
    line.LoadDayLine(true, At(2026, 3, 4, 13, 10), &store);
    for (int h = 0; h < 24; ++h) EXPECT_FALSE(line.HourShown(h));
    EXPECT_EQ(line.SelectedHour(), 0);
    EXPECT_EQ(line.SelectedMinute(), 0);
    EXPECT_EQ(line.SelectedTime(), At(2026, 3, 4, 0, 0));
}

// No day map is set up, so moving the selection depends on the clock alone and not on recordings.
TEST_F(TimeLineDay, KeysMoveTheMinuteAcrossHoursWithinTheDay) {
    line.LoadDayLine(false, At(2026, 3, 4, 9, 59), &store);
    EXPECT_TRUE(line.MoveMinute(+1));
    EXPECT_EQ(line.SelectedTime(), At(2026, 3, 4, 10, 0));
    line.LoadDayLine(false, At(2026, 3, 4, 23, 59), &store);
    EXPECT_FALSE(line.MoveMinute(+1));
    line.LoadDayLine(false, At(2026, 3, 4, 0, 0), &store);
    EXPECT_FALSE(line.MoveMinute(-1));
    EXPECT_FALSE(line.MoveHour(-1));
    // This move ends at hour 1, which also shows that the refused moves before it left the hour at
    // 0.
    EXPECT_TRUE(line.MoveHour(+1));
    EXPECT_EQ(line.SelectedHour(), 1);
}

// The constructor keeps only the date of 17:33, and picking an hour or minute works before any day
// is loaded.
TEST(TimeLineModel, SelectedTimeIsTheShownDayAtTheSelectedMinute) {
    CTimeLineModel line(At(2026, 3, 4, 17, 33));
    EXPECT_EQ(line.SelectedTime(), At(2026, 3, 4, 0, 0));
    line.PickHour(23);
    line.PickMinute(59);
    EXPECT_EQ(line.SelectedTime(), At(2026, 3, 4, 23, 59));
    // A day with no calendar form gives no time at all.
    CTimeLineModel dayless(-5);
    EXPECT_FALSE(dayless.SelectedTime());
}

// Day maps on disk, read by the store reader: whatever is wrong with the file, the
// line shows nothing and keeps working.
class TimeLineDayMapFile : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs side by side out of each other's folders;
        // clearing the folder first removes what an aborted run left behind.
        root = std::filesystem::temp_directory_path() /
               ("tavi-timeline-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "rdb");
        // The stream is a temporary, so the marker file is closed and on disk before SetRoot looks
        // at the folder.
        std::ofstream(root / "bktmgr.udf").put('\0');
        ASSERT_TRUE(reader.SetRoot(root.string()));
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // A whole day map with minute 09:30 of channel 0 recorded, cut to `length` bytes.
    void WriteDay(std::size_t length) {
        std::vector<char> bytes(kDayMapSize, 0);
        // Channel 0 comes first in both tables, so minute 9 * 60 + 30 = 570 is the index of its
        // type byte and also of its file slot, which is counted from the end of the type bytes.
        const std::size_t cell = 9 * 60 + 30;
        bytes[cell] = 0x01;
        bytes[kDayMaskBytes + cell * kDaySlotSize] = 3;
        // Cuts the map short or pads it with zeros. Opening the file for writing empties it first,
        // so a short map keeps no tail from a longer one.
        bytes.resize(length);
        std::ofstream(root / "rdb" / "20260304", std::ios::binary)
            .write(bytes.data(), bytes.size());
    }

    std::filesystem::path root;
    // Must stay declared before the reader, which is built on it and has to be destroyed first.
    CBasketManager store;
    CStoreReaderCatalogue reader{store};
    CTimeLineModel line{At(2026, 1, 1)};
};

TEST_F(TimeLineDayMapFile, OnlyAWholeMapGivesMarks) {
    struct Case {
        const char* name;
        std::size_t length;
        bool marked;
    } cases[] = {
        {"whole", kDayMapSize, true},
        {"longer than a map", kDayMapSize + 100, true},
        {"short by one byte", kDayMapSize - 1, false},
        {"masks only", kDayMaskBytes, false},
        {"empty", 0, false},
    };
    // One model serves all the cases, so a refused map must also clear the marks left by the whole
    // map loaded before it. The passed 18:00 differs from both expected results, 09:30 and 00:00.
    line.SetTypeMask(0x25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDay(c.length);
        line.LoadDayLine(true, At(2026, 3, 4, 18, 0), &reader);
        EXPECT_EQ(line.HourShown(9), c.marked);
        EXPECT_EQ(line.SelectedHour(), c.marked ? 9 : 0);
        EXPECT_EQ(line.SelectedMinute(), c.marked ? 30 : 0);
    }
}

TEST_F(TimeLineDayMapFile, AFolderWithoutItsMarkerFileShowsNothing) {
    WriteDay(kDayMapSize);
    // Removed only after SetRoot has accepted the folder, so the marker has to count when a day is
    // loaded and not just when the root is set.
    std::filesystem::remove(root / "bktmgr.udf");
    line.SetTypeMask(0x25);
    line.LoadDayLine(true, At(2026, 3, 4), &reader);
    EXPECT_FALSE(line.HourShown(9));
    EXPECT_EQ(line.SelectedTime(), At(2026, 3, 4));
}

// The path exists but cannot be read as a file, so checking for existence alone would not be
// enough.
TEST_F(TimeLineDayMapFile, AFolderInPlaceOfTheMapShowsNothing) {
    std::filesystem::create_directories(root / "rdb" / "20260304");
    line.SetTypeMask(0x25);
    line.LoadDayLine(true, At(2026, 3, 4), &reader);
    EXPECT_FALSE(line.HourShown(9));
    EXPECT_EQ(line.SelectedTime(), At(2026, 3, 4));
}

}  // namespace
}  // namespace tavi
