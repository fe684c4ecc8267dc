/*
 * Writes data and index files into temporary stores and reads them back with the walking helpers
 * or as raw bytes. Small factories build records and payloads, the append calls report where each
 * record landed, and those placements are compared with what is found on disk. Files are read only
 * after Finish has been called or the writer has gone out of scope. Besides consistent files, the
 * tests produce contradictory fields, foreign bytes and overridden headers, because the writer
 * must store such requests exactly as given.
 */
#include "tools/storewriter/data_file_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <numeric>

#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"

namespace tavi {
namespace {

using test::ReadIndexFile;
using test::TempFolder;
using test::WalkDataFile;

// snprintf cuts each text to its field and terminates it. The acceleration values are fixed here
// and compared again in the read-back test, so both places have to change together.
SideData MakeSide(const char* lat, const char* lon, const char* heading, std::uint16_t speed) {
    SideData s;
    s.gpsValid = 1;
    s.speed = speed;
    std::snprintf(s.latitude, sizeof s.latitude, "%s", lat);
    std::snprintf(s.longitude, sizeof s.longitude, "%s", lon);
    std::snprintf(s.heading, sizeof s.heading, "%s", heading);
    s.accelX = -12;
    s.accelY = 7;
    s.accelZ = 101;
    return s;
}

// Bytes count up from the seed and wrap after 255, so a test can rebuild the expected content from
// size and seed alone.
std::vector<std::uint8_t> Payload(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> p(size);
    std::iota(p.begin(), p.end(), seed);
    return p;
}

// One record of a file to write: video when `audio` is false.
struct Planned {
    bool audio;
    VideoRecord video;
    AudioRecord sound;
    // Only the size is planned; the content is generated from the record's position in the plan,
    // both when writing and when checking.
    std::size_t payloadSize;
};

// Frame type 0 makes a key frame. The two masks differ (0x3F and 0x3D) so that swapping them would
// show. Channels count from 0 but captions from 1, so channel 0 is "CAM1". The key tag follows the
// time: 5000 s and 10 ms give 6010.
VideoRecord Video(std::uint32_t channel, std::uint32_t time, std::uint32_t ms,
                  std::uint32_t frameType, std::optional<SideData> side = {}) {
    VideoRecord v;
    v.channel = channel;
    v.time = time;
    v.milliseconds = ms;
    v.frameType = frameType;
    v.enabledMask = 0x3F;
    v.signalMask = 0x3D;
    v.eventFlags = EventFlags::Always | EventFlags::Trigger2;
    v.width = 640;
    v.height = 360;
    v.caption = "CAM" + std::to_string(channel + 1);
    v.voltage = 1375;
    v.keyTag = 1000 + time + ms;
    v.sideData = side;
    return v;
}

// These two wrap a record with its payload size and leave the member for the other kind at its
// defaults.
Planned V(VideoRecord v, std::size_t size) { return {false, std::move(v), {}, size}; }
Planned A(std::uint32_t track, std::uint32_t time, std::uint32_t ms, std::size_t size) {
    AudioRecord a;
    a.channel = track;
    a.time = time;
    a.milliseconds = ms;
    return {true, {}, a, size};
}

TEST(DataFileWriter, RecordsHeadersAndIndexReadBackAsWritten) {
    TempFolder dir;
    StoreFolder store(dir.Path());
    store.Create();
    const SideData gps = MakeSide("3751.1234", "-12233.5678", "271", 63);
    // Mixed channels, audio between video, a key frame without side data, a
    // non-key frame, a channel (8) in the last header row, and an empty payload.
    const std::vector<Planned> plan = {
        A(0, 5000, 0, 2000),
        V(Video(0, 5000, 0, 0, gps), 3000),
        V(Video(1, 5000, 10, 0), 2500),
        V(Video(0, 5000, 66, 1), 400),
        A(1, 5000, 125, 2000),
        V(Video(8, 5001, 5, 0, gps), 10),
        V(Video(1, 5001, 76, 2), 0),
    };

    std::vector<RecordPlacement> placed;
    {
        DataFileWriter writer(store, 42);
        for (std::size_t i = 0; i < plan.size(); ++i) {
            // A different seed per record makes payloads distinguishable: record 2 starts with
            // byte 34, record 3 with 51.
            const auto payload = Payload(plan[i].payloadSize, std::uint8_t(i * 17));
            // AppendAudio returns just the record offset, since audio gets no index entry; it is
            // wrapped with an empty index offset so that placements stay parallel to the plan.
            if (plan[i].audio)
                placed.push_back({writer.AppendAudio(plan[i].sound, payload), {}});
            else
                placed.push_back(writer.AppendVideo(plan[i].video, payload));
        }
        writer.Finish();
    }

    const auto data = WalkDataFile(store.DataFilePath(42));
    EXPECT_EQ(data.header.fileNumber, 42u);
    ASSERT_EQ(data.records.size(), plan.size());
    // The walk has to end exactly at the file's end, which rules out gaps between records and
    // leftover bytes after the last one.
    EXPECT_EQ(data.walkEnd, data.length);
    EXPECT_FALSE(data.stoppedAtBadMagic);

    // The raw bytes are needed beside the walked records to look inside the audio header, which
    // the walk does not decode.
    const auto bytes = test::ReadFileBytes(store.DataFilePath(42));
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const auto& r = data.records[i];
        const auto& p = plan[i];
        EXPECT_EQ(r.offset, placed[i].recordOffset);
        EXPECT_EQ(r.payload, Payload(p.payloadSize, std::uint8_t(i * 17)));
        if (p.audio) {
            EXPECT_EQ(r.frame.magic, kAudioMagic);
            EXPECT_EQ(r.frame.channel, p.sound.channel);
            EXPECT_EQ(r.frame.time, p.sound.time);
            EXPECT_EQ(r.frame.milliseconds, p.sound.milliseconds);
            // The AudioHeader is not interpreted and is written as zeros.
            for (std::size_t b = 0; b < kAudioHeaderSize; ++b)
                EXPECT_EQ(bytes[r.offset + kFrameHeaderSize + b], 0) << b;
            // The checks below compare with the planned video record, which holds only defaults
            // for an audio entry.
            continue;
        }
        const VideoRecord& v = p.video;
        EXPECT_EQ(r.frame.magic, kVideoMagic);
        EXPECT_EQ(r.frame.channel, v.channel);
        EXPECT_EQ(r.frame.size, p.payloadSize);
        EXPECT_EQ(r.frame.time, v.time);
        EXPECT_EQ(r.frame.milliseconds, v.milliseconds);
        EXPECT_EQ(r.frame.frameType, v.frameType);
        // Unless a test sets the flag by hand, the writer derives it from whether side data is
        // present.
        EXPECT_EQ(r.frame.sideFlag, v.sideData ? 1u : 0u);
        EXPECT_EQ(r.frame.enabledMask, v.enabledMask);
        EXPECT_EQ(r.frame.signalMask, v.signalMask);
        EXPECT_EQ(r.video->eventFlags, v.eventFlags);
        EXPECT_EQ(r.video->width, v.width);
        EXPECT_EQ(r.video->height, v.height);
        EXPECT_STREQ(reinterpret_cast<const char*>(r.video->caption), v.caption.c_str());
        EXPECT_EQ(r.video->voltage, v.voltage);
        EXPECT_EQ(r.keyTag, v.keyTag);
        ASSERT_EQ(r.side.has_value(), v.sideData.has_value());
        if (r.side) {
            EXPECT_EQ(r.side->gpsValid, 1);
            EXPECT_EQ(r.side->speed, 63);
            EXPECT_STREQ(r.side->latitude, "3751.1234");
            EXPECT_STREQ(r.side->longitude, "-12233.5678");
            EXPECT_STREQ(r.side->heading, "271");
            EXPECT_EQ(r.side->accelX, -12);
            EXPECT_EQ(r.side->accelY, 7);
            EXPECT_EQ(r.side->accelZ, 101);
        }
    }

