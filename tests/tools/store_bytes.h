#pragma once
// Reads back what the store writer produced, straight from the bytes with the
// format decoders, independently of the writer's own code.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/store_format.h"

namespace tavi::test {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

struct WalkedRecord {
    std::uint64_t offset = 0;
    FrameHeader frame;
    std::optional<VideoHeader> video;  // video records
    std::uint32_t keyTag = 0;          // VideoHeader offset 28
    std::optional<SideData> side;
    std::uint64_t payloadOffset = 0;
    std::vector<std::uint8_t> payload;

    bool IsVideo() const { return frame.magic == kVideoMagic; }
    bool IsAudio() const { return frame.magic == kAudioMagic; }
};

struct DataFileContents {
    DataFileHeader header;
    std::vector<WalkedRecord> records;
    // Where the walk stopped: the file length when every record was whole.
    std::uint64_t walkEnd = 0;
    std::uint64_t length = 0;
    // The walk stopped at a record with a magic that is not a record magic.
    bool stoppedAtBadMagic = false;
};

// Walks from offset 176: video records carry SideData when frameType is 0 and
// sideFlag is 1. A record cut short by the end of the file is not returned.
DataFileContents WalkDataFile(const std::string& path);

// Every video record of the store's data files (key frames only with `keysOnly`), pairs
// in the order of their file names: the stores the tests write number pairs in time order.
std::vector<WalkedRecord> RecordedVideo(const std::string& store, bool keysOnly);

struct IndexEntryBytes {
    IndexEntry entry;
    std::uint32_t keyTag = 0;  // offset 32
};

struct IndexFileContents {
    IndexFileHeader header;
    std::vector<IndexEntryBytes> entries;  // (length - 160) / 44 of them
};

IndexFileContents ReadIndexFile(const std::string& path);

struct DayMapContents {
    std::vector<std::uint8_t> bytes;
    std::uint8_t TypeMask(int channel, int minute) const;
    DaySlot Slot(int channel, int minute) const;
};

DayMapContents ReadDayMap(const std::string& path);

}  // namespace tavi::test
