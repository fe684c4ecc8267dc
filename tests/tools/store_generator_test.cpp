/*
 * Generates stores from plans and reads them back from disk to check the writer. The
 * GeneratedStore fixture writes one plan into a temporary folder and keeps its decoded file pairs,
 * which the tests compare with values worked out from the plan. Index files and day maps are
 * checked against expectations rebuilt from the data files, so the three kinds of file must agree
 * with each other. A last test needs no folder: it changes a valid plan in one way at a time and
 * expects the constructor to refuse it.
 */
#include "tools/storewriter/store_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/wall_clock.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;
using test::DataFileContents;
using test::IndexFileContents;
using test::TempFolder;

struct FilePair {
    std::uint32_t number;
    DataFileContents data;
    // Empty when the pair has no index file on disk.
    std::optional<IndexFileContents> index;
};

// Reads consecutive numbers from first and stops at the first missing data file, so pairs after a
// gap are not returned.
std::vector<FilePair> ReadFilePairs(const StoreFolder& store, std::uint32_t first) {
    std::vector<FilePair> pairs;
    for (std::uint32_t n = first; fs::exists(store.DataFilePath(n)); ++n) {
        FilePair p{n, test::WalkDataFile(store.DataFilePath(n)), {}};
        if (fs::exists(store.IndexFilePath(n)))
            p.index = test::ReadIndexFile(store.IndexFilePath(n));
        pairs.push_back(std::move(p));
    }
    return pairs;
}

CalendarTime At(int y, int mo, int d, int h, int mi, int s) { return {y, mo, d, h, mi, s}; }

std::uint64_t Millis(const test::WalkedRecord& r) {
    // Widening before the multiplication matters: in 32 bits, seconds above 4294967 would
    // overflow.
    return std::uint64_t(r.frame.time) * 1000 + r.frame.milliseconds;
}

// A small store that exercises file splits, a recording across midnight, a second
// day, audio, side data, event windows, outages and a picture size change.
StorePlan BusyPlan() {
    StorePlan s;
    s.channels = 3;
    s.width = 64;
    s.height = 48;
    s.framesPerSecond = 4;
    // At 4 frames per second a key frame is due every 1.5 s.
    s.keyFrameInterval = 6;
    s.fileSeconds = 20;
    s.firstFileNumber = 99999999;  // the second pair has a nine-digit name
    // The first recording runs from 23:59:30 to 00:00:20 and the second from 10:00:50 to 10:01:15,
    // so each of them also crosses a minute boundary.
    s.recordings = {{At(2026, 2, 28, 23, 59, 30), 50}, {At(2026, 3, 2, 10, 0, 50), 25}};
    s.triggerInputs = false;
    // The last number is a channel mask: 0x1FF covers channels 0 to 8, and 0x2 below covers
    // channel 1 alone. The emergency window ends at 00:00:05, just as the first outage starts.
    s.events = {{EventFlags::Emergency, At(2026, 2, 28, 23, 59, 50), 15, 0x1FF},
                {EventFlags::ShockEvent | EventFlags::Trigger3, At(2026, 3, 2, 10, 1, 2), 3, 0x2}};
    // The final flag selects the kind of outage. With false the channel stays enabled but loses
    // its signal; with true it is switched off, and its frames stop without a video loss event.
    s.outages = {{1, At(2026, 3, 1, 0, 0, 5), 5, false}, {2, At(2026, 3, 1, 0, 0, 14), 3, true}};
    // Key frames due every 1.5 s from this pair's start at 23:59:50 fall at 00:00:08 and
    // 00:00:09.5, so a change at 00:00:09 needs a key frame of its own.
    s.sizeChanges = {{0, At(2026, 3, 1, 0, 0, 9), 32, 24}};
    // Channel 2 gets no caption here, and the frame test expects the default CAM3 for it.
    s.captions = {"FRONT", "REAR"};
    return s;
}

// Each test gets its own folder and must call Generate before it looks at pairs_ or summary_,
// which are empty until then.
class GeneratedStore : public testing::Test {
protected:
    void Generate(const StorePlan& plan) {
        plan_ = plan;
        summary_ = StoreGenerator(plan).Generate(dir_.Path());
        // Starts at the plan's first number; from any lower one the read would stop at once and
        // find nothing.
        pairs_ = ReadFilePairs(store_, plan.firstFileNumber);
    }

