#pragma once
// Small stores for the reader's tests: file pairs of filler payloads whose every record
// is remembered, and day maps that point at them as a recorder's would.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/display_time.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/data_file_writer.h"
#include "tools/storewriter/day_map_writer.h"
#include "tools/storewriter/store_folder.h"

namespace tavi::test {

// One record as written, for comparing what the reader returns.
struct WrittenRecord {
    bool video = false;
    std::uint32_t channel = 0;
    std::uint32_t stored = 0;
    std::uint32_t milliseconds = 0;
    bool key = false;
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    std::int64_t entry = -1;  // index entry number of a key frame
};

struct PairShape {
    std::uint32_t fileNumber = 1;
    CalendarTime start{2026, 3, 1, 10, 0, 0};  // wall clock of the first record
    int seconds = 60;                          // length of the recording
    std::vector<std::uint32_t> channels{0, 1};
    int framesPerSecond = 4;
    int keyEvery = 4;         // frames per key frame
    bool audio = true;        // one audio record of track 0 every half second
    bool audioFirst = false;  // an audio record before the first video record
    bool withSide = true;     // key frames carry side data
};

class SmallStore {
public:
    SmallStore();

    const std::string& Path() const { return folder_.Path(); }
    const StoreFolder& Folder() const { return store_; }

    // Writes a file pair and marks it in its day maps; returns the records in file order.
    const std::vector<WrittenRecord>& AddPair(const PairShape& shape);
    const std::vector<WrittenRecord>& Records(std::uint32_t fileNumber) {
        return records_[fileNumber];
    }
    // Key frames of a pair in index order.
    std::vector<WrittenRecord> KeyFrames(std::uint32_t fileNumber);

    // The day map of a date, for tests that shape it by hand; written by WriteDayMaps.
    DayMapWriter& DayMap(int year, int month, int day);
    void WriteDayMaps();

    static std::uint32_t Stored(const CalendarTime& wallClock);
    static DisplayTime Display(const CalendarTime& wallClock);

private:
    TempFolder folder_;
    StoreFolder store_;
    std::map<std::uint32_t, std::vector<WrittenRecord>> records_;
    std::map<std::string, DayMapWriter> dayMaps_;
};

// Filler payload of a record: deterministic bytes, so that a test can tell records apart.
std::vector<std::uint8_t> FillerPayload(std::uint32_t channel, std::uint32_t stored,
                                        std::uint32_t milliseconds, std::uint32_t size);

}  // namespace tavi::test
