/*
 * Writes small stores to disk and checks what the catalogue reader finds in them: which days
 * exist, where recording starts, which file pair comes next or before, and whether a data file can
 * be played. Day maps hold a type mask and a file slot per channel and minute, and the tests set
 * the two separately to see which one a query needs. The reader is given its root before a test
 * writes anything, so answers have to come from what is on disk when it is asked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "store/basket_manager.h"
#include "tests/store/small_store.h"

namespace tavi::test {
namespace {

constexpr std::uint8_t kAlways = EventFlags::Always;

DisplayTime At(int y, int mo, int d, int h = 0, int mi = 0) {
    return SmallStore::Display({y, mo, d, h, mi, 0});
}

// Every test starts with its own store and a reader already pointed at it; a test that needs a
// reader without a root makes another.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(reader.SetRoot(store.Path())); }

    // Fills the file with zeros and replaces an existing one, so writing a path again can also
    // make the file shorter.
    void WriteFile(const std::string& path, std::size_t bytes) {
        std::ofstream(path, std::ios::binary) << std::string(bytes, '\0');
    }

    SmallStore store;
    CBasketManager reader;
};

TEST_F(CatalogueTest, FolderWithoutMarkerIsNotAStore) {
    // Removed after SetUp gave the reader its root. The day map written next is good and marked,
    // so only the missing marker can explain the refusals.
    std::filesystem::remove(store.Folder().MarkerPath());
    store.DayMap(2026, 3, 1).SetTypeMask(0, 600, kAlways);
    store.WriteDayMaps();

    EXPECT_FALSE(reader.HasManagerFile());
    std::uint8_t flags[31] = {};
    EXPECT_FALSE(reader.GetMonthDays(At(2026, 3, 1), flags));
    EXPECT_EQ(flags[0], 0);
    std::vector<std::uint8_t> masks(kDayMaskBytes);
    EXPECT_FALSE(reader.LoadDayMarks(At(2026, 3, 1), masks.data()));
}

TEST_F(CatalogueTest, RootPathLongerThanItsCapacityIsRefused) {
    // 256 characters are refused and the earlier root stays in force; the last check shows that
    // 255 still fit.
    EXPECT_FALSE(reader.SetRoot(std::string(256, 'x')));
    EXPECT_EQ(reader.RootPath(), store.Path());
    EXPECT_TRUE(reader.SetRoot("/" + std::string(254, 'x')));
}

TEST_F(CatalogueTest, NoFolderChosenAnswersNothing) {
    CBasketManager fresh;
    std::vector<std::uint8_t> masks(kDayMaskBytes), slots(kDaySlotBytes);
    EXPECT_FALSE(fresh.HasManagerFile());
    EXPECT_FALSE(fresh.LoadDay(At(2026, 3, 1), masks.data(), slots.data()));
    // Zero stands for no time here, and on the next line for no file pair.
    EXPECT_EQ(fresh.LatestStartTime(), 0);
    EXPECT_EQ(fresh.FindNextNumber(0, 0), 0u);
}

// LoadDay needs the whole map, LoadDayMarks only the masks at its front. A map one byte short
// therefore still gives marks, and bytes beyond the full size do no harm.
TEST_F(CatalogueTest, DayMapLengths) {
    struct Case {
        std::size_t bytes;
        bool whole;
        bool marks;
    };
    for (const Case c : {Case{kDayMapSize - 1, false, true}, Case{kDayMapSize, true, true},
                         Case{kDayMapSize + 100, true, true}, Case{kDayMaskBytes, false, true},
                         Case{kDayMaskBytes - 1, false, false}, Case{0, false, false}}) {
        SCOPED_TRACE(c.bytes);
        WriteFile(store.Folder().DayMapPath(2026, 3, 1), c.bytes);
        std::vector<std::uint8_t> masks(kDayMaskBytes), slots(kDaySlotBytes);
        // Asked for noon: any time within the day finds its map.
        EXPECT_EQ(reader.LoadDay(At(2026, 3, 1, 12), masks.data(), slots.data()), c.whole);
        EXPECT_EQ(reader.LoadDayMarks(At(2026, 3, 1, 12), masks.data()), c.marks);
    }
}

// Day maps are kept between queries; one whose file changed is read again, and one that
// is gone or no longer a regular file answers nothing.
TEST_F(CatalogueTest, ADayMapThatChangedIsReadAgain) {
    const std::string path = store.Folder().DayMapPath(2026, 3, 1);
    const auto mask = [&] {
        std::vector<std::uint8_t> masks(kDayMaskBytes), slots(kDaySlotBytes);
        // Entry 600 is channel 0 at minute 600, the one rewrite sets. A failed load gives -1,
        // which no mask value can equal.
        return reader.LoadDay(At(2026, 3, 1), masks.data(), slots.data()) ? int(masks[600]) : -1;
    };
    const auto rewrite = [&](std::uint8_t value, int secondsLater) {
        DayMapWriter map;
        map.SetTypeMask(0, 600, value);
        map.Write(path);
        // Same size: only the modification time tells the files apart.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(secondsLater));
    };
    rewrite(kAlways, 0);
    EXPECT_EQ(mask(), kAlways);
    // Asked twice without a change, so the second answer may come from the kept map and must be
    // the same.
    EXPECT_EQ(mask(), kAlways);
    rewrite(EventFlags::Emergency, 5);
    EXPECT_EQ(mask(), int(EventFlags::Emergency));
    std::filesystem::remove(path);
    EXPECT_EQ(mask(), -1);
    // A folder under the map's name exists but is not a regular file.
    std::filesystem::create_directory(path);
    EXPECT_EQ(mask(), -1);
}

TEST_F(CatalogueTest, MonthDaysProbeEveryDayNumber) {
    // February gets maps for days 30 and 31 as well: the reader tries all 31 numbers without
    // asking whether the month has them.
    for (int day : {1, 28, 30, 31}) WriteFile(store.Folder().DayMapPath(2026, 2, day), kDayMapSize);
    WriteFile(store.Folder().DayMapPath(2026, 3, 2), kDayMapSize);
    std::uint8_t flags[31] = {};
    // Index 4 is day 5, which has no map; the 7 must survive the call.
    flags[4] = 7;  // flags of days without a map are left alone
    EXPECT_TRUE(reader.GetMonthDays(At(2026, 2, 14), flags));
    for (int d = 1; d <= 31; ++d) {
        const int expected = d == 1 || d == 28 || d == 30 || d == 31 ? 1 : d == 5 ? 7 : 0;
        EXPECT_EQ(flags[d - 1], expected) << "day " << d;
    }
    std::uint8_t april[31] = {};
    // No map in the month gives false; the March map written above does not count for its
    // neighbours.
    EXPECT_FALSE(reader.GetMonthDays(At(2026, 4, 1), april));
}

// The newest day decides, and in it the lowest channel with any mark. Channel 0 starts at 10:00
// and channel 2 at 8:00, so the answer is 10:00 although 8:00 is earlier.
TEST_F(CatalogueTest, LatestStartTimeTakesTheFirstMarkedChannelRow) {
    store.DayMap(2026, 3, 1).SetTypeMask(0, 5, kAlways);
    DayMapWriter& latest = store.DayMap(2026, 3, 2);
    latest.SetTypeMask(2, 8 * 60, kAlways);
    latest.SetTypeMask(0, 10 * 60, kAlways);
    latest.SetTypeMask(0, 11 * 60, kAlways);
    store.WriteDayMaps();
    EXPECT_EQ(reader.LatestStartTime(), At(2026, 3, 2, 10, 0));

    // Channel 4 is the only marked row of the new latest day, and its minute 0 gives midnight.
    store.DayMap(2026, 3, 3).SetTypeMask(4, 0, EventFlags::Emergency);
    store.WriteDayMaps();
    EXPECT_EQ(reader.LatestStartTime(), At(2026, 3, 3, 0, 0));
}

TEST_F(CatalogueTest, LatestStartTimeOfAnUnreadableOrEmptyDayIsItsMidnight) {
    // 100 bytes are too few even for the masks, yet the day still counts as the latest and the
    // reader does not fall back to an earlier one.
    WriteFile(store.Folder().DayMapPath(2026, 3, 5), 100);
    EXPECT_EQ(reader.LatestStartTime(), At(2026, 3, 5));
    store.DayMap(2026, 3, 6);
    store.WriteDayMaps();
    EXPECT_EQ(reader.LatestStartTime(), At(2026, 3, 6));
}

TEST_F(CatalogueTest, NamesThatAreNotDaysAreNeverUsed) {
    EXPECT_EQ(reader.LatestStartTime(), 0);  // an empty day folder
    store.DayMap(2026, 3, 1).SetTypeMask(1, 9 * 60 + 30, kAlways);
    store.WriteDayMaps();
    // Wrong lengths, a month 13, a 30 February, a year before 1970, a suffix and plain words.
    // Several would sort after the real day and win if names were not checked.
    for (const char* name : {"2026013", "20261340", "20260230", "99999999", "notaday", "2026030100",
                             "20270101.bak", "19691231", "abcdefghijklmnopqrstuvwxyz0123456789"})
        WriteFile(store.Folder().DayFolderEntry(name), kDayMapSize);
    // A valid later date, but a folder instead of a file.
    std::filesystem::create_directory(store.Folder().DayFolderEntry("20270101"));

    EXPECT_EQ(reader.ListDays(), std::vector<std::string>{"20260301"});
    EXPECT_EQ(reader.LatestStartTime(), At(2026, 3, 1, 9, 30));
    EXPECT_EQ(reader.FindNextNumber(0, At(2026, 3, 1, 23, 0)), 0u);
}

// LocateStart: the earliest file pair of the first minute with candidates, and within
// it the smallest index offset of that minute.
TEST_F(CatalogueTest, LocateStartPicksTheStartPlace) {
    // Mask and file are given separately, because a minute is a candidate only with both a
    // non-zero mask and a non-zero file number.
    struct Slot {
        int channel, minute;
        std::uint8_t mask;
        std::uint32_t file, offset;
    };
    struct Case {
        const char* name;
        std::vector<Slot> slots;
        int askMinute;
        bool found;
        std::uint32_t file, offset;
    };
    const int ten = 10 * 60;
    // Offsets are compared only within the minute asked for: 2000 and 1160 at 10:00 give 1160, but
    // the same two at 10:10, asked from 10:00, give channel 0's 2000. In the last case pair 6 at
    // 10:01 ends the scan, so pair 5's smaller offset 160 at 10:02 is not reached and 800 stands.
    const std::vector<Case> cases = {
        {"same pair: smallest offset",
         {{0, ten, 1, 12, 2000}, {1, ten, 1, 12, 1160}},
         ten,
         true,
         12,
         1160},
        {"earlier pair wins", {{0, ten, 1, 12, 2000}, {1, ten, 1, 11, 1160}}, ten, true, 11, 1160},
        {"later minute: its first candidate only",
         {{0, ten + 10, 1, 12, 2000}, {1, ten + 10, 1, 12, 1160}},
         ten,
         true,
         12,
         2000},
        {"mask without file is no candidate",
         {{0, ten, 1, 0, 2000}, {1, ten + 1, 1, 7, 300}},
         ten,
         true,
         7,
         300},
        {"file without mask is no candidate",
         {{0, ten, 0, 9, 2000}, {1, ten + 1, 1, 7, 300}},
         ten,
         true,
         7,
         300},
        {"nothing after the time", {{0, ten, 1, 12, 2000}}, ten + 1, false, 0, 0},
        {"23:59 with nothing after it", {{0, ten, 1, 12, 2000}}, 1439, false, 0, 0},
        {"a later pair ends the scan",
         {{0, ten, 1, 5, 800}, {0, ten + 1, 1, 6, 160}, {1, ten + 2, 1, 5, 160}},
         ten,
         true,
         5,
         800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new writer for each case, so no slot of the case before is left in the map.
        DayMapWriter map;
        for (const Slot& s : c.slots) {
            map.SetTypeMask(s.channel, s.minute, s.mask);
            map.SetSlot(s.channel, s.minute, s.file, s.offset);
        }
        map.Write(store.Folder().DayMapPath(2026, 3, 1));
        std::uint32_t file = 0, offset = 0;
        EXPECT_EQ(
            reader.LocateStart(At(2026, 3, 1, c.askMinute / 60, c.askMinute % 60), file, offset),
            c.found);
        // The outputs are checked only on success; a failed search promises nothing about them
        // here.
        if (c.found) {
            EXPECT_EQ(file, c.file);
            EXPECT_EQ(offset, c.offset);
        }
    }
}

// Pair 4 lies on both sides of midnight, so looking onward from it has to skip its second half and
// reach 5. Only slots are set, no masks: this search goes by file numbers alone.
TEST_F(CatalogueTest, NeighbourSearchesAcrossDays) {
    DayMapWriter& first = store.DayMap(2026, 3, 1);
    first.SetSlot(0, 23 * 60 + 59, 4, 160);
    DayMapWriter& second = store.DayMap(2026, 3, 2);
    second.SetSlot(0, 0, 4, 160);  // the pair that runs over midnight
    second.SetSlot(1, 5, 5, 160);
    second.SetSlot(0, 6, 6, 160);
    DayMapWriter& unsetClock = store.DayMap(1970, 1, 1);
    unsetClock.SetSlot(0, 100, 1, 160);
    store.WriteDayMaps();

    EXPECT_EQ(reader.FindNextNumber(4, At(2026, 3, 1, 23, 59)), 5u);
    EXPECT_EQ(reader.FindNextNumber(5, At(2026, 3, 2, 0, 5)), 6u);
    // Pair 6 is the last one, and 0 says there is no other.
    EXPECT_EQ(reader.FindNextNumber(6, At(2026, 3, 2, 0, 6)), 0u);
    EXPECT_EQ(reader.FindPrevNumber(5, At(2026, 3, 2, 0, 5)), 4u);
    EXPECT_EQ(reader.FindPrevNumber(4, At(2026, 3, 1, 0, 0)), 0u);  // never into 1970
    EXPECT_EQ(reader.FindNextNumber(0, 0), 1u);                     // but forward, yes
    EXPECT_EQ(reader.FindPrevNumber(0, 0), 0u);
    // A day without a map is passed over in both directions.
    EXPECT_EQ(reader.FindNextNumber(4, At(2026, 2, 20, 12, 0)), 5u);
    EXPECT_EQ(reader.FindPrevNumber(9, At(2026, 3, 9, 12, 0)), 6u);
}

TEST_F(CatalogueTest, TimesWithoutADayAnswerNothing) {
    store.DayMap(2026, 3, 1).SetSlot(0, 0, 4, 160);
    store.WriteDayMaps();
    // This time acts as later than every day: nothing follows it, but searching back finds the
    // latest pair, 4.
    const DisplayTime noStart = FromStoredTime(kNoStartTime);  // a pair that names no start
    EXPECT_EQ(reader.FindNextNumber(3, noStart), 0u);
    EXPECT_EQ(reader.FindPrevNumber(3, noStart), 4u);
    // Below zero and far beyond any calendar day; here both directions and LocateStart come back
    // empty.
    for (const DisplayTime t : {DisplayTime(-1), DisplayTime(1) << 40}) {
        std::uint32_t file = 0, offset = 0;
        EXPECT_EQ(reader.FindNextNumber(3, t), 0u);
        EXPECT_EQ(reader.FindPrevNumber(3, t), 0u);
        EXPECT_FALSE(reader.LocateStart(t, file, offset));
    }
}

TEST(FileStartTimeTest, SmallestNonZeroFirstTime) {
    DataFileHeader data;
    IndexFileHeader index;
    // With all first times zero there is no start, which has its own value instead of 0.
    EXPECT_EQ(CBasketManager::FileStartTime(data, index), kNoStartTime);
    // Zeros mean unset and are skipped, so 700 wins over 900.
    index.firstTime = {0, 900, 0, 700, 0, 0, 0, 0, 0};
    EXPECT_EQ(CBasketManager::FileStartTime(data, index), 700u);
    data.firstTime = {0, 0, 0xF0000000u, 0, 0, 0, 0, 0, 0x80000000u};
    // The index header still holds 700, so a time in the data header takes precedence and the
    // index is used only when the data header has none.
    EXPECT_EQ(CBasketManager::FileStartTime(data, index), 0x80000000u);  // compared unsigned
}

// A mark in the header is enough by itself, even if the first record has no valid magic. Otherwise
// the records decide: one of channel 9 does not count but does not end the search either, so a
// following channel 1 still makes the file playable.
TEST_F(CatalogueTest, PlayableFileQuickTest) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> headerChannels;  // channels marked in the header
        std::vector<std::uint32_t> firstRecords;    // magic, channel pairs
        bool playable;
    };
    const std::vector<Case> cases = {
        {"header marks a channel", {2}, {0, 0}, true},
        {"first record of channel 3", {}, {kVideoMagic, 3}, true},
        {"channel 9 then channel 1", {}, {kAudioMagic, 9, kVideoMagic, 1}, true},
        {"channel 9 only", {}, {kVideoMagic, 9}, false},
        {"bad magic", {}, {0x12345678, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes(kDataFileHeaderSize, 0);
        auto put = [&](std::size_t at, std::uint32_t v) {
            // Least significant byte first.
            for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(v >> (8 * i));
        };
        // Channel 2, for example, gets its two values at offsets 36 and 108.
        for (std::uint32_t ch : c.headerChannels) {
            put(20 + 8 * ch, 1000);
            put(92 + 8 * ch, 1);
        }
        for (std::size_t i = 0; i + 1 < c.firstRecords.size(); i += 2) {
            // Each record is a bare frame header, zero apart from the magic at its start and the
            // channel four bytes on. The headers follow one another directly, with no payload
            // between them.
            bytes.resize(bytes.size() + kFrameHeaderSize, 0);
            put(bytes.size() - kFrameHeaderSize, c.firstRecords[i]);
            put(bytes.size() - kFrameHeaderSize + 4, c.firstRecords[i + 1]);
        }
        const std::string path = store.Folder().DataFilePath(1);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        EXPECT_EQ(CBasketManager::IsPlayableFile(path), c.playable);
    }
    // One byte short of the file header, so there is nothing complete to judge by.
    WriteFile(store.Folder().DataFilePath(2), kDataFileHeaderSize - 1);
    EXPECT_FALSE(CBasketManager::IsPlayableFile(store.Folder().DataFilePath(2)));
    EXPECT_FALSE(CBasketManager::IsPlayableFile(store.Path()));                    // a folder
    EXPECT_FALSE(CBasketManager::IsPlayableFile(store.Folder().DataFilePath(3)));  // missing
}

}  // namespace
}  // namespace tavi::test