    // Header rows: the first video time of each channel; audio tracks mark nothing.
    const std::array<std::uint32_t, kStoreChannels> firstTime = {5000, 5000, 0, 0,   0,
                                                                 0,    0,    0, 5001};
    // Channel 0 keeps 5000 although it has a later frame in the same file, and channel 8 first
    // appears in record 5 at 5001.
    for (int c = 0; c < kStoreChannels; ++c) {
        EXPECT_EQ(data.header.firstTime[c], firstTime[c]) << c;
        EXPECT_EQ(data.header.hasData[c], firstTime[c] ? 1u : 0u) << c;
    }

    // One index entry per key frame, in file order, each matching its record.
    const auto index = ReadIndexFile(store.IndexFilePath(42));
    // The key frames are plan entries 1, 2 and 5, so index entries 0, 1 and 2 must point to those
    // records.
    std::vector<std::size_t> keyRecords;
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (!plan[i].audio && plan[i].video.frameType == 0) keyRecords.push_back(i);
    ASSERT_EQ(index.entries.size(), keyRecords.size());
    EXPECT_EQ(index.header.entryCount, keyRecords.size());
    // The index file repeats the first times of the data file's header, and the two must agree.
    EXPECT_EQ(index.header.firstTime, data.header.firstTime);
    for (std::size_t k = 0; k < keyRecords.size(); ++k) {
        const auto& e = index.entries[k];
        const auto& r = data.records[keyRecords[k]];
        // The offset returned by AppendVideo must be the place where the entry really lies,
        // because callers can use it to refer to the entry later.
        EXPECT_EQ(placed[keyRecords[k]].indexOffset, IndexEntryOffset(std::int64_t(k)));
        EXPECT_EQ(e.entry.magic, kIndexMagic);
        EXPECT_EQ(e.entry.recordOffset, r.offset);
        EXPECT_EQ(e.entry.time, r.frame.time);
        EXPECT_EQ(e.entry.milliseconds, r.frame.milliseconds);
        EXPECT_EQ(e.entry.channel, r.frame.channel);
        EXPECT_EQ(e.entry.width, r.video->width);
        EXPECT_EQ(e.entry.height, r.video->height);
        EXPECT_EQ(e.keyTag, r.keyTag);
    }
}

// Records that disagree with themselves: the walk must see exactly what was asked.
// Every byte the format leaves unread is written as zero.
TEST(DataFileWriter, FieldsNobodyReadsAreZero) {
    TempFolder dir;
    StoreFolder store(dir.Path());
    store.Create();
    {
        // Values with all bits set go into nearly every field, so a field written at the wrong
        // place would spill into a gap that must be zero. No Finish is called here: the files read
        // below rely on the writer's destructor to complete them.
        DataFileWriter writer(store, 0xFFFFFFFF);
        VideoRecord v =
            Video(8, 0xFFFFFFFF, 999, 0, MakeSide("-8959.9999", "-17959.9999", "359", 0xFFFF));
        v.enabledMask = v.signalMask = v.eventFlags = v.voltage = v.keyTag = 0xFFFFFFFF;
        v.width = v.height = -1;
        // Twenty characters are more than the caption field holds, so the last byte of the field
        // must be the terminator and not an X.
        v.caption = "XXXXXXXXXXXXXXXXXXXX";
        writer.AppendVideo(v, Payload(3, 0xFF));
        writer.AppendAudio(AudioRecord{kAudioMagic, 0xFFFFFFFF, 0xFFFFFFFF, 999, {}},
                           Payload(3, 0xFF));
        // Fills both values of each header row with ones, which leaves only the gaps beside them
        // to be zero.
        for (int c = 0; c < kStoreChannels; ++c) writer.OverrideChannelHeader(c, ~0u, ~0u);
    }
    struct Region {
        const char* what;
        std::size_t from, to;  // [from, to) relative to the part
    };
    // at() throws when the file is shorter than expected, so a missing part fails the test instead
    // of being read past the end.
    const auto expectZero = [](const std::vector<std::uint8_t>& bytes, std::size_t base,
                               std::initializer_list<Region> regions) {
        for (const Region& r : regions)
            for (std::size_t i = r.from; i < r.to; ++i)
                EXPECT_EQ(bytes.at(base + i), 0) << r.what << " byte " << i;
    };
    const auto data = test::ReadFileBytes(store.DataFilePath(0xFFFFFFFF));
    expectZero(data, 0, {{"data header", 0, 4}, {"data header", 8, 20}, {"data header", 164, 176}});
    // A row takes eight bytes: four of value, then four unread. In the first table the gap of row
    // 0 is at 24 to 28 and that of row 8 at 88 to 92; the second table's gaps start at 96.
    for (std::size_t c = 0; c < kStoreChannels; ++c)
        expectZero(data, 0,
                   {{"data header row", 24 + 8 * c, 28 + 8 * c},
                    {"data header row", 96 + 8 * c, 100 + 8 * c}});
    const std::size_t video = kDataFileHeaderSize;
    expectZero(data, video, {{"frame header", 24, 28}, {"frame header", 40, 44}});
    expectZero(data, video + kFrameHeaderSize,
               {{"video header", 0, 4}, {"video header", 32, 36}, {"caption terminator", 27, 28}});
    expectZero(data, video + kFrameHeaderSize + kVideoHeaderSize, {{"side data", 0, 17}});
    // The audio record follows directly after the three payload bytes of the video record, without
    // padding.
    const std::size_t audio = video + kFrameHeaderSize + kVideoHeaderSize + kSideDataSize + 3;
    // Audio leaves the frame header unused from byte 20 on. That header ends at 44, where the
    // audio header begins.
    expectZero(data, audio, {{"audio frame header", 20, 44}, {"audio header", 44, 68}});

    const auto index = test::ReadFileBytes(store.IndexFilePath(0xFFFFFFFF));
    expectZero(index, 0, {{"index header", 0, 8}, {"index header", 84, 160}});
    // The gap of row 8 ends at 80 + 4 = 84, where the unused tail checked above begins.
    for (std::size_t c = 0; c < kStoreChannels; ++c)
        expectZero(index, 0, {{"index header row", 16 + 8 * c, 20 + 8 * c}});
    expectZero(index, kIndexFileHeaderSize, {{"index entry", 20, 28}, {"index entry", 36, 44}});
}

// Fields set by hand are stored as they are, even when they contradict the rest of the record. The
// offsets of the following records then show what was really written.
TEST(DataFileWriter, WritesDeliberatelyInconsistentRecords) {
    TempFolder dir;
    StoreFolder store(dir.Path());
    store.Create();
    DataFileWriter writer(store, 7);

    VideoRecord nonKeyWithFlag = Video(0, 100, 0, 1);
    nonKeyWithFlag.sideFlag = 1;  // a non-key frame never carries side data
    VideoRecord keyWithoutFlag = Video(0, 100, 40, 0, MakeSide("1", "2", "3", 4));
    keyWithoutFlag.sideFlag = 0;  // the block is there, but the flag says it is not
    // A key frame is normally indexed; switching this off leaves a record that can be found only
    // by walking the data file.
    VideoRecord unindexedKey = Video(1, 100, 80, 0);
    unindexedKey.indexed = false;
    VideoRecord longCaption = Video(2, 100, 90, 1);
    longCaption.caption = "ABCDEFGHIJKLMNOPQRST";
    VideoRecord lyingSize = Video(3, 101, 0, 1);
    // Replaces only the size in the frame header; the payload appended below is still five bytes.
    lyingSize.sizeField = 600000;

    writer.AppendVideo(nonKeyWithFlag, Payload(5, 0));
    const auto keyPlaced = writer.AppendVideo(keyWithoutFlag, Payload(5, 0));
    const auto unindexedPlaced = writer.AppendVideo(unindexedKey, Payload(5, 0));
    const auto captionOffset = writer.AppendVideo(longCaption, Payload(5, 0)).recordOffset;
    const auto lyingOffset = writer.AppendVideo(lyingSize, Payload(5, 0)).recordOffset;
    writer.Finish();

    const auto bytes = test::ReadFileBytes(store.DataFilePath(7));
    const std::uint64_t firstHeader = kDataFileHeaderSize;
    // Byte 28 of the frame header holds the side flag.
    EXPECT_EQ(LoadU32(bytes.data() + firstHeader + 28), 1u);
    // Non-key record: FrameHeader, VideoHeader, payload, nothing else.
    const std::uint64_t second = firstHeader + kFrameHeaderSize + kVideoHeaderSize + 5;
    EXPECT_EQ(keyPlaced.recordOffset, second);
    EXPECT_EQ(LoadU32(bytes.data() + second + 28), 0u);
    // The side data block takes up its space although the flag is 0, so the next record starts
    // that much later.
    EXPECT_EQ(unindexedPlaced.recordOffset,
              second + kFrameHeaderSize + kVideoHeaderSize + kSideDataSize + 5);
    EXPECT_FALSE(unindexedPlaced.indexOffset.has_value());
    EXPECT_EQ(LoadU32(bytes.data() + lyingOffset + 8), 600000u);
    // The file ends after the five real payload bytes, which shows that the false size of 600000
    // does not affect what is written.
    EXPECT_EQ(bytes.size(), lyingOffset + kFrameHeaderSize + kVideoHeaderSize + 5);

    const auto caption = VideoHeader::Decode(bytes.data() + captionOffset + kFrameHeaderSize);
    // Of the 20 letters 15 remain and the sixteenth byte is the terminator. The explicit length
    // includes that byte in the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(caption.caption), 16),
              std::string("ABCDEFGHIJKLMNO\0", 16));

