// Exported clips hold the recorded pictures unchanged, at their recorded times, and
// an export that cannot finish leaves nothing that looks finished.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/verified_file_writer.h"
#include "base/write_failure_seam.h"
#include "export/export_job.h"
#include "tests/export/export_test_store.h"
#include "tests/export/recorded_records.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_faults.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;
using test::ClipContents;
using test::StoredRecord;

// One store shared by the tests that do not change it.
class ClipExportTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The records are read back from the generated store,
    // so what the tests expect comes from the files the export reads and not from the plan.
    // folder_ has to be set first because Store() dereferences it.
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        StoreGenerator(test::MidnightPlan()).Generate(Store());
        records_ = new std::vector<StoredRecord>(test::ReadStoredRecords(Store()));
    }
    static void TearDownTestSuite() {
        delete records_;
        delete folder_;
    }
    static std::string Store() { return *folder_ / "store"; }
    static const std::vector<StoredRecord>& Records() { return *records_; }

    // GoogleTest builds a new fixture object for each test, so each starts with its own output
    // folder while the store stays shared.
    test::TempFolder out_;

private:
    static test::TempFolder* folder_;
    static std::vector<StoredRecord>* records_;
};

test::TempFolder* ClipExportTest::folder_ = nullptr;
std::vector<StoredRecord>* ClipExportTest::records_ = nullptr;

// The pictures of a channel an export of [from, to) must hold: from the last key frame
// at or before `from` up to `to`.
std::vector<const StoredRecord*> ExpectedPictures(const std::vector<StoredRecord>& records,
                                                  std::uint32_t channel, DisplayTime from,
                                                  DisplayTime to) {
    // This start stands when the channel has no key frame at or before `from`. Otherwise the loop
    // overwrites it with each matching key frame and the last one wins, which relies on the
    // records being in time order. With `from` at 23:59:41 and key frames at 23:59:40 and
    // 23:59:42, the start is 23:59:40.
    std::int64_t startMs = from * 1000;
    for (const StoredRecord& r : records)
        if (r.video && r.channel == channel && r.key && r.ms <= from * 1000) startMs = r.ms;
    // The result points into `records`, so the caller's vector must outlive it and stay unchanged.
    std::vector<const StoredRecord*> expected;
    // The end is exclusive: a picture recorded exactly at `to` is not expected.
    for (const StoredRecord& r : records)
        if (r.video && r.channel == channel && r.ms >= startMs && r.ms < to * 1000)
            expected.push_back(&r);
    return expected;
}

// The pointers lead into clip.packets, so the clip must outlive the result.
std::vector<const test::ClipPacket*> VideoPackets(const ClipContents& clip) {
    std::vector<const test::ClipPacket*> packets;
    for (const auto& p : clip.packets)
        if (p.video) packets.push_back(&p);
    return packets;
}

// Every exported picture is the recorded access unit, unit for unit, in order, at the
// recorded time measured from the clip's first picture.
void ExpectSamePictures(const std::vector<const StoredRecord*>& expected,
                        const ClipContents& clip) {
    const auto packets = VideoPackets(clip);
    // A failed ASSERT leaves only this helper, not the test that called it. The counts are
    // compared first because the loop indexes both lists with the same i.
    ASSERT_EQ(packets.size(), expected.size());
    ASSERT_FALSE(expected.empty());
    // Decoding can only begin at a key frame, so a clip that opened with another picture would not
    // play from its start.
    EXPECT_TRUE(packets.front()->key);
    for (std::size_t i = 0; i < packets.size(); ++i) {
        // The store holds the units behind Annex B start codes, the clip holds them behind length
        // fields. Both are split into bare units, so the framing may differ while the contents may
        // not.
        ASSERT_EQ(test::NalUnitsOfLengthPrefixed(packets[i]->data),
                  test::NalUnitsOfAnnexB(expected[i]->payload))
            << "picture " << i;
        // Clip times count from the first expected picture: if that was recorded at 23:59:40.000,
        // one recorded at 23:59:41.500 must stand at 1500 ms.
        ASSERT_EQ(packets[i]->ms, expected[i]->ms - expected.front()->ms) << "picture " << i;
        ASSERT_EQ(packets[i]->key, expected[i]->key) << "picture " << i;
    }
}

