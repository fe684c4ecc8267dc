/*
 * Plays a list of records through one read point, an index into the list that the open calls set
 * and the read calls move. Each reader call first adds its name to a log, so a test can check
 * which calls were made as well as what they returned. Fill turns a record into a frame
 * descriptor. The searches rely on records being in ascending time order, and one mutex covers the
 * read point and the log.
 */
#include "scripted_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace tavi::test {

DisplayTime ScriptBase() { return *FromCalendar(CalendarTime{2026, 3, 1, 10, 0, 0}); }

std::vector<ScriptRecord> RegularVideo(int channels, std::int64_t intervalMs,
                                       std::int64_t durationMs, std::int64_t gopMs) {
    std::vector<ScriptRecord> records;
    // Both intervalMs and gopMs must be above zero, or the loop would not end or the remainder
    // would be undefined.
    for (std::int64_t t = 0; t < durationMs; t += intervalMs) {
        for (int ch = 0; ch < channels; ++ch) {
            ScriptRecord r;
            r.channel = std::uint32_t(ch);
            r.ms = t;
            // A key frame needs a time that is a multiple of both intervals: with frames every 400
            // ms and gopMs 1000, keys fall at 0 and 2000, not at 1000.
            r.key = t % gopMs == 0;
            r.hasSide = r.key;
            r.side.gpsValid = 1;
            r.side.speed = std::uint16_t(t / 1000);
            records.push_back(r);
        }
    }
    return records;
}

ScriptedReader::ScriptedReader(std::vector<ScriptRecord> records) : records_(std::move(records)) {}

void ScriptedReader::SetRecords(std::vector<ScriptRecord> records) {
    std::lock_guard lock(mutex_);
    records_ = std::move(records);
}

bool ScriptedReader::IsKey(std::size_t i) const {
    return records_[i].kind == kVideoFrame && records_[i].key;
}

void ScriptedReader::Fill(std::size_t i, FrameDescriptor& d) {
    const ScriptRecord& r = records_[i];
    // Worked out in milliseconds and split again, so ms 1250 becomes one second after the base and
    // 250 milliseconds.
    const DisplayTime at = ScriptBase() * 1000 + r.ms;
    d.channel = r.channel;
    d.seconds = at / 1000;
    d.milliseconds = std::uint32_t(at % 1000);
    d.size = r.size;
    d.kind = r.kind;
    if (r.kind == kAudioFrame) {
        // The payload is the low byte of the record's time repeated, 44 for ms 300. It is cut to
        // the buffer's capacity, while d.size keeps the full size. The video fields stay as the
        // caller left them.
        std::memset(d.audioData, int(r.ms & 0xFF), std::min<std::size_t>(r.size, d.audioCapacity));
        return;
    }
    std::memset(d.videoData, int(r.ms & 0xFF), std::min<std::size_t>(r.size, d.videoCapacity));
    d.width = r.width;
    d.height = r.height;
    d.frameType = r.key ? 0 : 1;
    d.eventFlags = r.eventFlags;
    d.enabledMask = r.enabledMask;
    d.signalMask = r.signalMask;
    d.voltage = 1205;
    // Without side data the descriptor's old value stays.
    if (r.hasSide) d.sideData = r.side;
}

bool ScriptedReader::IsPlayableFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    calls_.push_back("IsPlayableFile");
    return playable_.count(path) != 0;
}

bool ScriptedReader::OpenAtSecond(DisplayTime time) {
    std::lock_guard lock(mutex_);
    calls_.push_back("OpenAtSecond");
    // The channels' key frames come together: the first of the last ones at or before
    // the second.
    std::optional<std::int64_t> lastKeyMs;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        // Whole seconds are compared, so a key frame at 1900 ms still counts for second 1.
        // Stopping here is right only because times ascend.
        if (ScriptBase() + records_[i].ms / 1000 > time) break;
        if (IsKey(i)) lastKeyMs = records_[i].ms;
    }
    open_ = false;
    // Goes back to the first channel's key frame of that moment: with two channels and keys at 0
    // and 1000 ms, second 1 opens at channel 0's record, not channel 1's.
    for (std::size_t i = 0; lastKeyMs && i < records_.size(); ++i) {
        if (IsKey(i) && records_[i].ms == *lastKeyMs) {
            open_ = true;
            point_ = i;
            break;
        }
    }
    return open_;
}

bool ScriptedReader::OpenAt(DisplayTime time) {
    std::lock_guard lock(mutex_);
    calls_.push_back("OpenAt");
    open_ = false;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        // A key frame at 1900 ms satisfies a request for second 1, because its milliseconds are
        // cut off.
        if (IsKey(i) && ScriptBase() + records_[i].ms / 1000 >= time) {
            open_ = true;
            point_ = i;
            return true;
        }
    }
    return false;
}

bool ScriptedReader::OpenFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    calls_.push_back("OpenFile");
    open_ = playable_.count(path) != 0;
    // Set even when the path is refused; the read calls check open_ first.
    point_ = 0;
    return open_;
}

void ScriptedReader::Close() {
    std::lock_guard lock(mutex_);
    calls_.push_back("Close");
    open_ = false;
}

bool ScriptedReader::ReadNext(FrameDescriptor& d) {
    std::lock_guard lock(mutex_);
    calls_.push_back("ReadNext");
    if (!open_ || point_ >= records_.size()) return false;
    Fill(point_++, d);
    return true;
}

bool ScriptedReader::ReadNextKey(FrameDescriptor& d) {
    std::lock_guard lock(mutex_);
    calls_.push_back("ReadNextKey");
    if (!open_) return false;
    for (std::size_t i = point_; i < records_.size(); ++i) {
        if (IsKey(i)) {
            Fill(i, d);
            // Past the key frame, so the next call finds a later one. If none is left, the read
            // point does not move.
            point_ = i + 1;
            return true;
        }
    }
    return false;
}

bool ScriptedReader::ReadPrevKey(FrameDescriptor& d) {
    std::lock_guard lock(mutex_);
    calls_.push_back("ReadPrevKey");
    if (!open_) return false;
    // Testing before decrementing keeps the unsigned index from wrapping, and a read point of 0
    // finds nothing.
    for (std::size_t i = point_; i-- > 0;) {
        if (IsKey(i)) {
            Fill(i, d);
            // Stays on the key frame rather than after it: a following ReadNext returns it again,
            // and another ReadPrevKey goes further back.
            point_ = i;
            return true;
        }
    }
    return false;
}

bool ScriptedReader::IsOpen() {
    std::lock_guard lock(mutex_);
    return open_;
}

std::vector<std::string> ScriptedReader::TakeCalls() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
}

}  // namespace tavi::test