    const auto index = ReadIndexFile(store.IndexFilePath(7));
    // Of the five records two are key frames, and one of those was kept out of the index, so a
    // single entry remains.
    ASSERT_EQ(index.entries.size(), 1u);
    EXPECT_EQ(index.entries[0].entry.recordOffset, keyPlaced.recordOffset);
}

TEST(DataFileWriter, BadMagicAndRawBytesEndTheWalk) {
    struct Case {
        const char* name;
        bool raw;
    };
    for (const Case c : {Case{"record with a foreign magic", false}, Case{"raw bytes", true}}) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        StoreFolder store(dir.Path());
        store.Create();
        DataFileWriter writer(store, 1);
        writer.AppendVideo(Video(0, 10, 0, 0), Payload(100, 1));
        std::uint64_t badAt;
        if (c.raw) {
            // Raw bytes are appended without any header, and the returned offset is where a reader
            // would expect the next record.
            badAt = writer.AppendRaw(std::vector<std::uint8_t>(64, 0xAB));
        } else {
            VideoRecord bad = Video(0, 10, 40, 1);
            bad.magic = 0x12345678;
            badAt = writer.AppendVideo(bad, Payload(100, 2)).recordOffset;
        }
        // A well-formed record after the bad spot shows that the walk stops there and does not
        // search for the next valid magic.
        writer.AppendVideo(Video(0, 10, 80, 0), Payload(100, 3));
        writer.Finish();

        const auto walked = WalkDataFile(store.DataFilePath(1));
        EXPECT_EQ(walked.records.size(), 1u);
        EXPECT_TRUE(walked.stoppedAtBadMagic);
        EXPECT_EQ(walked.walkEnd, badAt);
    }
}