void ExpectPlaysWithoutErrors(const std::string& path) {
    // Decodes the whole clip and discards the result. At this log level ffmpeg prints errors only,
    // so any output fails the check even when the exit code is 0. It has to be installed on the
    // machine that runs the tests.
    const auto r =
        test::RunCommand("ffmpeg -nostdin -v error -i " + test::Quoted(path) + " -f null -");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "") << path;
}

TEST_F(ClipExportTest, PicturesAreTheRecordedOnesAcrossFilePairsAndMidnight) {
    // From an odd second: the clip starts at the key frame of the second before.
    const ExportRequest request =
        test::RequestFor(Store(), out_ / "clips", "2026-03-01 23:59:41", "2026-03-02 00:00:17");
    const ExportResult result = ExportJob(request).Run();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.skipped.empty());

    // Channels count from 0 in the store and from 1 in file names, so channel 0 is looked for in
    // ch1-1.mp4.
    for (std::uint32_t channel : {0u, 1u}) {
        SCOPED_TRACE("channel " + std::to_string(channel + 1));
        const auto expected = ExpectedPictures(Records(), channel, request.from, request.to);
        ASSERT_FALSE(expected.empty());
        // These checks are on the expectation itself. They make sure that the range really begins
        // before the requested second, reaches its last second and crosses from pair 1 through
        // pair 2 into pair 3; without them a store with too little in it could pass unnoticed.
        EXPECT_EQ(expected.front()->ms, test::At("2026-03-01 23:59:40") * 1000);
        EXPECT_GE(expected.back()->ms, test::At("2026-03-02 00:00:16") * 1000);
        std::set<std::uint32_t> files;
        for (const auto* r : expected) files.insert(r->fileNumber);
        EXPECT_EQ(files, (std::set<std::uint32_t>{1, 2, 3}));

        const std::string path = request.outFolder + "/ch" + std::to_string(channel + 1) + "-1.mp4";
        const ClipContents clip = test::ReadClip(path);
        ASSERT_TRUE(clip.opened) << path;
        EXPECT_EQ(clip.videoCodec, "h264");
        // MP4 sound comes out as AAC, so it cannot be compared with the recorded bytes;
        // MatroskaKeepsTheRecordedSound does that for the other container.
        EXPECT_EQ(clip.audioCodec, "aac");
        EXPECT_EQ(clip.width, 160);
        EXPECT_EQ(clip.height, 96);
        ExpectSamePictures(expected, clip);
        ExpectPlaysWithoutErrors(path);
    }
    // The clip holds a second more than was asked for, 23:59:40 instead of 23:59:41, and the
    // result must say so.
    bool told = false;
    for (const auto& w : result.warnings)
        told |= w.find("starts at the key frame of 2026-03-01 23:59:40.000") != std::string::npos;
    EXPECT_TRUE(told);

    // Paths are relative to the store. The names below are a sample of data files, an index and
    // both day maps; further entries in the list do not fail the test.
    std::vector<std::string> read;
    for (const auto& e : result.read) read.push_back(e.path);
    for (const char* name :
         {"00000001.bkt", "00000002.idx", "00000003.bkt", "rdb/20260301", "rdb/20260302"})
        EXPECT_NE(std::find(read.begin(), read.end(), name), read.end()) << name;
}

// A range from the last day of a month, after that day's recording, into the next month:
// the clip is the next month's first recording and that day's map is among the files read.
TEST(MonthEndExportTest, RangeIntoTheNextMonthFindsItsRecording) {
    test::TempFolder folder;
    StorePlan plan = test::MidnightPlan();
    plan.recordings = {{CalendarTime{2026, 3, 31, 10, 0, 0}, 20},
                       {CalendarTime{2026, 4, 1, 0, 0, 30}, 20}};
    StoreGenerator(plan).Generate(folder / "store");
    // The range opens two hours after the start of the March recording and closes 30 seconds after
    // the start of the April one, so only the April one can supply pictures.
    const ExportRequest request = test::RequestFor(folder / "store", folder / "clips",
                                                   "2026-03-31 12:00:00", "2026-04-01 00:01:00");
    const ExportResult result = ExportJob(request).Run();
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<StoredRecord> records = test::ReadStoredRecords(folder / "store");
    const ClipContents clip = test::ReadClip(request.outFolder + "/ch1-1.mp4");
    ASSERT_TRUE(clip.opened);
    // The expectation starts at the April recording and not at request.from. From 12:00:00 on 31
    // March, ExpectedPictures would go back to the last key frame of the morning's recording and
    // expect those pictures as well.
    ExpectSamePictures(ExpectedPictures(records, 0, test::At("2026-04-01 00:00:30"), request.to),
                       clip);
    std::vector<std::string> read;
    for (const auto& e : result.read) read.push_back(e.path);
    for (const char* name : {"rdb/20260331", "rdb/20260401"})
        EXPECT_NE(std::find(read.begin(), read.end(), name), read.end()) << name;
}

