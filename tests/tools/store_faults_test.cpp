/*
 * Checks that each fault a plan can ask for changes the written store in that way. A table pairs a
 * function that adds one fault to the base plan with a function that compares the resulting store
 * with a clean one. The clean store is written once and shared, while each case writes its own
 * faulty store from a fresh plan. A second test asks for faults on things the store does not have
 * and expects an exception.
 */
#include "tools/storewriter/store_faults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"
#include "tools/storewriter/wall_clock.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WalkDataFile;

// The checks derive their expected times and the day map name 20260301 from this start.
const CalendarTime kStart{2026, 3, 1, 10, 0, 0};

// Two file pairs of 20 s, two channels, two audio tracks.
StorePlan BasePlan() {
    StorePlan s;
    s.channels = 2;
    s.width = 32;
    s.height = 16;
    s.framesPerSecond = 4;
    // At 4 frames per second this gives a key frame per channel each second.
    s.keyFrameInterval = 4;
    s.fileSeconds = 20;
    // 40 s cut at 20 s gives pairs 1 and 2, the numbers the cases below refer to.
    s.recordings = {{kStart, 40}};
    return s;
}

// The same store written once without and once with a fault, so that each case can
// show that exactly the fault asked for, and nothing else, was done.
struct FaultCase {
    const char* name;
    // Runs on the plan's faults before the store is generated.
    std::function<void(StoreFaults&)> add;
    // Receives the faulty store first. A failed ASSERT inside leaves just this function, so the
    // remaining cases still run.
    std::function<void(const StoreFolder& faulty, const StoreFolder& clean)> check;
};

std::string DataPath(const StoreFolder& s, std::uint32_t n) { return s.DataFilePath(n); }