    TempFolder dir_;
    // Must stay declared after dir_: members are initialized in declaration order, and this one
    // needs the folder's path.
    StoreFolder store_{dir_.Path()};
    StorePlan plan_;
    GenerateSummary summary_;
    std::vector<FilePair> pairs_;
};

TEST_F(GeneratedStore, FilePairsAreWholeOrderedAndSplitAtTheChosenLength) {
    Generate(BusyPlan());
    // 50 s in 20 s pieces, then 25 s: 3 + 2 pairs.
    ASSERT_EQ(pairs_.size(), 5u);
    EXPECT_EQ(summary_.filePairs, 5u);
    // Five pairs counted from 99999999 end at 99999999 + 4 = 100000003.
    EXPECT_EQ(summary_.lastFileNumber, 100000003u);
    EXPECT_TRUE(fs::exists(dir_ / "100000000.bkt"));
    EXPECT_TRUE(fs::exists(store_.MarkerPath()));

    const std::uint32_t recordingStarts[] = {StoredTimeOf(At(2026, 2, 28, 23, 59, 30)),
                                             StoredTimeOf(At(2026, 3, 2, 10, 0, 50))};
    // The third pair holds just the last 10 s of the first recording: a new recording opens a new
    // pair even if the current one has room left.
    const std::uint32_t expectedStarts[] = {recordingStarts[0], recordingStarts[0] + 20,
                                            recordingStarts[0] + 40, recordingStarts[1],
                                            recordingStarts[1] + 20};
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const FilePair& p = pairs_[i];
        SCOPED_TRACE("file pair " + std::to_string(p.number));
        EXPECT_EQ(p.data.header.fileNumber, p.number);
        EXPECT_EQ(p.data.walkEnd, p.data.length);
        EXPECT_FALSE(p.data.stoppedAtBadMagic);
        // Must hold before front() is used below.
        ASSERT_FALSE(p.data.records.empty());

        // Records in time order; the pair covers at most fileSeconds from its start.
        EXPECT_EQ(p.data.records.front().frame.time, expectedStarts[i]);
        // Equal times are allowed, since channels and audio tracks share the same instants.
        for (std::size_t r = 1; r < p.data.records.size(); ++r)
            EXPECT_LE(Millis(p.data.records[r - 1]), Millis(p.data.records[r])) << r;
        // The span is half open: a frame exactly 20 s after the start belongs to the next pair.
        for (const auto& r : p.data.records) {
            EXPECT_GE(r.frame.time, expectedStarts[i]);
            EXPECT_LT(r.frame.time, expectedStarts[i] + 20);
        }

        // Header rows: first video time of each recorded channel, nothing for others.
        std::map<std::uint32_t, std::uint32_t> firstVideo;
        for (const auto& r : p.data.records)
            if (r.IsVideo()) firstVideo.try_emplace(r.frame.channel, r.frame.time);
        for (int c = 0; c < kStoreChannels; ++c) {
            const auto it = firstVideo.find(std::uint32_t(c));
            EXPECT_EQ(p.data.header.firstTime[c], it == firstVideo.end() ? 0 : it->second) << c;
            EXPECT_EQ(p.data.header.hasData[c] != 0, it != firstVideo.end()) << c;
        }
    }
}