TEST_F(ClipExportTest, MatroskaKeepsTheRecordedSound) {
    ExportRequest request =
        test::RequestFor(Store(), out_ / "mkv", "2026-03-01 23:59:50", "2026-03-02 00:00:05");
    request.container = ClipContainer::Mkv;
    // Only the second channel is exported, so its file is ch2-1.mkv.
    request.channels = {1};
    const ExportResult result = ExportJob(request).Run();
    ASSERT_TRUE(result.ok) << result.error;

    const ClipContents clip = test::ReadClip(request.outFolder + "/ch2-1.mkv");
    ASSERT_TRUE(clip.opened);
    EXPECT_EQ(clip.audioCodec, "pcm_mulaw");
    ExpectSamePictures(ExpectedPictures(Records(), 1, request.from, request.to), clip);

    // The sound expected beside channel 1's pictures is stored under channel 0. It is taken from
    // request.from onwards, not from the key frame before it, so a clip that starts early has no
    // sound for that lead-in.
    std::vector<const StoredRecord*> sound;
    for (const StoredRecord& r : Records())
        if (!r.video && r.channel == 0 && r.ms >= request.from * 1000 && r.ms < request.to * 1000)
            sound.push_back(&r);
    std::vector<const test::ClipPacket*> blocks;
    for (const auto& p : clip.packets)
        if (!p.video) blocks.push_back(&p);
    ASSERT_EQ(blocks.size(), sound.size());
    // Sound is measured from the clip's first picture, just as the pictures are. Taking the first
    // sound block as origin would hide a shift between sound and picture.
    const std::int64_t origin =
        ExpectedPictures(Records(), 1, request.from, request.to).front()->ms;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The bytes must be equal, so the sound has to be copied and not encoded again.
        ASSERT_EQ(blocks[i]->data, sound[i]->payload) << "block " << i;
        ASSERT_EQ(blocks[i]->ms, sound[i]->ms - origin) << "block " << i;
    }
    ExpectPlaysWithoutErrors(request.outFolder + "/ch2-1.mkv");
}

TEST_F(ClipExportTest, NonEmptyFolderIsRefusedUnlessForced) {
    ExportRequest request =
        test::RequestFor(Store(), out_.Path(), "2026-03-01 23:59:50", "2026-03-01 23:59:55");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // export looks at the folder.
    std::ofstream(out_ / "notes.txt") << "earlier work";
    ExportResult result = ExportJob(request).Run();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("is not empty"), std::string::npos) << result.error;
    // The refusal has to come before anything is written, so the earlier file is still the only
    // one.
    EXPECT_EQ(test::FileNamesIn(out_.Path()), std::vector<std::string>{"notes.txt"});

    // Forcing lets the export write beside what is there; it must not clear the folder, which is
    // why notes.txt is looked for again.
    request.force = true;
    result = ExportJob(request).Run();
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(fs::exists(out_ / "manifest.json"));
    EXPECT_TRUE(fs::exists(out_ / "notes.txt"));
}

TEST_F(ClipExportTest, RangeWithoutRecordingsFails) {
    // The shared store's recordings lie around the midnight from 1 to 2 March, so 5 March has
    // none.
    const ExportResult result =
        ExportJob(
            test::RequestFor(Store(), out_ / "x", "2026-03-05 10:00:00", "2026-03-05 10:01:00"))
            .Run();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Nothing is recorded"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(out_ / "x/manifest.json"));
}

