/*
 * Checks CBasketManager against small stores built on disk, comparing the payloads, positions and
 * entry numbers it reports with what the writer recorded. ReaderTest uses two sound one-minute
 * pairs to try opening by time, path or number and then stepping in file order or by key frame,
 * while the tests on DamagedPairTest write their own faulty pairs. The reader's read point carries
 * over from call to call and decides what the next read returns, so a test reopens or closes the
 * reader when it needs a known starting point. Reads fill one guarded Descriptor, and ExpectRecord
 * computes the expected payload again from the record's fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "store/basket_manager.h"
#include "tests/store/small_store.h"

namespace tavi::test {
namespace {

// A descriptor with its two payload buffers, each followed by guard bytes that a read
// must never touch.
struct Descriptor {
    static constexpr std::size_t kGuard = 64;
    std::vector<std::uint8_t> video =
        std::vector<std::uint8_t>(kVideoPayloadCapacity + kGuard, 0xA5);
    std::vector<std::uint8_t> audio =
        std::vector<std::uint8_t>(kAudioPayloadCapacity + kGuard, 0xA5);
    FrameDescriptor d;

    // The descriptor points into this object's own vectors, so a copied Descriptor would still aim
    // at the buffers of the one it was copied from. The fixtures therefore hold one as a member
    // and use it in place.
    Descriptor() {
        d.videoData = video.data();
        d.audioData = audio.data();
    }
    // Lowers the capacities the reader sees without resizing the vectors, so the payload pointers
    // stay valid. Everything from the new capacity to the end becomes guard: after Shrink(1000,
    // 500), video byte 1000 is the first one a read must leave alone. Neither capacity may exceed
    // the size of its vector.
    void Shrink(std::size_t videoCapacity, std::size_t audioCapacity) {
        d.videoCapacity = videoCapacity;
        d.audioCapacity = audioCapacity;
        std::fill(video.begin() + long(videoCapacity), video.end(), 0xA5);
        std::fill(audio.begin() + long(audioCapacity), audio.end(), 0xA5);
    }
    bool GuardsIntact() const {
        auto clean = [](const std::vector<std::uint8_t>& b, std::size_t from) {
            return std::all_of(b.begin() + long(from), b.end(),
                               [](std::uint8_t x) { return x == 0xA5; });
        };
        return clean(video, d.videoCapacity) && clean(audio, d.audioCapacity);
    }
};

// The descriptor holds exactly this record, payload included.
void ExpectRecord(const FrameDescriptor& d, const WrittenRecord& r) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's loop
    // goes on with its next record.
    ASSERT_EQ(d.kind, r.video ? kVideoFrame : kAudioFrame);
    EXPECT_EQ(d.channel, r.channel);
    EXPECT_EQ(d.seconds, FromStoredTime(r.stored));
    EXPECT_EQ(d.milliseconds, r.milliseconds);
    // The sizes must agree before the comparison below, which reads r.size bytes from the expected
    // payload.
    ASSERT_EQ(d.size, r.size);
    // The store's filler bytes follow from channel, time, milliseconds and size, so they can be
    // computed again here. Audio filler is made with 100 in place of a channel, and any other
    // number would give different bytes.
    const auto expected =
        FillerPayload(r.video ? r.channel : 100, r.stored, r.milliseconds, r.size);
    EXPECT_EQ(std::memcmp(r.video ? d.videoData : d.audioData, expected.data(), r.size), 0);
    // Frame type 0 marks a key frame. Audio records are left out because they keep the frame type
    // of the video record before them.
    if (r.video) {
        EXPECT_EQ(d.frameType == 0, r.key);
    }
}

constexpr CalendarTime kTen{2026, 3, 1, 10, 0, 0};
constexpr CalendarTime kTenOne{2026, 3, 1, 10, 1, 0};

// Two consecutive file pairs of one minute each, two channels; the second pair starts
// with an audio record.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.AddPair({.fileNumber = 5, .start = kTen});
        store.AddPair({.fileNumber = 6, .start = kTenOne, .audioFirst = true});
        // A fatal failure in SetUp keeps the test body from running, so no test reads through a
        // reader without a root.
        ASSERT_TRUE(reader.SetRoot(store.Path()));
    }

    SmallStore store;
    CBasketManager reader;
    Descriptor buf;
    // Another name for the descriptor inside buf, so what is read through d lands in the buffers
    // that GuardsIntact checks.
    FrameDescriptor& d = buf.d;
};

// OpenAt works to the minute: asked for 10:01:30, it stands at entry 0 of the pair that starts at
// 10:01:00. The 30 seconds survive only in CurrentTime.
TEST_F(ReaderTest, OpenAtStartsAtTheSmallestOffsetOfItsMinute) {
    const DisplayTime asked = SmallStore::Display({2026, 3, 1, 10, 1, 30});
    ASSERT_TRUE(reader.OpenAt(asked));
    EXPECT_EQ(reader.FileNumber(), 6u);
    EXPECT_EQ(reader.CurrentTime(), asked);  // the time asked for, not the entry's
    EXPECT_EQ(reader.EntryIndex(), 0);
    EXPECT_EQ(reader.EntryCount(), std::int64_t(store.KeyFrames(6).size()));
    ASSERT_TRUE(reader.ReadNext(d));
    ExpectRecord(d, store.KeyFrames(6)[0]);
    EXPECT_STREQ(d.caption, "CAM1");
    EXPECT_EQ(d.sideData.gpsValid, 1);
}

// To the second: play starts at the earliest of each channel's last key frame at or
// before it, and reads on in file order from there.
TEST_F(ReaderTest, OpenAtSecondStartsAtTheKeyFramesOfThatSecond) {
    for (int second : {0, 1, 17, 30, 59}) {
        SCOPED_TRACE(second);
        const DisplayTime asked = SmallStore::Display({2026, 3, 1, 10, 1, second});
        const std::uint32_t stored = SmallStore::Stored({2026, 3, 1, 10, 1, second});
        std::map<std::uint32_t, WrittenRecord> lastKey;
        // Later key frames overwrite earlier ones, which leaves the last one at or before the
        // second for each channel. This relies on KeyFrames listing them in recording order.
        for (const WrittenRecord& key : store.KeyFrames(6))
            if (key.stored <= stored) lastKey[key.channel] = key;
        ASSERT_EQ(lastKey.size(), 2u);
        const WrittenRecord first =
            std::min_element(lastKey.begin(), lastKey.end(), [](const auto& a, const auto& b) {
                return a.second.entry < b.second.entry;
            })->second;
        // A check on the store rather than the reader: both channels have a key frame in each
        // second tried, so the earlier of the two lies in the very second asked for.
        EXPECT_EQ(first.stored, stored);

        ASSERT_TRUE(reader.OpenAtSecond(asked));
        EXPECT_EQ(reader.CurrentTime(), asked);
        EXPECT_EQ(reader.EntryIndex(), first.entry);
        const auto& records = store.Records(6);
        // Entry numbers count key frames only, while ReadNext also returns delta frames and audio,
        // so the starting record has to be found by its offset.
        auto r = std::find_if(records.begin(), records.end(),
                              [&](const WrittenRecord& w) { return w.offset == first.offset; });
        ASSERT_NE(r, records.end());
        // Twelve records at most; near second 59 the file may end sooner, and then the loop stops
        // with it.
        for (int n = 0; n < 12 && r != records.end(); ++n, ++r) {
            ASSERT_TRUE(reader.ReadNext(d));
            ExpectRecord(d, *r);
        }
        // Key-frame reads go on from there too.
        ASSERT_TRUE(reader.OpenAtSecond(asked));
        // Reopening is needed because the reads above moved the read point. The opening key frame
        // is itself the read point, so a key-frame read steps past it and returns entry + 1.
        ASSERT_TRUE(reader.ReadNextKey(d));
        ExpectRecord(d, store.KeyFrames(6)[std::size_t(first.entry) + 1]);
    }
    // A minute without a recording is refused as OpenAt refuses it.
    EXPECT_FALSE(reader.OpenAtSecond(SmallStore::Display({2026, 3, 1, 10, 2, 5})));
}

// The two times miss in different ways: 10:02 lies on a recorded day just after its last minute,
// the other on a day without any pair.
TEST_F(ReaderTest, OpenAtFailsWhereNothingStarts) {
    EXPECT_FALSE(reader.OpenAt(SmallStore::Display({2026, 3, 1, 10, 2, 0})));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.OpenAt(SmallStore::Display({2026, 3, 2, 0, 0, 0})));
}

TEST_F(ReaderTest, ReadNextWalksBothPairsInFileOrder) {
    ASSERT_TRUE(reader.OpenAt(SmallStore::Display(kTen)));
    const auto& first = store.Records(5);
    std::uint32_t lastWidth = 0, lastEnabled = 0;
    for (const WrittenRecord& r : first) {
        ASSERT_TRUE(reader.ReadNext(d));
        ExpectRecord(d, r);
        if (!r.video) {
            // An audio record leaves the video members as the last video record set them.
            EXPECT_EQ(std::uint32_t(d.width), lastWidth);
            EXPECT_EQ(d.enabledMask, lastEnabled);
        }
        lastWidth = std::uint32_t(d.width);
        lastEnabled = d.enabledMask;
        // After a read the position is just behind the payload. A key frame of 100 bytes at offset
        // 1000 would leave it at 1000 + 84 + 60 + 100 = 1244, an audio record of the same size at
        // 1000 + 68 + 100 = 1168.
        EXPECT_EQ(reader.Position(),
                  std::int64_t(r.offset + (r.video ? 84 + (r.key ? 60 : 0) : 68) + r.size));
    }
    // Past the end: on to the next pair at its first indexed key frame (the audio record
    // before it is passed over), and from there every record in file order.
    const auto& second = store.Records(6);
    const auto first6 = std::find_if(second.begin(), second.end(), [&](const WrittenRecord& r) {
        return r.offset == store.KeyFrames(6)[0].offset;
    });
    ASSERT_NE(first6, second.end());
    // Makes sure that the pair really opens with audio; otherwise the loop below would not show
    // that anything was passed over.
    EXPECT_FALSE(second.front().video);
    for (auto r = first6; r != second.end(); ++r) {
        ASSERT_TRUE(reader.ReadNext(d));
        EXPECT_EQ(reader.FileNumber(), 6u);
        ExpectRecord(d, *r);
    }
    EXPECT_FALSE(reader.ReadNext(d));
    EXPECT_TRUE(buf.GuardsIntact());
}

TEST_F(ReaderTest, ReadNextKeyRunsOnIntoTheNextPair) {
    ASSERT_TRUE(reader.OpenAt(SmallStore::Display(kTen)));
    const auto keys = store.KeyFrames(5);
    // Starts at 1 because OpenAt already stands on key frame 0, which ReadNextKey steps past.
    for (std::size_t k = 1; k < keys.size(); ++k) {
        ASSERT_TRUE(reader.ReadNextKey(d));
        ExpectRecord(d, keys[k]);
    }
    // Crossing into a new pair returns its entry 0, not entry 1, so no key frame is lost at the
    // border.
    ASSERT_TRUE(reader.ReadNextKey(d));
    EXPECT_EQ(reader.FileNumber(), 6u);
    ExpectRecord(d, store.KeyFrames(6)[0]);
}

// Backwards every key frame comes once: entry 0 of a pair, then the last key frame of
// the pair before it.
TEST_F(ReaderTest, ReadPrevKeyGoesThroughEntryZeroToTheLastKeyOfThePreviousPair) {
    ASSERT_TRUE(reader.OpenAt(SmallStore::Display(kTenOne)));
    ASSERT_TRUE(reader.ReadNextKey(d));
    ExpectRecord(d, store.KeyFrames(6)[1]);
    ASSERT_EQ(reader.EntryIndex(), 1);

    ASSERT_TRUE(reader.ReadPrevKey(d));
    EXPECT_EQ(reader.FileNumber(), 6u);
    ExpectRecord(d, store.KeyFrames(6)[0]);
    const auto keys = store.KeyFrames(5);
    // Counts back from the end of pair 5: back = 1 is its last key frame, back = 3 the third from
    // last.
    for (std::size_t back = 1; back <= 3; ++back) {
        ASSERT_TRUE(reader.ReadPrevKey(d));
        EXPECT_EQ(reader.FileNumber(), 5u);
        ExpectRecord(d, keys[keys.size() - back]);
    }
}

TEST_F(ReaderTest, ReadPrevKeyAfterReadNextReturnsThatKeyFrameFirst) {
    ASSERT_TRUE(reader.OpenAt(SmallStore::Display(kTen)));
    const auto keys = store.KeyFrames(5);
    do {
        // Both channels can have a key frame in the same second, so the loop compares the channel
        // as well. If key frame 6 never came, the failing read at the end of the data would stop
        // the loop.
        ASSERT_TRUE(reader.ReadNext(d));
    } while (!(d.kind == kVideoFrame && d.frameType == 0 &&
               d.seconds == FromStoredTime(keys[6].stored) && d.channel == keys[6].channel));
    // After ReadNext has returned a key frame, the first step back returns that same one. After
    // ReadNextKey it returns the one before, as the previous test shows.
    ASSERT_TRUE(reader.ReadPrevKey(d));
    ExpectRecord(d, keys[6]);
    ASSERT_TRUE(reader.ReadPrevKey(d));
    ExpectRecord(d, keys[5]);
}

TEST_F(ReaderTest, ReadPrevKeyFailsAtTheStartOfTheData) {
    ASSERT_TRUE(reader.OpenAt(SmallStore::Display(kTen)));
    EXPECT_FALSE(reader.ReadPrevKey(d));
}

TEST_F(ReaderTest, ReadsOnAClosedReaderStartAtTheEarliestPair) {
    // With no pair open there is no current key frame to step past, so this read returns entry 0,
    // where the same call after OpenAt returns entry 1.
    ASSERT_TRUE(reader.ReadNextKey(d));
    EXPECT_EQ(reader.FileNumber(), 5u);
    ExpectRecord(d, store.KeyFrames(5)[0]);

    reader.Close();
    EXPECT_EQ(reader.EntryCount(), 0);
    ASSERT_TRUE(reader.ReadNext(d));
    EXPECT_EQ(reader.FileNumber(), 5u);
    EXPECT_EQ(d.frameType, 0u);

    reader.Close();
    // A closed reader stands before the earliest pair: forward reads find pair 5, and a backward
    // read finds nothing.
    EXPECT_FALSE(reader.ReadPrevKey(d));
}

TEST_F(ReaderTest, OpenFileWithoutIndexReadsInFileOrderOnly) {
    store.AddPair({.fileNumber = 5, .start = kTen, .audioFirst = true});
    // Only the index goes. The data file still opens, but with no entries to seek by, it can be
    // read in file order alone.
    std::filesystem::remove(store.Folder().IndexFilePath(5));
    const std::string path = store.Folder().DataFilePath(5);

    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_EQ(reader.EntryCount(), 0);
    EXPECT_EQ(reader.CurrentTime(), SmallStore::Display(kTen));
    ASSERT_TRUE(reader.ReadNext(d));
    ExpectRecord(d, store.Records(5)[1]);  // the audio record before it is skipped

    ASSERT_TRUE(reader.OpenFile(path));
    ASSERT_TRUE(reader.ReadNextKey(d));  // no index: straight to the next pair
    EXPECT_EQ(reader.FileNumber(), 6u);
    ExpectRecord(d, store.KeyFrames(6)[0]);
}

TEST_F(ReaderTest, OpenFileWithIndexStartsAtItsFirstValidEntry) {
    ASSERT_TRUE(reader.OpenFile(store.Folder().DataFilePath(6)));
    EXPECT_EQ(reader.FileNumber(), 6u);
    EXPECT_EQ(reader.EntryIndex(), 0);
    // Pair 6 begins with an audio record, so even before the first read the position is already
    // past it, at the first indexed key frame.
    EXPECT_EQ(reader.Position(), std::int64_t(store.KeyFrames(6)[0].offset));
    EXPECT_FALSE(reader.OpenFile(store.Path() + "/missing.bkt"));
    // A failed open also gives up the pair that was open before it; the reader does not fall back
    // to pair 6.
    EXPECT_FALSE(reader.IsOpen());
}

TEST(IndexPathTest, EveryBktInThePathIsReplaced) {
    EXPECT_EQ(CBasketManager::IndexPathFor("/cards/old.bkt/00000005.bkt"),
              "/cards/old.idx/00000005.idx");
    EXPECT_EQ(CBasketManager::IndexPathFor("/a/b.bktx/c.bkt"), "/a/b.idxx/c.idx");
}

TEST_F(ReaderTest, OpenAtEndNeedsAValidEntry) {
    ASSERT_TRUE(reader.OpenNumberAtEnd(5));
    const auto keys = store.KeyFrames(5);
    EXPECT_EQ(reader.EntryIndex(), std::int64_t(keys.size() - 1));
    EXPECT_EQ(reader.Position(), std::int64_t(keys.back().offset));

    DataFileWriter empty(store.Folder(), 9);
    VideoRecord v;
    v.time = SmallStore::Stored(kTen);
    empty.AppendVideo(v, FillerPayload(0, v.time, 0, 10));
    // The data file holds a picture, but its index claims no entries. Opening at the end needs a
    // last entry to stand on and fails, while opening at the start still works.
    empty.OverrideEntryCount(0);
    empty.Finish();
    EXPECT_FALSE(reader.OpenNumberAtEnd(9));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.OpenNumberAtStart(9));
}

// Hand-made pairs for records that a recorder should not write but a damaged card holds.
class DamagedPairTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(reader.SetRoot(store.Path())); }

    // Stored times count seconds, so second is simply added to 10:00:00. The channel is left at
    // its default, which puts all these pictures on one channel.
    VideoRecord Video(std::uint32_t second, bool key) {
        VideoRecord v;
        v.time = SmallStore::Stored(kTen) + second;
        v.frameType = key ? 0 : 1;
        v.width = 640;
        v.height = 360;
        return v;
    }
    // Depends only on the record's fields and the size, so a test can call it again later to get
    // the bytes it wrote. The time must be final before the first call.
    static std::vector<std::uint8_t> Payload(const VideoRecord& v, std::uint32_t size) {
        return FillerPayload(v.channel, v.time, v.milliseconds, size);
    }

    SmallStore store;
    CBasketManager reader;
    Descriptor buf;
    FrameDescriptor& d = buf.d;
};

TEST_F(DamagedPairTest, SideDataOnlyWhereTheRecordCarriesIt) {
    DataFileWriter pair(store.Folder(), 1);
    SideData side;
    side.gpsValid = 1;
    std::strcpy(side.latitude, "3731.0000");
    VideoRecord first = Video(0, true);
    first.sideData = side;
    pair.AppendVideo(first, Payload(first, 50));
    VideoRecord flaggedDelta = Video(0, false);
    flaggedDelta.sideFlag = 1;  // a delta frame never carries the block
    pair.AppendVideo(flaggedDelta, Payload(flaggedDelta, 60));
    VideoRecord bareKey = Video(1, true);
    bareKey.sideFlag = 0;
    pair.AppendVideo(bareKey, Payload(bareKey, 70));
    pair.Finish();

    ASSERT_TRUE(reader.OpenFile(pair.DataPath()));
    for (const auto& [record, size] :
         {std::pair{first, 50u}, {flaggedDelta, 60u}, {bareKey, 70u}}) {
        ASSERT_TRUE(reader.ReadNext(d));
        EXPECT_EQ(d.size, size);
        // If the reader took side data from the flagged delta, or expected it in the bare key
        // frame, it would start the payload too late and this comparison would fail.
        EXPECT_EQ(std::memcmp(d.videoData, Payload(record, size).data(), size), 0);
        // Neither later record brings side data, so the descriptor still shows the latitude of the
        // first one.
        EXPECT_STREQ(d.sideData.latitude, "3731.0000");
    }
}

TEST_F(DamagedPairTest, PayloadsLargerThanTheirBufferArePassedOver) {
    // The sizes below sit right at these limits: 1001 and 501 are one byte too many, while the
    // last key frame fills its 1000 bytes exactly and must be delivered.
    buf.Shrink(1000, 500);
    DataFileWriter pair(store.Folder(), 1);
    const VideoRecord key = Video(0, true), big = Video(0, false), secondKey = Video(1, true),
                      bigKey = Video(2, true), last = Video(3, true);
    pair.AppendVideo(key, Payload(key, 100));
    pair.AppendVideo(big, Payload(big, 1001));
    AudioRecord loud;
    pair.AppendAudio(loud, std::vector<std::uint8_t>(501, 0x7F));
    pair.AppendVideo(secondKey, Payload(secondKey, 100));
    pair.AppendVideo(bigKey, Payload(bigKey, 5000));
    pair.AppendVideo(last, Payload(last, 1000));
    pair.Finish();

    ASSERT_TRUE(reader.OpenFile(pair.DataPath()));
    for (const VideoRecord* expected : {&key, &secondKey, &last}) {
        ASSERT_TRUE(reader.ReadNext(d));
        EXPECT_EQ(d.seconds, FromStoredTime(expected->time));
    }
    EXPECT_EQ(d.size, 1000u);
    // Backwards the big key frame is passed over as well.
    ASSERT_TRUE(reader.ReadPrevKey(d));
    EXPECT_EQ(d.seconds, FromStoredTime(last.time));
    ASSERT_TRUE(reader.ReadPrevKey(d));
    EXPECT_EQ(d.seconds, FromStoredTime(secondKey.time));

    ASSERT_TRUE(reader.OpenFile(pair.DataPath()));
    ASSERT_TRUE(reader.ReadNextKey(d));
    EXPECT_EQ(d.seconds, FromStoredTime(secondKey.time));
    ASSERT_TRUE(reader.ReadNextKey(d));
    EXPECT_EQ(d.seconds, FromStoredTime(last.time));
    EXPECT_TRUE(buf.GuardsIntact());
}

TEST_F(DamagedPairTest, TruncatedRecordFailsTheReadAndKeepsTheLastRecord) {
    DataFileWriter pair(store.Folder(), 1);
    const VideoRecord key = Video(0, true), cut = Video(0, false);
    pair.AppendVideo(key, Payload(key, 100));
    const auto at = pair.AppendVideo(cut, Payload(cut, 400)).recordOffset;
    pair.Finish();
    // Keeps the 84 bytes before the payload and half of its 400 bytes, so the record looks whole
    // until its payload is read.
    std::filesystem::resize_file(pair.DataPath(), at + 84 + 200);

    ASSERT_TRUE(reader.OpenFile(pair.DataPath()));
    ASSERT_TRUE(reader.ReadNext(d));
    EXPECT_FALSE(reader.ReadNext(d));
    // The failed read must not have touched the descriptor: size and frame type are still those of
    // the key frame, not 400 and 1.
    EXPECT_EQ(d.size, 100u);
    EXPECT_EQ(d.frameType, 0u);
}

TEST_F(DamagedPairTest, BadMagicSkipsAheadThroughTheIndex) {
    DataFileWriter pair(store.Folder(), 1);
    std::vector<VideoRecord> keys;
    for (std::uint32_t s = 0; s < 4; ++s) keys.push_back(Video(s, true));
    pair.AppendVideo(keys[0], Payload(keys[0], 100));
    // These bytes sit where the next record should begin, so reading in file order cannot go on
    // and the reader has to find a new start through the index.
    pair.AppendRaw(std::vector<std::uint8_t>(44, 0xEE));
    for (std::size_t k = 1; k < keys.size(); ++k) pair.AppendVideo(keys[k], Payload(keys[k], 100));
    pair.Finish();

    ASSERT_TRUE(reader.OpenFile(pair.DataPath()));
    ASSERT_TRUE(reader.ReadNext(d));
    EXPECT_EQ(d.seconds, FromStoredTime(keys[0].time));
    // The garbage advances the cursor once and the key-frame read once more.
    ASSERT_TRUE(reader.ReadNext(d));
    // Key frames 1 and 2 are not returned: of the four written, this way of recovering delivers 0
    // and 3.
    EXPECT_EQ(d.seconds, FromStoredTime(keys[3].time));
}

// Many entries that point back before the read point, then one whose record cannot be
// read: the search goes on after that entry, as starting it again entry by entry would,
// but reads each entry once.
TEST_F(DamagedPairTest, UnreadableEntryAfterManyPassedOverCostsOneScan) {
    constexpr std::uint32_t kStale = 5000;
    DataFileWriter pair(store.Folder(), 1);
    const VideoRecord first = Video(0, true), next = Video(1, true);
    const auto firstOffset =
        std::uint32_t(pair.AppendVideo(first, Payload(first, 100)).recordOffset);
    IndexRecord stale;
    stale.time = first.time;
    stale.recordOffset = firstOffset;
    for (std::uint32_t i = 0; i < kStale; ++i) pair.AppendIndexEntry(stale);
    IndexRecord unreadable = stale;
    unreadable.recordOffset = 0xFFFFFF00u;  // past the end of the data file
    pair.AppendIndexEntry(unreadable);
    pair.AppendVideo(next, Payload(next, 100));
    pair.Finish();

    ASSERT_TRUE(reader.OpenFile(pair.DataPath()));
    // Puts the read point behind the first record, which is what makes the 5000 entries that name
    // its offset point backwards.
    ASSERT_TRUE(reader.ReadNext(d));
    const std::uint64_t before = reader.IndexEntriesRead();
    ASSERT_TRUE(reader.ReadNextKey(d));
    EXPECT_EQ(d.seconds, FromStoredTime(next.time));
    // Entry 0 is the first key frame, 1 to 5000 are stale, 5001 is unreadable, and 5002 is the
    // next key frame.
    EXPECT_EQ(reader.EntryIndex(), std::int64_t(kStale) + 2);  // just after the unreadable one
    // Leaves room for two passes, 10,000 entries. Starting the search again from each stale entry
    // would read about 5000 × 5000 / 2, or 12.5 million.
    EXPECT_LE(reader.IndexEntriesRead() - before, 2u * kStale);
}

// An index header that counts far more entries than the file holds: reading forward
// runs off the real end and leaves the cursor at the count; reading back from there
// must not try each missing entry in turn.
TEST_F(DamagedPairTest, ReadingBackFromAWrongEntryCountSkipsTheMissingEntries) {
    constexpr std::uint32_t kClaimed = 2'000'000;
    DataFileWriter pair(store.Folder(), 1);
    std::vector<VideoRecord> keys;
    for (std::uint32_t s = 0; s < 3; ++s) {
        keys.push_back(Video(s, true));
        pair.AppendVideo(keys.back(), Payload(keys.back(), 100));
    }
    pair.OverrideEntryCount(kClaimed);
    pair.Finish();

    ASSERT_TRUE(reader.OpenFile(pair.DataPath()));
    ASSERT_TRUE(reader.ReadNextKey(d));
    ASSERT_TRUE(reader.ReadNextKey(d));
    EXPECT_EQ(d.seconds, FromStoredTime(keys[2].time));
    EXPECT_FALSE(reader.ReadNextKey(d));  // the end of the index, and no next pair
    EXPECT_EQ(reader.EntryIndex(), std::int64_t(kClaimed));

    const std::uint64_t before = reader.IndexEntriesRead();
    ASSERT_TRUE(reader.ReadPrevKey(d));
    EXPECT_EQ(d.seconds, FromStoredTime(keys[2].time));  // the key frame read last, first
    EXPECT_EQ(reader.EntryIndex(), 2);
    ASSERT_TRUE(reader.ReadPrevKey(d));
    EXPECT_EQ(d.seconds, FromStoredTime(keys[1].time));
    // Both steps back together may read ten entries, where trying each missing one in turn would
    // take almost two million.
    EXPECT_LE(reader.IndexEntriesRead() - before, 10u);
}

TEST_F(DamagedPairTest, PairsThatPointAtEachOtherEndTheReadInsteadOfLooping) {
    for (std::uint32_t n : {1u, 2u}) {
        DataFileWriter pair(store.Folder(), n);
        AudioRecord a;
        a.time = SmallStore::Stored(kTen);
        // The only entry of each pair leads to this audio record, so neither pair can satisfy a
        // key-frame read and the reader has to look for another one.
        const auto offset = pair.AppendAudio(a, std::vector<std::uint8_t>(10, 0));
        IndexRecord entry;
        entry.time = a.time;
        entry.recordOffset = std::uint32_t(offset);
        pair.AppendIndexEntry(entry);
        pair.OverrideChannelHeader(0, a.time, 1);
        pair.Finish();
    }
    DayMapWriter& map = store.DayMap(2026, 3, 1);
    // Minute 600 is 10:00, the time both pairs carry. With both slots on that minute, the search
    // for a following pair can lead from either one to the other, and the read must still end.
    map.SetSlot(0, 600, 1, 160);
    map.SetSlot(1, 600, 2, 160);
    map.SetTypeMask(0, 600, EventFlags::Always);
    store.WriteDayMaps();

    EXPECT_FALSE(reader.ReadNextKey(d));
    reader.Close();
    EXPECT_FALSE(reader.ReadNext(d));
}

}  // namespace
}  // namespace tavi::test