TEST_F(GeneratedStore, KeyFramesStartEachFileAndRecurAtTheInterval) {
    Generate(BusyPlan());
    for (const FilePair& p : pairs_) {
        SCOPED_TRACE("file pair " + std::to_string(p.number));
        // Declared inside the loop, so the count starts afresh with each pair and the first frame
        // of each channel there has to be a key frame.
        std::map<std::uint32_t, int> sinceKey;  // per channel; absent = no frame yet
        std::map<std::uint32_t, std::pair<int, int>> size;
        for (const auto& r : p.data.records) {
            if (!r.IsVideo()) continue;
            const std::uint32_t c = r.frame.channel;
            const bool key = r.frame.frameType == 0;
            if (!sinceKey.count(c)) {
                EXPECT_TRUE(key) << "first frame of channel " << c;
            }
            // A new picture size starts with a key frame.
            const std::pair<int, int> wh{r.video->width, r.video->height};
            if (size.count(c) && size[c] != wh) {
                EXPECT_TRUE(key) << "size change on " << c;
            }
            size[c] = wh;
            // The count includes the key frame itself. With an interval of 6, the five frames
            // after a key see 1 to 5; a sixth without a key would see 6 and fail.
            if (!key) {
                EXPECT_LT(sinceKey[c], plan_.keyFrameInterval);
            }
            // Updated after the check, so the check sees the number of frames before this one.
            sinceKey[c] = key ? 1 : sinceKey[c] + 1;
            // Side data exactly on key frames.
            EXPECT_EQ(r.frame.sideFlag, key ? 1u : 0u);
            EXPECT_EQ(r.side.has_value(), key);
        }
    }
}

TEST_F(GeneratedStore, IndexListsEveryKeyFrameWithItsFields) {
    Generate(BusyPlan());
    for (const FilePair& p : pairs_) {
        SCOPED_TRACE("file pair " + std::to_string(p.number));
        ASSERT_TRUE(p.index.has_value());
        // Gathered over all channels in file order, which is the order the index entries must
        // follow.
        std::vector<const test::WalkedRecord*> keys;
        for (const auto& r : p.data.records)
            if (r.IsVideo() && r.frame.frameType == 0) keys.push_back(&r);
        // Stops here on a mismatch, because the loop below indexes both lists with the same k.
        ASSERT_EQ(p.index->entries.size(), keys.size());
        EXPECT_EQ(p.index->header.entryCount, keys.size());
        EXPECT_EQ(p.index->header.firstTime, p.data.header.firstTime);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const auto& e = p.index->entries[k];
            EXPECT_EQ(e.entry.magic, kIndexMagic);
            // The offset points at the start of the record, its frame header, not at the video
            // header or the payload.
            EXPECT_EQ(e.entry.recordOffset, keys[k]->offset);
            EXPECT_EQ(e.entry.channel, keys[k]->frame.channel);
            EXPECT_EQ(e.entry.time, keys[k]->frame.time);
            EXPECT_EQ(e.entry.milliseconds, keys[k]->frame.milliseconds);
            EXPECT_EQ(e.entry.width, keys[k]->video->width);
            EXPECT_EQ(e.entry.height, keys[k]->video->height);
            EXPECT_EQ(e.keyTag, keys[k]->keyTag);
        }
    }
}