// Offset of the first byte where two files differ, or the shorter length.
std::size_t FirstDifference(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
    // When one file is a prefix of the other, or both are equal, the loop ends at n and the
    // shorter length is returned.
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

void ExpectSameFile(const std::string& a, const std::string& b) {
    // Comparing inside EXPECT_TRUE keeps the failure message to the two paths, without file
    // contents.
    EXPECT_TRUE(ReadFileBytes(a) == ReadFileBytes(b)) << a << " differs from " << b;
}

const FaultCase kCases[] = {
    {"missing index", [](StoreFaults& f) { f.missingIndex = {2}; },
     [](const StoreFolder& faulty, const StoreFolder& clean) {
         // The data file of pair 2 must survive unchanged: just its index is left out.
         EXPECT_FALSE(fs::exists(faulty.IndexFilePath(2)));
         ExpectSameFile(faulty.IndexFilePath(1), clean.IndexFilePath(1));
         ExpectSameFile(DataPath(faulty, 2), DataPath(clean, 2));
     }},
    {"cut at a length",
     [](StoreFaults& f) {
         // Pair number and the exact length in bytes to keep.
         f.truncations = {{1, 5000}};
     },
     [](const StoreFolder& faulty, const StoreFolder& clean) {
         const auto cut = ReadFileBytes(DataPath(faulty, 1));
         const auto whole = ReadFileBytes(DataPath(clean, 1));
         ASSERT_EQ(cut.size(), 5000u);
         EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin()));
         ExpectSameFile(DataPath(faulty, 2), DataPath(clean, 2));
     }},
    {"cut inside the middle record",
     [](StoreFaults& f) {
         // Without a length the writer picks the cut itself, inside the record at the middle of
         // the file.
         f.truncations = {{2, std::nullopt}};
     },
     [](const StoreFolder& faulty, const StoreFolder& clean) {
         const auto cut = ReadFileBytes(DataPath(faulty, 2));
         const auto whole = ReadFileBytes(DataPath(clean, 2));
         // The three-iterator std::equal reads as many bytes from whole as cut has, so the size
         // check must come first and stop the function on failure.
         ASSERT_LT(cut.size(), whole.size());
         EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin()));
         // The cut falls strictly inside the payload of the record that spans the
         // middle of the whole file.
         const auto records = WalkDataFile(DataPath(clean, 2)).records;
         const std::uint64_t middle = whole.size() / 2;
         // Records lie back to back, so the first one whose payload ends past the middle spans it.
         // With payload ends at 900 and 1100 and a middle of 1000, the second is chosen.
         const auto spanning = std::find_if(records.begin(), records.end(), [&](const auto& r) {
             return r.payloadOffset + r.frame.size > middle;
         });
         ASSERT_NE(spanning, records.end());
         // Both bounds are strict: at least one payload byte is kept and at least one is lost.
         EXPECT_GT(cut.size(), spanning->payloadOffset);
         EXPECT_LT(cut.size(), spanning->payloadOffset + spanning->frame.size);
         // The headers still decode but the payload does not fit, so the walk stops at the start
         // of the cut record.
         EXPECT_EQ(WalkDataFile(DataPath(faulty, 2)).walkEnd, spanning->offset);
     }},
    {"bad magic on a chosen record",
     [](StoreFaults& f) {
         // Record numbers count from 0 and include audio as well as video: five whole records come
         // before number 5.
         f.badMagic = {{1, 5}};
     },
     [](const StoreFolder& faulty, const StoreFolder& clean) {
         const auto bad = ReadFileBytes(DataPath(faulty, 1));
         const auto good = ReadFileBytes(DataPath(clean, 1));
         const auto records = WalkDataFile(DataPath(clean, 1)).records;
         // The offset comes from the clean file and holds for the faulty one too, because this
         // fault changes no length.
         const std::uint64_t at = records[5].offset;
         ASSERT_EQ(bad.size(), good.size());
         // Together with the comparison from at + 4 onwards, this limits the change to the four
         // bytes of the magic.
         EXPECT_EQ(FirstDifference(bad, good), at);
         EXPECT_EQ(LoadU32(bad.data() + at), kBadRecordMagic);
         EXPECT_TRUE(std::equal(bad.begin() + std::ptrdiff_t(at + 4), bad.end(),
                                good.begin() + std::ptrdiff_t(at + 4)));
         const auto walked = WalkDataFile(DataPath(faulty, 1));
         EXPECT_EQ(walked.records.size(), 5u);
         EXPECT_TRUE(walked.stoppedAtBadMagic);
     }},
    {"bad magic on the middle record",
     [](StoreFaults& f) {
         f.badMagic = {{2, std::nullopt}};
     },
     [](const StoreFolder& faulty, const StoreFolder& clean) {
         const auto count = WalkDataFile(DataPath(clean, 2)).records.size();
         const auto walked = WalkDataFile(DataPath(faulty, 2));
         // Without a number the writer takes record count / 2. Of 11 records that is number 5,
         // which leaves five readable before it.
         EXPECT_EQ(walked.records.size(), count / 2);
         EXPECT_TRUE(walked.stoppedAtBadMagic);
     }},
    {"over-long video payload",
     [](StoreFaults& f) {
         // Pair number, audio or video, and payload size; size 0 selects the default, checked
         // below as 524289.
         f.overlong = {{2, false, 0}};
     },
     [](const StoreFolder& faulty, const StoreFolder&) {
         const auto walked = WalkDataFile(DataPath(faulty, 2));
         // The over-long record is otherwise well formed, so the walk must pass it and reach the
         // end of the file.
         EXPECT_EQ(walked.walkEnd, walked.length);
         // The pointers refer into walked.records, which must not change while they are in use.
         std::vector<const test::WalkedRecord*> big;
         for (const auto& r : walked.records)
             if (r.frame.size > 16384) big.push_back(&r);
         ASSERT_EQ(big.size(), 1u);
         EXPECT_TRUE(big[0]->IsVideo());
         EXPECT_EQ(big[0]->frame.channel, 0u);
         EXPECT_EQ(big[0]->frame.size, 524289u);
         // At or after the middle of the pair's 20 s, which start 20 s into the recording.
         EXPECT_GE(big[0]->frame.time, StoredTimeOf(kStart) + 30);
     }},
    {"over-long audio payload of a chosen size",
     [](StoreFaults& f) {
         f.overlong = {{1, true, 20000}};
     },
     [](const StoreFolder& faulty, const StoreFolder&) {
         const auto walked = WalkDataFile(DataPath(faulty, 1));
         EXPECT_EQ(walked.walkEnd, walked.length);
         int big = 0;
         for (const auto& r : walked.records) {
             // An exact match picks out the one enlarged block, since the ordinary blocks have
             // another size.
             if (r.frame.size != 20000) continue;
             ++big;
             EXPECT_TRUE(r.IsAudio());
             EXPECT_EQ(r.frame.channel, 0u);
             // Pair 1 starts with the recording, so the middle of its 20 s is 10 s in.
             EXPECT_GE(r.frame.time, StoredTimeOf(kStart) + 10);
         }
         EXPECT_EQ(big, 1);
     }},
    {"short day map, and one for a day without recordings",
     [](StoreFaults& f) {
         // The first entry shortens the map of a recorded day by one byte; the second makes a
         // 100-byte map for a day the plan never records.
         f.dayMapLengths = {{2026, 3, 1, kDayMapSize - 1}, {2026, 3, 9, 100}};
     },
     [](const StoreFolder& faulty, const StoreFolder& clean) {
         const auto shortMap = ReadFileBytes(faulty.DayMapPath(2026, 3, 1));
         const auto whole = ReadFileBytes(clean.DayMapPath(2026, 3, 1));
         ASSERT_EQ(shortMap.size(), kDayMapSize - 1);
         EXPECT_TRUE(std::equal(shortMap.begin(), shortMap.end(), whole.begin()));
         EXPECT_EQ(fs::file_size(faulty.DayMapPath(2026, 3, 9)), 100u);
     }},
    {"names in the day folder that are not days", [](StoreFaults& f) { f.badDayNames = true; },
     [](const StoreFolder& faulty, const StoreFolder& clean) {
         std::set<std::string> files, folders;
         for (const auto& e : fs::directory_iterator(faulty.DayFolder()))
             (e.is_directory() ? folders : files).insert(e.path().filename());
         // Beside the real day there is a name with seven digits, month 13, 31 February, letters,
         // and a digit string that runs on after a valid date.
         EXPECT_EQ(files, (std::set<std::string>{"20260301", "2026013", "20261340", "20260231",
                                                 "notaday", "2026030112345678901234567890123"}));
         // This name is a valid date, but it belongs to a directory instead of a file.
         EXPECT_EQ(folders, std::set<std::string>{"20991231"});
         // Each holds a real day map, so a reader that takes it for a day finds marks.
         ExpectSameFile(faulty.DayFolderEntry("notaday"), clean.DayMapPath(2026, 3, 1));
     }},
    {"data header that marks no channel", [](StoreFaults& f) { f.unmarkedHeaders = {2}; },
     [](const StoreFolder& faulty, const StoreFolder& clean) {
         const auto bad = ReadFileBytes(DataPath(faulty, 2));
         const auto good = ReadFileBytes(DataPath(clean, 2));
         const auto header = DataFileHeader::Decode(bad.data());
         // The file number must stay: the fault clears the channel rows, not the whole header.
         EXPECT_EQ(header.fileNumber, 2u);
         for (int c = 0; c < kStoreChannels; ++c) {
             EXPECT_EQ(header.firstTime[c], 0u);
             EXPECT_EQ(header.hasData[c], 0u);
         }
         // Shows that the clean header does mark channel 0, so the zeros above come from the
         // fault.
         EXPECT_NE(DataFileHeader::Decode(good.data()).hasData[0], 0u);
         EXPECT_TRUE(std::equal(bad.begin() + kDataFileHeaderSize, bad.end(),
                                good.begin() + kDataFileHeaderSize));
         ExpectSameFile(DataPath(faulty, 1), DataPath(clean, 1));
     }},
};