TEST_F(ClipExportTest, FailedWritesLeaveNoFileThatLooksFinished) {
    struct Case {
        const char* name;
        std::uint64_t budget;
        int error;
    };
    // With a budget of 0 nothing can be written from the start, while 40000 lets the export get
    // part of the way. The two errno values check that the reported cause is the real one and not
    // a fixed text.
    for (const Case& c :
         {Case{"full at once", 0, ENOSPC}, Case{"full inside a clip", 40000, ENOSPC},
          Case{"read-only device", 0, EROFS}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder out;
        // The request keeps only a pointer to the seam, so the seam is declared first and outlives
        // both the request and the job.
        WriteFailureSeam seam(c.budget, c.error);
        ExportRequest request =
            test::RequestFor(Store(), out / "clips", "2026-03-01 23:59:40", "2026-03-02 00:00:10");
        request.writeFailureSeam = &seam;
        const ExportResult result = ExportJob(request).Run();
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(std::strerror(c.error)), std::string::npos) << result.error;
        // Three kinds of leftover are ruled out: temporary files, which must be removed after a
        // failure, and the manifest and the checksum list, either of which would make the folder
        // look complete.
        for (const std::string& name : test::FileNamesIn(request.outFolder)) {
            EXPECT_FALSE(VerifiedFileWriter::IsTemporaryName(name)) << name;
            EXPECT_NE(name, "manifest.json");
            EXPECT_NE(name, "SHA256SUMS");
        }
        EXPECT_FALSE(fs::exists(request.outFolder + "/ch1-1.mp4"));
    }
}

TEST_F(ClipExportTest, FolderThatCannotBeCreatedFails) {
    // The kernel lets nobody create a folder under /proc, not even root, so this fails whichever
    // user runs the tests.
    const ExportResult result =
        ExportJob(test::RequestFor(Store(), "/proc/tavi-export-test", "2026-03-01 23:59:40",
                                   "2026-03-01 23:59:45"))
            .Run();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Cannot create the output folder"), std::string::npos)
        << result.error;
}

TEST_F(ClipExportTest, CancelledExportLeavesNoClip) {
    std::atomic<bool> cancel{false};
    const ExportRequest request =
        test::RequestFor(Store(), out_ / "clips", "2026-03-01 23:59:40", "2026-03-02 00:00:20");
    const ExportResult result = ExportJob(request).Run(
        [&](const ExportProgress& p) {
            // The flag is raised from inside the progress callback, so the cancel arrives while
            // the job is under way and not before it has begun.
            if (p.fraction > 0.3) cancel = true;
        },
        &cancel);
    EXPECT_FALSE(result.ok);
    // A cancelled export is not ok either; the separate flag tells it apart from one that failed.
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(test::FileNamesIn(request.outFolder).empty());
}

// A store of its own, changed after it was written.
class DamagedStoreExportTest : public ::testing::Test {
protected:
    // Must stay declared before store_, whose initialiser uses it: members are initialised in the
    // order of declaration.
    test::TempFolder folder_;
    std::string store_ = folder_ / "store";
};

TEST_F(DamagedStoreExportTest, CorruptRecordIsSkippedAndReported) {
    StoreGenerator(test::MidnightPlan()).Generate(store_);
    const auto records = test::ReadStoredRecords(store_);
    // A picture of channel 1 in the middle of file pair 2, not a key frame.
    std::size_t index = 0, fileRecord = 0, chosen = 0;
    // The same record is needed under two numbers. `chosen` is its place among all records, for
    // looking up its offset, and `fileRecord` is its place within pair 2, which CorruptRecordMagic
    // takes. With 100 records in pair 1 and 40 in pair 2 the search starts at fileRecord 20; a
    // match at 21 gives chosen = 121.
    std::size_t inFile = 0;
    for (const auto& r : records) inFile += r.fileNumber == 2;
    for (const auto& r : records) {
        if (r.fileNumber == 2) {
            if (fileRecord >= inFile / 2 && r.video && r.channel == 0 && !r.key) {
                chosen = index;
                break;
            }
            ++fileRecord;
        }
        ++index;
    }
    ASSERT_GT(fileRecord, 0u);
    CorruptRecordMagic(StoreFolder(store_), 2, fileRecord);

    const ExportRequest request =
        test::RequestFor(store_, folder_ / "out", "2026-03-01 23:59:40", "2026-03-02 00:00:20");
    const ExportResult result = ExportJob(request).Run();
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_FALSE(result.skipped.empty());
    EXPECT_EQ(result.skipped.front().fileNumber, 2u);
    // The skipped span includes its start and excludes its end. It may begin before the damaged
    // record but must contain that record's first byte.
    EXPECT_LE(result.skipped.front().fromOffset, std::int64_t(records[chosen].offset));
    EXPECT_GT(result.skipped.front().toOffset, std::int64_t(records[chosen].offset));
    bool told = false;
    for (const auto& w : result.warnings) told |= w.find("data file 2") != std::string::npos;
    EXPECT_TRUE(told);

    // What is there is recorded pictures in order; the damaged one is not among them.
    const auto expected = ExpectedPictures(records, 0, request.from, request.to);
    const ClipContents clip = test::ReadClip(request.outFolder + "/ch1-1.mp4");
    const auto packets = VideoPackets(clip);
    ASSERT_LT(packets.size(), expected.size());
    // The clip may have gaps, so the two lists are walked together and `e` only moves forward.
    // With recorded times 0, 40, 80 and 120 and clip times 0, 40 and 120, it passes over 80 and
    // meets the last packet at index 3. A packet out of order, or at a time nothing was recorded,
    // runs `e` off the end. Both lists count from the same first picture, which holds because the
    // damage lies in pair 2 and the range starts in pair 1.
    std::size_t e = 0;
    for (const auto* p : packets) {
        while (e < expected.size() && expected[e]->ms - expected.front()->ms != p->ms) ++e;
        ASSERT_LT(e, expected.size()) << "a picture that was not recorded at " << p->ms;
        EXPECT_EQ(test::NalUnitsOfLengthPrefixed(p->data),
                  test::NalUnitsOfAnnexB(expected[e]->payload));
        EXPECT_NE(expected[e], &records[chosen]);
        // Stepping past the match keeps a repeated packet from matching the same record twice.
        ++e;
    }
    ExpectPlaysWithoutErrors(request.outFolder + "/ch1-1.mp4");
}