TEST_F(GeneratedStore, FramesCarryEventsMasksSizesCaptionsAndVoltage) {
    Generate(BusyPlan());
    const auto t = [](int y, int mo, int d, int h, int mi, int s) {
        return StoredTimeOf(At(y, mo, d, h, mi, s));
    };
    // The windows are worked out again from the plan's literal dates, so an error in the stored
    // event times cannot cancel itself out.
    const std::uint32_t emergencyFrom = t(2026, 2, 28, 23, 59, 50),
                        emergencyTo = emergencyFrom + 15;
    const std::uint32_t shockFrom = t(2026, 3, 2, 10, 1, 2), shockTo = shockFrom + 3;
    const std::uint32_t lossFrom = t(2026, 3, 1, 0, 0, 5), lossTo = lossFrom + 5;
    const std::uint32_t offFrom = t(2026, 3, 1, 0, 0, 14), offTo = offFrom + 3;
    const std::uint32_t resize = t(2026, 3, 1, 0, 0, 9);
    // Windows include their first second and exclude their last: 5 s from 00:00:05 covers 00:00:05
    // to 00:00:09.
    const auto in = [](std::uint32_t x, std::uint32_t from, std::uint32_t to) {
        return x >= from && x < to;
    };
    const char* captions[] = {"FRONT", "REAR", "CAM3"};

    std::set<std::uint32_t> lossChannelTimes;
    for (const FilePair& p : pairs_) {
        for (const auto& r : p.data.records) {
            if (!r.IsVideo()) continue;
            const std::uint32_t c = r.frame.channel;
            const std::uint32_t time = r.frame.time;
            SCOPED_TRACE(testing::Message() << "channel " << c << " at " << time);
            // Guards the captions lookup below, which has three elements.
            ASSERT_LT(c, 3u);
            std::uint32_t flags = EventFlags::Always;
            if (in(time, emergencyFrom, emergencyTo)) flags |= EventFlags::Emergency;
            // The event's mask 0x2 has just bit 1 set, so frames of channels 0 and 2 must not
            // carry these flags.
            if (in(time, shockFrom, shockTo) && c == 1)
                flags |= EventFlags::ShockEvent | EventFlags::Trigger3;
            // Expected on the frames of the other channels, since the channel that lost its
            // picture records none in this window.
            if (in(time, lossFrom, lossTo)) flags |= EventFlags::VideoLoss;
            EXPECT_EQ(r.video->eventFlags, flags);

            // Bit n stands for channel n, so three channels give 0x7. Signal loss clears bit 1
            // (value 2) in the signal mask alone, while a switched-off channel 2 loses bit 2
            // (value 4) in both masks.
            std::uint32_t enabled = 0x7, signal = 0x7;
            if (in(time, lossFrom, lossTo)) signal &= ~2u;
            if (in(time, offFrom, offTo)) enabled &= ~4u, signal &= ~4u;
            EXPECT_EQ(r.frame.enabledMask, enabled);
            EXPECT_EQ(r.frame.signalMask, signal);
            // A channel without picture records nothing.
            EXPECT_FALSE(c == 1 && in(time, lossFrom, lossTo));
            EXPECT_FALSE(c == 2 && in(time, offFrom, offTo));

            // The new size has no end: it also holds for channel 0 in the second recording, two
            // days later.
            const bool small = c == 0 && time >= resize;
            EXPECT_EQ(r.video->width, small ? 32 : 64);
            EXPECT_EQ(r.video->height, small ? 24 : 48);
            EXPECT_STREQ(reinterpret_cast<const char*>(r.video->caption), captions[c]);
            EXPECT_GE(r.video->voltage, 1200u);
            EXPECT_LE(r.video->voltage, 1450u);
        }
    }
}

TEST_F(GeneratedStore, SideDataDescribesAPlausibleDrive) {
    StorePlan plan = BusyPlan();
    plan.route = "bay";
    Generate(plan);
    // The checks in the loop would pass on a store without any fix, so these counters show that
    // frames with a fix and with motion occurred.
    int valid = 0, moving = 0;
    for (const FilePair& p : pairs_) {
        for (const auto& r : p.data.records) {
            if (!r.side) continue;
            const SideData& s = *r.side;
            const std::string lat = s.latitude, lon = s.longitude, heading = s.heading;
            // Without a fix the latitude must be empty, and the remaining checks are skipped
            // because there is no position to parse.
            if (!s.gpsValid) {
                EXPECT_EQ(lat, "");
                continue;
            }
            ++valid;
            moving += s.speed > 0;
            // ddmm.mmmm and -dddmm.mmmm: a San Francisco street.
            ASSERT_EQ(lat.size(), 9u) << lat;
            ASSERT_EQ(lon.size(), 11u) << lon;
            EXPECT_EQ(lat.substr(0, 2), "37");
            EXPECT_EQ(lon.substr(0, 4), "-122");
            EXPECT_EQ(lat[4], '.');
            EXPECT_EQ(lon[6], '.');
            // From the third character on come the minutes, which must lie from 0 up to but not
            // including 60.
            EXPECT_GE(std::stod(lat.substr(2)), 0.0);
            EXPECT_LT(std::stod(lat.substr(2)), 60.0);
            ASSERT_FALSE(heading.empty());
            // Plain digits rule out a sign or a fraction, so stoi reads the whole heading and
            // cannot return a negative number.
            EXPECT_TRUE(std::all_of(heading.begin(), heading.end(), ::isdigit)) << heading;
            EXPECT_LT(std::stoi(heading), 360);
            EXPECT_LE(s.speed, 70);
            // The tolerance is wide: values from -100 to 300 pass.
            EXPECT_NEAR(s.accelZ, 100, 200);
        }
    }
    // The first seconds have no fix; most of the drive has one, and the car moves.
    EXPECT_GT(valid, 0);
    EXPECT_GT(moving, 0);
    const auto& first = pairs_.front().data.records;
    // Takes the first record with side data in the first pair, which is the first key frame of the
    // drive.
    const auto firstKey =
        std::find_if(first.begin(), first.end(), [](const auto& r) { return r.side.has_value(); });
    ASSERT_NE(firstKey, first.end());
    EXPECT_EQ(firstKey->side->gpsValid, 0);
}