TEST(DataFileWriter, HeaderOverridesReplaceWhatTheRecordsSay) {
    TempFolder dir;
    StoreFolder store(dir.Path());
    store.Create();
    // An index file from an earlier run must not survive OmitIndexFile.
    { DataFileWriter earlier(store, 3); }
    // Without this check the absence of the file at the end of the test would prove nothing. It
    // also shows that a writer without records still creates an index file.
    ASSERT_TRUE(std::filesystem::exists(store.IndexFilePath(3)));

    DataFileWriter writer(store, 3);
    writer.AppendVideo(Video(0, 900, 0, 0), Payload(10, 0));
    writer.AppendVideo(Video(1, 901, 0, 0), Payload(10, 0));
    // The overrides come after the appends and must win over what the appended records marked in
    // the header.
    writer.OverrideFileNumber(77);
    writer.OverrideChannelHeader(0, 0, 0);     // header marks nothing for channel 0
    writer.OverrideChannelHeader(5, 1234, 9);  // and something for a silent channel
    writer.OmitIndexFile();
    writer.Finish();

    const auto data = WalkDataFile(store.DataFilePath(3));
    EXPECT_EQ(data.header.fileNumber, 77u);
    EXPECT_EQ(data.header.firstTime[0], 0u);
    EXPECT_EQ(data.header.hasData[0], 0u);
    // Channel 1 was not overridden, so its row still comes from its record: first time 901 and the
    // mark 1.
    EXPECT_EQ(data.header.firstTime[1], 901u);
    EXPECT_EQ(data.header.hasData[1], 1u);
    EXPECT_EQ(data.header.firstTime[5], 1234u);
    EXPECT_EQ(data.header.hasData[5], 9u);
    // Overriding header rows leaves the records alone, including the one of channel 0 that the
    // header no longer mentions.
    EXPECT_EQ(data.records.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(store.IndexFilePath(3)));
}