TEST_F(DamagedStoreExportTest, UnreadableStretchesAreSkippedAndReported) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each
        // changes the plan before the store is generated.
        void (*damage)(StorePlan&);
    };
    const Case cases[] = {
        {"data file cut inside a record",
         [](StorePlan& p) {
             p.faults.truncations = {{2, std::nullopt}};
         }},
        {"picture larger than the reader's buffer",
         [](StorePlan& p) {
             p.faults.overlong = {{2, false, 0}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        StorePlan plan = test::MidnightPlan();
        c.damage(plan);
        StoreGenerator(plan).Generate(folder / "store");
        const auto records = test::ReadStoredRecords(folder / "store");

        const ExportRequest request = test::RequestFor(
            folder / "store", folder / "out", "2026-03-01 23:59:40", "2026-03-02 00:00:20");
        const ExportResult result = ExportJob(request).Run();
        ASSERT_TRUE(result.ok) << result.error;
        // One stretch of damage gives one entry, not one for each record lost in it.
        ASSERT_EQ(result.skipped.size(), 1u);
        EXPECT_EQ(result.skipped.front().fileNumber, 2u);

        // The pictures after the damage are there again, recorded ones in order.
        const auto expected = ExpectedPictures(records, 0, request.from, request.to);
        const ClipContents clip = test::ReadClip(request.outFolder + "/ch1-1.mp4");
        const auto packets = VideoPackets(clip);
        ASSERT_FALSE(packets.empty());
        // The last picture keeps its recorded distance from the first. This shows both that the
        // export picked up again after the damage and that the gap was left in the timeline and
        // not closed up.
        EXPECT_EQ(packets.back()->ms, expected.back()->ms - expected.front()->ms);
        // The same forward walk as in CorruptRecordIsSkippedAndReported: missing pictures are
        // passed over, while repeated or reordered ones fail.
        std::size_t e = 0;
        for (const auto* p : packets) {
            while (e < expected.size() && expected[e]->ms - expected.front()->ms != p->ms) ++e;
            ASSERT_LT(e, expected.size()) << "a picture that was not recorded at " << p->ms;
            ASSERT_EQ(test::NalUnitsOfLengthPrefixed(p->data),
                      test::NalUnitsOfAnnexB(expected[e]->payload));
            ++e;
        }
        ExpectPlaysWithoutErrors(request.outFolder + "/ch1-1.mp4");
    }
}

TEST_F(DamagedStoreExportTest, PictureSizeChangeStartsTheNextFile) {
    StorePlan plan = test::MidnightPlan();
    // Channel 0 changes from 160x96 to 128x80 at 23:59:51, inside the range requested below, so
    // both sizes fall into one export.
    plan.sizeChanges = {{0, CalendarTime{2026, 3, 1, 23, 59, 51}, 128, 80}};
    StoreGenerator(plan).Generate(store_);
    const auto records = test::ReadStoredRecords(store_);

    ExportRequest request =
        test::RequestFor(store_, folder_ / "out", "2026-03-01 23:59:40", "2026-03-02 00:00:00");
    request.channels = {0};
    const ExportResult result = ExportJob(request).Run();
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.clips.size(), 2u);

    const auto expected = ExpectedPictures(records, 0, request.from, request.to);
    // The first record with the new width marks where the second file must begin. It has to exist,
    // otherwise the second list below would be empty.
    auto split = std::find_if(expected.begin(), expected.end(),
                              [](const StoredRecord* r) { return r->width == 128; });
    ASSERT_NE(split, expected.end());
    const ClipContents first = test::ReadClip(request.outFolder + "/ch1-1.mp4");
    const ClipContents second = test::ReadClip(request.outFolder + "/ch1-2.mp4");
    EXPECT_EQ(first.width, 160);
    EXPECT_EQ(second.width, 128);
    EXPECT_EQ(second.height, 80);
    // Each part is compared on its own because every file counts time from its own first picture
    // and must open with a key frame. If the new size starts at 23:59:51.000, that picture is
    // 11000 ms into the range but stands at 0 in ch1-2.mp4.
    ExpectSamePictures({expected.begin(), split}, first);
    ExpectSamePictures({split, expected.end()}, second);
    ExpectPlaysWithoutErrors(request.outFolder + "/ch1-2.mp4");
}

// A file pair that cannot be opened at all (no index, a FIFO for a file) is named in
// `skipped` and the warnings, and the export goes on with the pair after it.
TEST_F(DamagedStoreExportTest, APairThatCannotBeOpenedIsReportedAndPassedOver) {
    struct Case {
        const char* name;
        void (*damage)(StorePlan&);
        const char* reason;
    };
    const Case cases[] = {
        {"no index", [](StorePlan& p) { p.faults.missingIndex = {2}; }, "file pair 2 has no index"},
        {"a FIFO for its index", [](StorePlan& p) { p.faults.fifoIndexFiles = {2}; },
         "its index is not a regular file"},
        {"a FIFO for its data file", [](StorePlan& p) { p.faults.fifoDataFiles = {2}; },
         "its data file is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        StorePlan plan = test::MidnightPlan();  // pair 2: 23:59:50 to 00:00:10
        c.damage(plan);
        StoreGenerator(plan).Generate(folder / "store");
        ExportRequest request = test::RequestFor(folder / "store", folder / "out",
                                                 "2026-03-01 23:59:40", "2026-03-02 00:00:20");
        request.channels = {0};
        const ExportResult result = ExportJob(request).Run();
        ASSERT_TRUE(result.ok) << result.error;
        // Searched for by file number, since other entries may come before it.
        const auto pair2 = std::find_if(result.skipped.begin(), result.skipped.end(),
                                        [](const SkippedSpan& s) { return s.fileNumber == 2; });
        ASSERT_NE(pair2, result.skipped.end());
        EXPECT_NE(pair2->reason.find(c.reason), std::string::npos) << pair2->reason;
        // The text names a whole minute, which is coarser than the times pair 2 really covers.
        EXPECT_NE(pair2->reason.find("2026-03-02 00:00:00 to 2026-03-02 00:01:00"),
                  std::string::npos)
            << pair2->reason;
        // The warning has to repeat the reason word for word, so that both lists tell the same
        // story.
        EXPECT_TRUE(std::any_of(result.warnings.begin(), result.warnings.end(),
                                [&](const std::string& w) { return w == pair2->reason; }));
        // The pictures of pair 3 are there; none of pair 2's.
        ASSERT_FALSE(result.clips.empty());
        // The range ends at 00:00:20, so a last picture at 00:00:19 or later can only come from
        // the pair after the broken one.
        EXPECT_GE(result.clips.back().lastMs, test::At("2026-03-02 00:00:19") * 1000);
        // The number of clips is left open, because the gap may split the export into several
        // files; every one of them is searched.
        for (const ClipFileReport& report : result.clips) {
            const ClipContents clip = test::ReadClip(request.outFolder + "/" + report.name);
            for (const auto* p : VideoPackets(clip)) {
                // Packet times count from the clip's start, and adding the report's firstMs turns
                // them back into recorded times: a clip that starts at 00:00:10.000 with a packet
                // at 500 ms gives 00:00:10.500, which is allowed.
                const std::int64_t ms = report.firstMs + p->ms;
                // The forbidden window opens one second after pair 2 begins, which leaves room for
                // pictures at the seam with pair 1. It closes just before 00:00:10, where pair 3
                // takes over.
                EXPECT_FALSE(ms >= test::At("2026-03-01 23:59:51") * 1000 &&
                             ms < test::At("2026-03-02 00:00:10") * 1000)
                    << "a picture at " << ms;
            }
        }
    }
}

// Records that name no picture size, and a key frame without bytes: the export goes on,
// says so, and writes no empty picture.
TEST_F(DamagedStoreExportTest, PicturesWithoutASizeOrBytesDoNotFailTheExport) {
    struct Case {
        const char* name;
        void (*damage)(StorePlan&);
        // The range belongs to the case because the second one must stay inside pair 2. No record
        // it reads then names a usable size, yet the clip must still be 160x96, so the size has to
        // come from somewhere other than those records' size fields.
        const char* from;
        const char* to;
        const char* note;
    };
    const Case cases[] = {
        {"every record of pair 2 claims 0x0",
         [](StorePlan& p) {
             p.faults.claimedSizes = {{2, 0, 0, true}};
         },
         "2026-03-01 23:59:40", "2026-03-02 00:00:20", "records name no picture size (0x0)"},
        {"a range inside a pair whose records claim 0x0",
         [](StorePlan& p) {
             p.faults.claimedSizes = {{2, 0, 0, true}};
         },
         "2026-03-01 23:59:52", "2026-03-02 00:00:08", "records name no picture size (0x0)"},
        {"a key frame of 0 bytes", [](StorePlan& p) { p.faults.emptyKeyFrames = {2}; },
         "2026-03-01 23:59:40", "2026-03-02 00:00:20", "records without picture bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        StorePlan plan = test::MidnightPlan();
        c.damage(plan);
        StoreGenerator(plan).Generate(folder / "store");
        ExportRequest request = test::RequestFor(folder / "store", folder / "out", c.from, c.to);
        request.channels = {0};
        const ExportResult result = ExportJob(request).Run();
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(result.clips.size(), 1u);  // no new file for a size that is not one
        // The size is checked in the report here and again in the file below, as the two could
        // differ.
        EXPECT_EQ(result.clips[0].width, 160);
        EXPECT_EQ(result.clips[0].height, 96);
        EXPECT_TRUE(
            std::any_of(result.warnings.begin(), result.warnings.end(),
                        [&](const std::string& w) { return w.find(c.note) != std::string::npos; }));
        const ClipContents clip = test::ReadClip(request.outFolder + "/ch1-1.mp4");
        EXPECT_EQ(clip.width, 160);
        const auto packets = VideoPackets(clip);
        ASSERT_FALSE(packets.empty());
        // The record without bytes has to be left out altogether; writing it as an empty packet
        // would fail here.
        for (const auto* p : packets) EXPECT_FALSE(p->data.empty()) << "at " << p->ms;
        ExpectPlaysWithoutErrors(request.outFolder + "/ch1-1.mp4");
    }
}

// A day map that is a link in a loop: the export ends with a clear result, never an
// exception, and no clip is left without its manifest.
TEST_F(DamagedStoreExportTest, ADayMapThatIsALinkInALoopEndsCleanly) {
    StoreGenerator(test::MidnightPlan()).Generate(store_);
    // The real map has to go first, since a link cannot be created under a name that exists.
    fs::remove(store_ + "/rdb/20260302");
    // A relative target is resolved from the link's own folder, so this link points at itself and
    // opening it fails with too many levels of links.
    fs::create_symlink("20260302", store_ + "/rdb/20260302");
    const ExportRequest request =
        test::RequestFor(store_, folder_ / "out", "2026-03-01 23:59:40", "2026-03-02 00:00:20");
    const ExportResult result = ExportJob(request).Run();
    // Either outcome is accepted as long as it is consistent: success needs a manifest and a
    // warning that names the map, failure needs a message and no clip left behind. An exception
    // from Run() would fail the test before this point.
    if (result.ok) {
        EXPECT_TRUE(fs::is_regular_file(request.outFolder + "/manifest.json"));
        EXPECT_TRUE(std::any_of(
            result.warnings.begin(), result.warnings.end(),
            [](const std::string& w) { return w.find("rdb/20260302") != std::string::npos; }));
    } else {
        EXPECT_FALSE(result.error.empty());
        for (const auto& name : test::FileNamesIn(request.outFolder))
            EXPECT_EQ(name.find(".mp4"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace tavi