TEST_F(GeneratedStore, AudioRecordsComeEveryEighthOfASecondOnEachTrack) {
    Generate(BusyPlan());
    for (const FilePair& p : pairs_) {
        SCOPED_TRACE("file pair " + std::to_string(p.number));
        // Start times in milliseconds for each track, collected anew for each pair, so the spacing
        // is checked within a pair and not across two.
        std::map<std::uint32_t, std::vector<std::uint64_t>> starts;
        for (const auto& r : p.data.records) {
            if (!r.IsAudio()) continue;
            // 2000 bytes for 125 ms of sound come to 16000 bytes per second on each track.
            EXPECT_EQ(r.frame.size, 2000u);
            starts[r.frame.channel].push_back(Millis(r));
        }
        // The count is asserted first: operator[] below would otherwise add an empty list for a
        // missing track.
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[0], starts[1]);
        const auto& s = starts[0];
        ASSERT_FALSE(s.empty());
        // Blocks start on a whole second and advance by 125 ms, so eight of them fill each second
        // exactly.
        EXPECT_EQ(s.front() % 1000, 0u);
        for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i] - s[i - 1], 125u) << i;
    }
}

// Per channel and minute: the OR of the frames' low event bits, and the index entry
// of the channel's first key frame in that minute (or the key frame before it when
// the minute has none).
struct ExpectedDay {
    std::array<std::array<std::uint8_t, kMinutesPerDay>, kStoreChannels> masks{};
    std::array<std::array<DaySlot, kMinutesPerDay>, kStoreChannels> slots{};
    // Tells a slot filled by a key frame of its own minute from one that still holds the fallback.
    std::array<std::array<bool, kMinutesPerDay>, kStoreChannels> hasKey{};
};

// Rebuilds the day maps by replaying the pairs in order. Each video record adds its event bits to
// its minute, and the slot is settled from the latest key frame of its channel. Audio records
// leave no mark.
std::map<std::string, ExpectedDay> DayMapsFromFiles(const std::vector<FilePair>& pairs) {
    std::map<std::string, ExpectedDay> days;
    // Kept across pairs and days, so that the first frame after midnight can still name a key
    // frame from the day before.
    std::map<std::uint32_t, DaySlot> lastKey;
    for (const FilePair& p : pairs) {
        // Counts key frames of all channels within one pair, the same order in which the index
        // lists them.
        std::size_t entry = 0;
        for (const auto& r : p.data.records) {
            if (!r.IsVideo()) continue;
            const CalendarTime wall = WallClockOf(r.frame.time);
            ExpectedDay& d = days[StoreFolder::DayMapName(wall.year, wall.month, wall.day)];
            const int c = int(r.frame.channel);
            const int m = wall.minuteOfDay();
            // Narrowing to one byte drops the event bits from 0x100 upwards.
            d.masks[c][m] |= std::uint8_t(r.video->eventFlags);
            const bool key = r.frame.frameType == 0;
            // Must run before the slot is chosen, so that a key frame names itself and not its
            // predecessor.
            if (key)
                lastKey[c] =
                    DaySlot{p.number, std::uint32_t(IndexEntryOffset(std::int64_t(entry++)))};
            // File number 0 means an empty slot, which works because plans refuse 0 as a file
            // number. A minute's first frame fills the slot; its first key frame then replaces a
            // fallback, and later key frames change nothing. With keys at 07:02:00 and 07:03:30,
            // minute 07:03 first takes entry 1 and then entry 2.
            if (d.slots[c][m].fileNumber == 0 || (key && !d.hasKey[c][m])) {
                d.slots[c][m] = lastKey[c];
                d.hasKey[c][m] = key;
            }
        }
    }
    return days;
}