TEST(StoreFaults, EachFaultIsExactlyTheOneAskedFor) {
    // Written once for the whole table; the checks read it and must leave it unchanged.
    test::TempFolder cleanDir;
    const StoreFolder clean(cleanDir.Path());
    StoreGenerator(BasePlan()).Generate(clean.Path());
    for (const FaultCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder and a new plan for each case keep one fault from leaking into the next.
        test::TempFolder dir;
        StorePlan plan = BasePlan();
        c.add(plan.faults);
        StoreGenerator(plan).Generate(dir.Path());
        c.check(StoreFolder(dir.Path()), clean);
    }
}

// Construction and Generate both stand inside the macro, so either may report the fault, with an
// exception of any type.
TEST(StoreFaults, FaultsNamingMissingThingsAreReported) {
    const std::pair<const char*, std::function<void(StoreFaults&)>> cases[] = {
        {"no such file pair",
         [](StoreFaults& f) {
             // The base plan writes pairs 1 and 2 alone, so there is no pair 7 to cut.
             f.truncations = {{7, 100}};
         }},
        {"cut longer than the file",
         [](StoreFaults& f) {
             // 1 << 30 is 1073741824 bytes, far more than 20 s of 32x16 pictures take.
             f.truncations = {{1, 1u << 30}};
         }},
        {"no such record",
         [](StoreFaults& f) {
             f.badMagic = {{1, 1000000}};
         }},
        {"over-long record in a missing pair",
         [](StoreFaults& f) {
             f.overlong = {{9, false, 0}};
         }},
    };
    for (const auto& [name, add] : cases) {
        SCOPED_TRACE(name);
        test::TempFolder dir;
        StorePlan plan = BasePlan();
        add(plan.faults);
        EXPECT_ANY_THROW(StoreGenerator(plan).Generate(dir.Path()));
    }
}

}  // namespace
}  // namespace tavi
