/*
 * Checks the map of one day that DayMapWriter builds in memory and writes out as a file. A cell is
 * addressed by channel and minute; it has a mask byte in the first part and a twelve-byte slot in
 * the second. The tests fill cells, then compare them with the getters, with the map's own bytes
 * or with a file image computed by hand from the layout. Cells outside the range must throw and
 * leave the map untouched.
 */
#include "tools/storewriter/day_map_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"

namespace tavi {
namespace {

TEST(DayMapWriter, MasksAndSlotsLandAtTheirOffsets) {
    struct Cell {
        int channel, minute;
        std::uint8_t mask;
        std::uint32_t file, offset, unused;
    };
    // The corners of both parts, and a cell in the middle.
    const Cell cells[] = {
        {0, 0, 0x01, 1, 160, 0},
        {8, 1439, 0x25, 0xFFFFFFFF, 160 + 44 * 99, 7},
        {3, 600, 0x24, 100000000, 204, 0},
    };
    DayMapWriter map;
    EXPECT_TRUE(map.IsEmpty());
    for (const Cell& c : cells) {
        map.SetTypeMask(c.channel, c.minute, c.mask);
        map.SetSlot(c.channel, c.minute, c.file, c.offset, c.unused);
    }
    EXPECT_FALSE(map.IsEmpty());

    test::TempFolder dir;
    map.Write(dir / "20260301");
    const auto bytes = test::ReadFileBytes(dir / "20260301");

    // The expected file, built from the layout: mask at channel * 1440 + minute, slot
    // at 12,960 + that * 12, little-endian words.
    std::vector<std::uint8_t> expected(168480, 0);
    // Stores the low byte first: 100000000 is 0x05F5E100 and lands as 00 E1 F5 05.
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int b = 0; b < 4; ++b) expected[at + b] = std::uint8_t(v >> (8 * b));
    };
    for (const Cell& c : cells) {
        // For channel 8, minute 1439 this gives 8 * 1440 + 1439 = 12959, the last mask byte. Its
        // slot starts at 12960 + 12959 * 12 = 168468, so its third word ends exactly at the file's
        // end, 168480.
        const std::size_t m = std::size_t(c.channel) * 1440 + c.minute;
        expected[m] = c.mask;
        put(12960 + m * 12, c.file);
        put(12960 + m * 12 + 4, c.offset);
        put(12960 + m * 12 + 8, c.unused);
        EXPECT_EQ(map.TypeMask(c.channel, c.minute), c.mask);
        EXPECT_EQ(map.Slot(c.channel, c.minute).fileNumber, c.file);
        EXPECT_EQ(map.Slot(c.channel, c.minute).indexOffset, c.offset);
    }
    EXPECT_EQ(bytes, expected);
}

TEST(DayMapWriter, AddTypeMaskCombinesBits) {
    DayMapWriter map;
    map.AddTypeMask(2, 61, EventFlags::Always);
    map.AddTypeMask(2, 61, EventFlags::ShockEvent);
    map.AddTypeMask(2, 61, EventFlags::Always);
    // Adding the same flag twice must not change the result, and the neighbouring minute and
    // channel must stay clear.
    EXPECT_EQ(map.TypeMask(2, 61), 0x05);
    EXPECT_EQ(map.TypeMask(2, 60), 0);
    EXPECT_EQ(map.TypeMask(1, 61), 0);
}

TEST(DayMapWriter, WritesShortAndLongMaps) {
    DayMapWriter map;
    map.SetTypeMask(8, 1439, 0x20);
    map.SetSlot(8, 1439, 5, 160);
    test::TempFolder dir;
    for (std::size_t length :
         {std::size_t(0), kDayMaskBytes, kDayMapSize - 1, kDayMapSize + 1, kDayMapSize + 5000}) {
        SCOPED_TRACE(length);
        const std::string path = dir / ("map" + std::to_string(length));
        map.Write(path, length);
        const auto bytes = test::ReadFileBytes(path);
        // The iterator arithmetic below would run past the end if the file were shorter than asked
        // for.
        ASSERT_EQ(bytes.size(), length);
        // A short file is a cut-off map, a long one the whole map followed by zeros. With length 0
        // both ranges are empty and the size check alone counts.
        const std::size_t common = std::min(length, kDayMapSize);
        EXPECT_TRUE(
            std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(common), map.Bytes().begin()));
        EXPECT_TRUE(std::all_of(bytes.begin() + std::ptrdiff_t(common), bytes.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
}

TEST(DayMapWriter, RefusesCellsOutsideTheMap) {
    DayMapWriter map;
    // Each pair is one step outside. Without a range check 0/1440 would silently land on channel
    // 1, minute 0, and 9/0 on the first slot byte, 12960.
    const std::pair<int, int> outside[] = {{-1, 0}, {9, 0}, {0, -1}, {0, 1440}};
    for (const auto& [channel, minute] : outside) {
        SCOPED_TRACE(testing::Message() << channel << "/" << minute);
        EXPECT_THROW(map.SetTypeMask(channel, minute, 1), std::out_of_range);
        EXPECT_THROW(map.SetSlot(channel, minute, 1, 160), std::out_of_range);
        EXPECT_THROW(map.TypeMask(channel, minute), std::out_of_range);
    }
    EXPECT_TRUE(map.IsEmpty());
}

TEST(DayMapWriter, ReportsAFolderItCannotWriteInto) {
    test::TempFolder dir;
    EXPECT_THROW(DayMapWriter().Write(dir / "missing/20260301"), std::runtime_error);
}

}  // namespace
}  // namespace tavi