// Compares the set of file names first, so a map for a day without video fails as surely as a
// missing one. Then each channel and minute is compared, and the first mismatch ends the helper.
void ExpectDayMapsMatchFiles(const StoreFolder& store, const std::vector<FilePair>& pairs) {
    const auto expected = DayMapsFromFiles(pairs);
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(store.DayFolder()))
        written.insert(e.path().filename());
    std::set<std::string> names;
    for (const auto& [name, day] : expected) names.insert(name);
    EXPECT_EQ(written, names);

    for (const auto& [name, day] : expected) {
        SCOPED_TRACE("day " + name);
        const auto map = test::ReadDayMap(store.DayFolderEntry(name));
        // With the full size confirmed, the lookups below stay within the map.
        ASSERT_EQ(map.bytes.size(), kDayMapSize);
        for (int c = 0; c < kStoreChannels; ++c) {
            for (int m = 0; m < kMinutesPerDay; ++m) {
                SCOPED_TRACE(testing::Message() << "channel " << c << " minute " << m);
                ASSERT_EQ(map.TypeMask(c, m), day.masks[c][m]);
                ASSERT_EQ(map.Slot(c, m).fileNumber, day.slots[c][m].fileNumber);
                ASSERT_EQ(map.Slot(c, m).indexOffset, day.slots[c][m].indexOffset);
            }
        }
    }
}

TEST_F(GeneratedStore, DayMapsAgreeWithTheFiles) {
    Generate(BusyPlan());
    // The first recording runs over midnight: three days in all.
    EXPECT_EQ(summary_.days, (std::vector<std::string>{"20260228", "20260301", "20260302"}));
    ExpectDayMapsMatchFiles(store_, pairs_);

    // Spot checks the rule cannot hide: at 23:59 channel 0 is marked Always and
    // Emergency, and its slot names the first key frame of the first file.
    const auto feb28 = test::ReadDayMap(store_.DayMapPath(2026, 2, 28));
    EXPECT_EQ(feb28.TypeMask(0, 23 * 60 + 59), EventFlags::Always | EventFlags::Emergency);
    EXPECT_EQ(feb28.Slot(0, 23 * 60 + 59).fileNumber, 99999999u);
    EXPECT_EQ(feb28.Slot(0, 23 * 60 + 59).indexOffset, IndexEntryOffset(0));
    // The plan has channels 0 to 2, so row 3 must stay empty.
    EXPECT_EQ(feb28.TypeMask(3, 23 * 60 + 59), 0);
    const auto mar2 = test::ReadDayMap(store_.DayMapPath(2026, 3, 2));
    // Trigger 3 (0x100) lies beyond the mask's byte.
    EXPECT_EQ(mar2.TypeMask(1, 10 * 60 + 1), EventFlags::Always | EventFlags::ShockEvent);
    // The shock event covers channel 1 alone, so channel 0 keeps the plain mark in the same
    // minute.
    EXPECT_EQ(mar2.TypeMask(0, 10 * 60 + 1), EventFlags::Always);
    // The second recording ends at 10:01:15, before this minute begins.
    EXPECT_EQ(mar2.TypeMask(0, 10 * 60 + 2), 0);
}

TEST_F(GeneratedStore, DayMapSlotsFallBackToTheKeyFrameBeforeAMinuteWithoutOne) {
    // Key frames every 90 s: most minutes start without one of their own.
    StorePlan plan;
    plan.channels = 1;
    plan.width = 32;
    plan.height = 16;
    plan.framesPerSecond = 1;
    plan.keyFrameInterval = 90;
    // Longer than the 200 s recording, so one pair holds it and no file split adds a key frame.
    plan.fileSeconds = 600;
    plan.audioTracks = 0;
    plan.recordings = {{At(2026, 5, 5, 7, 0, 30), 200}};
    Generate(plan);
    ExpectDayMapsMatchFiles(store_, pairs_);
    const auto map = test::ReadDayMap(store_.DayMapPath(2026, 5, 5));
    // Key frames at 07:00:30, 07:02:00 and 07:03:30.
    EXPECT_EQ(map.Slot(0, 7 * 60 + 1).indexOffset, IndexEntryOffset(0));
    EXPECT_EQ(map.Slot(0, 7 * 60 + 2).indexOffset, IndexEntryOffset(1));
    EXPECT_EQ(map.Slot(0, 7 * 60 + 3).indexOffset, IndexEntryOffset(2));
}