TEST(DataFileWriter, EntryCountOverrideAndHandWrittenEntries) {
    TempFolder dir;
    StoreFolder store(dir.Path());
    store.Create();
    DataFileWriter writer(store, 5);
    writer.AppendVideo(Video(0, 50, 0, 0), Payload(10, 0));
    IndexRecord foreign;
    foreign.magic = 0xF0000003;
    foreign.recordOffset = 12345;
    foreign.channel = 2;
    // The key frame above took entry 0, so the entry written by hand becomes entry 1 with no
    // record behind it.
    EXPECT_EQ(writer.AppendIndexEntry(foreign), IndexEntryOffset(1));
    writer.OverrideEntryCount(9);
    writer.Finish();

    const auto index = ReadIndexFile(store.IndexFilePath(5));
    EXPECT_EQ(index.header.entryCount, 9u);
    // Both entries are present although the header claims nine: the override changes the count and
    // adds no entries.
    ASSERT_EQ(index.entries.size(), 2u);
    EXPECT_EQ(index.entries[1].entry.magic, 0xF0000003u);
    EXPECT_EQ(index.entries[1].entry.recordOffset, 12345u);
    EXPECT_EQ(index.entries[1].entry.channel, 2u);
}

TEST(DataFileWriter, ChannelRowsOutsideTheHeaderAreRefused) {
    TempFolder dir;
    StoreFolder store(dir.Path());
    store.Create();
    DataFileWriter writer(store, 1);
    // Header rows run from 0 to 8, so 9 and -1 are the nearest values outside on either side. The
    // writer stays usable after the refusals, as the append below relies on.
    EXPECT_THROW(writer.OverrideChannelHeader(9, 1, 1), std::out_of_range);
    EXPECT_THROW(writer.OverrideChannelHeader(-1, 1, 1), std::out_of_range);
    // A record of channel 9 is written as it is but marks no header row.
    writer.AppendVideo(Video(9, 70, 0, 0), Payload(4, 0));
    writer.Finish();
    const auto data = WalkDataFile(store.DataFilePath(1));
    ASSERT_EQ(data.records.size(), 1u);
    EXPECT_EQ(data.records[0].frame.channel, 9u);
    for (int c = 0; c < kStoreChannels; ++c) EXPECT_EQ(data.header.hasData[c], 0u) << c;
}

TEST(DataFileWriter, CannotCreateInAMissingFolder) {
    TempFolder dir;
    // Create is not called, so the folder does not exist and the failure has to come from the
    // writer's constructor.
    StoreFolder missing(dir / "no/such/folder");
    EXPECT_THROW(DataFileWriter(missing, 1), std::runtime_error);
}

}  // namespace
}  // namespace tavi
