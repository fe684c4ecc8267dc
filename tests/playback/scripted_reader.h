#pragma once
// A store reader that plays a list of records kept in memory.
//
// Read point semantics follow the store reader where the engine can tell: ReadNext
// walks the records in order; ReadNextKey returns the next key frame at or after the
// read point; ReadPrevKey the last key frame before it (right after ReadNext read a key
// frame that is the same key frame), and then earlier ones. A closed reader reads
// nothing.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "playback/store_reader.h"
#include "store/display_time.h"

namespace tavi::test {

struct ScriptRecord {
    FrameKind kind = kVideoFrame;
    std::uint32_t channel = 0;
    std::int64_t ms = 0;  // recording time after the script's base time
    bool key = false;
    std::uint32_t eventFlags = 0x01;
    std::uint32_t enabledMask = 0x3F;
    std::uint32_t signalMask = 0x3F;
    bool hasSide = false;
    SideData side;
    std::int16_t width = 352;
    std::int16_t height = 240;
    std::uint32_t size = 16;
};

// 2026-03-01 10:00:00 on the recorder's clock.
DisplayTime ScriptBase();

// Video of `channels` channels, one frame per channel every `intervalMs` from 0 to
// below `durationMs`, a key frame (with side data whose speed is its second) every
// `gopMs`. Channel c's frames come in channel order at the same time.
std::vector<ScriptRecord> RegularVideo(int channels, std::int64_t intervalMs,
                                       std::int64_t durationMs, std::int64_t gopMs);

class ScriptedReader final : public StoreReader {
public:
    explicit ScriptedReader(std::vector<ScriptRecord> records = {});

    void SetRecords(std::vector<ScriptRecord> records);
    void SetPlayableFiles(std::set<std::string> paths) { playable_ = std::move(paths); }

    bool IsPlayableFile(const std::string& path) override;
    // Positions at the first key frame at or after `time`; fails past the last one.
    bool OpenAt(DisplayTime time) override;
    // Positions at the first of the channels' last key frames at or before `time`'s
    // second; fails before the first key frame.
    bool OpenAtSecond(DisplayTime time) override;
    // Opens a playable path at the first record.
    bool OpenFile(const std::string& path) override;
    void Close() override;
    bool ReadNext(FrameDescriptor& d) override;
    bool ReadNextKey(FrameDescriptor& d) override;
    bool ReadPrevKey(FrameDescriptor& d) override;

    bool IsOpen();
    // Every call so far ("OpenAt", "ReadNext", ...), in order, and forgets them.
    std::vector<std::string> TakeCalls();

private:
    void Fill(std::size_t index, FrameDescriptor& d);
    bool IsKey(std::size_t index) const;

    std::mutex mutex_;
    std::vector<ScriptRecord> records_;
    std::set<std::string> playable_;
    bool open_ = false;
    std::size_t point_ = 0;
    std::vector<std::string> calls_;
};

}  // namespace tavi::test