TEST_F(GeneratedStore, NineChannelsUseEveryRow) {
    StorePlan plan;
    plan.channels = 9;
    plan.width = 16;
    plan.height = 16;
    plan.framesPerSecond = 2;
    plan.keyFrameInterval = 2;
    plan.audioTracks = 0;
    // Short enough for a single pair, whose header then has to mark each of the nine rows.
    plan.recordings = {{At(2026, 1, 1, 0, 0, 0), 3}};
    Generate(plan);
    ASSERT_EQ(pairs_.size(), 1u);
    for (int c = 0; c < kStoreChannels; ++c) EXPECT_NE(pairs_[0].data.header.hasData[c], 0u) << c;
    // Nine enabled channels set bits 0 to 8, which is 0x1FF.
    EXPECT_EQ(pairs_[0].data.records.front().frame.enabledMask, 0x1FFu);
    ExpectDayMapsMatchFiles(store_, pairs_);
}

TEST(StoreGeneratorPlan, RefusesPlansItCannotWrite) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(StorePlan&);
    };
    const Case cases[] = {
        {"no channel", [](StorePlan& s) { s.channels = 0; }},
        {"ten channels", [](StorePlan& s) { s.channels = 10; }},
        {"odd width", [](StorePlan& s) { s.width = 641; }},
        {"no frame rate", [](StorePlan& s) { s.framesPerSecond = 0; }},
        {"no key frames", [](StorePlan& s) { s.keyFrameInterval = 0; }},
        {"empty files", [](StorePlan& s) { s.fileSeconds = 0; }},
        {"file number 0", [](StorePlan& s) { s.firstFileNumber = 0; }},
        {"no recording", [](StorePlan& s) { s.recordings.clear(); }},
        {"empty recording", [](StorePlan& s) { s.recordings[0].seconds = 0; }},
        {"31 April", [](StorePlan& s) { s.recordings[0].start = At(2026, 4, 31, 0, 0, 0); }},
        {"before 1970", [](StorePlan& s) { s.recordings[0].start = At(1969, 12, 31, 0, 0, 0); }},
        {"overlap",
         [](StorePlan& s) {
             // The base recording runs from 10:00:00 to 10:01:00, so this start falls inside it.
             s.recordings.push_back({At(2026, 3, 1, 10, 0, 30), 10});
         }},
        {"out of order",
         [](StorePlan& s) {
             // Does not overlap the base recording, but starts before it while standing after it
             // in the list.
             s.recordings.push_back({At(2026, 2, 1, 10, 0, 0), 10});
         }},
        {"audio block too long", [](StorePlan& s) { s.audioBlockBytes = 16385; }},
        {"unknown route", [](StorePlan& s) { s.route = "nowhere"; }},
        {"outage of a missing channel",
         [](StorePlan& s) {
             s.outages.push_back({6, At(2026, 3, 1, 10, 0, 0), 5, false});
         }},
        {"odd new size",
         [](StorePlan& s) {
             // One odd side is enough: the height of 20 is even.
             s.sizeChanges.push_back({0, At(2026, 3, 1, 10, 0, 5), 33, 20});
         }},
        {"over-long that fits",
         [](StorePlan& s) {
             // 524288 still counts as fitting; one byte more, 524289, is what the faults test gets
             // as its default.
             s.faults.overlong.push_back({1, false, 524288});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StorePlan plan;
        plan.recordings = {{At(2026, 3, 1, 10, 0, 0), 60}};
        // The unchanged plan must be accepted, so the exception below can come only from the
        // change under test.
        EXPECT_NO_THROW(StoreGenerator{plan});
        c.change(plan);
        // Nothing calls Generate here: the refusal has to come from the constructor.
        EXPECT_THROW(StoreGenerator{plan}, std::invalid_argument);
    }
}

}  // namespace
}  // namespace tavi
