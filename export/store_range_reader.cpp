#include "export/store_range_reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "store/pair_problem.h"
#include "store/read_only_file.h"

namespace tavi {

namespace {

// Consecutive failed reads without any progress that mean the data has ended, and
// consecutive failed reads of any kind after which a damaged store is given up.
constexpr int kFailuresAtEnd = 3;
constexpr int kFailuresInARow = 256;
// File pairs numbered after the last one read that are tried in turn when they cannot
// be opened: one pair without an index does not end the reading.
constexpr std::uint32_t kPairsPassedOver = 16;

}  // namespace

StoreRangeReader::StoreRangeReader(CBasketManager& store, DisplayTime from, DisplayTime to)
    : store_(store),
      from_(from),
      to_(to),
      videoBuffer_(kVideoPayloadCapacity),
      audioBuffer_(kAudioPayloadCapacity) {
    record_.videoData = videoBuffer_.data();
    record_.audioData = audioBuffer_.data();
    record_.videoCapacity = videoBuffer_.size();
    record_.audioCapacity = audioBuffer_.size();
}

bool StoreRangeReader::Open() {
    // A minute earlier first: the key frame a picture at `from` depends on may have
    // been recorded in the minute before.
    if (store_.OpenAt(from_ - 60) || store_.OpenAt(from_)) return true;
    // Nothing later on the first day: the next recorded day inside the range.
    for (auto day = NextMidnight(from_); day && *day < to_; day = NextMidnight(*day))
        if (store_.OpenAt(*day)) return true;
    return false;
}

int StoreRangeReader::StartsAt(std::int64_t offset) const {
    const std::int64_t end = store_.Position();
    if (record_.kind == kAudioFrame)
        return end - std::int64_t(kFrameHeaderSize + kAudioHeaderSize) - record_.size == offset ? 1
                                                                                                : 0;
    const std::int64_t plain =
        end - std::int64_t(kFrameHeaderSize + kVideoHeaderSize) - record_.size;
    // Whether a key frame carried its side-data block is not in the descriptor: the
    // record's length tells.
    if (plain == offset) return 1;
    const bool key = record_.frameType == kKeyFrameType;
    return key && plain - std::int64_t(kSideDataSize) == offset ? 2 : 0;
}

namespace {
bool SameBlock(const SideData& a, const SideData& b) {
    return a.gpsValid == b.gpsValid && a.speed == b.speed && !std::strcmp(a.latitude, b.latitude) &&
           !std::strcmp(a.longitude, b.longitude) && !std::strcmp(a.heading, b.heading) &&
           a.accelX == b.accelX && a.accelY == b.accelY && a.accelZ == b.accelZ;
}
}  // namespace

void StoreRangeReader::NoteSkip(std::uint32_t file, std::int64_t from, std::int64_t to,
                                std::string reason) {
    if (to <= from) return;
    skipped_.push_back({file, from, to, lastTime_, std::move(reason)});
    skipPending_ = true;
}

void StoreRangeReader::NoteUnreadTail(std::uint32_t file, std::int64_t position) {
    if (file == 0) return;
    std::error_code error;
    const auto length = std::filesystem::file_size(store_.DataFilePath(file), error);
    if (!error)
        NoteSkip(file, position, std::int64_t(length),
                 "the end of the data file could not be read");
}

bool StoreRangeReader::ContinueWithFollowingNumber(std::uint32_t file) {
    if (file == 0) return false;
    for (std::uint32_t next = file + 1; next != 0 && next - file <= kPairsPassedOver; ++next) {
        if (filesRead_.count(next) ||
            !PairIsPresent(store_.DataFilePath(next), store_.IndexFilePath(next)))
            return false;
        if (!store_.OpenNumberAtStart(next)) continue;  // unreadable: named by the day maps
        // Accepted only when it continues the recording inside the range.
        if (store_.CurrentTime() >= lastTime_ && store_.CurrentTime() < to_) {
            if (next != file + 1) skipPending_ = true;  // pictures may depend on lost ones
            return true;
        }
        break;
    }
    store_.Close();
    return false;
}

void StoreRangeReader::NoteUnreadablePairs() {
    // The day maps name the pair that holds each recorded minute of each channel: a pair
    // named for a minute of the range that was never read, and cannot be, left a gap.
    std::vector<std::uint8_t> masks(kDayMaskBytes), slots(kDaySlotBytes);
    struct Gap {
        DisplayTime first = 0, last = 0;
    };
    std::map<std::uint32_t, Gap> gaps;
    for (std::optional<DisplayTime> day = from_; day && *day < to_; day = NextMidnight(*day)) {
        const auto c = ToCalendar(*day);
        if (!c) break;
        const DisplayTime midnight = *day - (c->hour * 3600 + c->minute * 60 + c->second);
        std::fill(slots.begin(), slots.end(), 0);
        store_.LoadDay(*day, masks.data(), slots.data());
        for (int m = 0; m < kMinutesPerDay; ++m) {
            const DisplayTime minute = midnight + m * 60;
            if (minute + 60 <= from_ || minute >= to_) continue;
            for (int ch = 0; ch < kStoreChannels; ++ch) {
                const std::uint32_t n =
                    LoadU32(slots.data() +
                            (std::size_t(ch) * kMinutesPerDay + std::size_t(m)) * kDaySlotSize);
                if (n == 0 || filesRead_.count(n)) continue;
                auto [it, added] = gaps.try_emplace(n, Gap{minute, minute});
                it->second.first = std::min(it->second.first, minute);
                it->second.last = std::max(it->second.last, minute);
            }
        }
    }
    for (const auto& [n, gap] : gaps) {
        const std::string problem = PairProblem(store_.DataFilePath(n), store_.IndexFilePath(n));
        if (problem.empty()) continue;  // readable: its records simply lie outside the range
        std::error_code error;
        const auto length = std::filesystem::file_size(store_.DataFilePath(n), error);
        skipped_.push_back({n, 0, error ? 0 : std::int64_t(length), gap.first,
                            "file pair " + std::to_string(n) + " " + problem + ": " +
                                FormatDisplayTime(gap.first) + " to " +
                                FormatDisplayTime(gap.last + 60) + " were not read",
                            true});
    }
}

bool StoreRangeReader::ReopenAtStart(std::uint32_t file) {
    // The day maps may lead back to a pair already read or recorded earlier.
    if (filesRead_.count(file)) return false;
    return store_.OpenNumberAtStart(file) && store_.CurrentTime() + 1 >= lastTime_;
}

bool StoreRangeReader::Next() {
    int failures = 0;
    int failuresInARow = 0;
    while (!ended_) {
        const std::uint32_t file = store_.FileNumber();
        const std::int64_t position = store_.Position();
        const std::int64_t entry = store_.EntryIndex();
        const SideData previousBlock = record_.sideData;
        if (!store_.ReadNext(record_)) {
            if (++failuresInARow >= kFailuresInARow) {
                NoteUnreadTail(file, position);
                break;
            }
            const bool moved = store_.FileNumber() != file || store_.Position() != position ||
                               store_.EntryIndex() != entry;
            if (!moved && ++failures >= kFailuresAtEnd) {
                NoteUnreadTail(file, position);
                // A failed move to a pair that cannot be opened leaves the reader closed:
                // the pairs after the last one read are tried.
                if (ContinueWithFollowingNumber(file != 0 ? file : lastFile_)) {
                    failures = 0;
                    continue;
                }
                break;
            }
            if (moved) failures = 0;
            continue;
        }
        failures = 0;
        const std::uint32_t now = store_.FileNumber();
        if (file != 0 && now != file) {
            // The reader moved on by itself and stepped over the start of the new pair.
            NoteUnreadTail(file, position);
            if (ReopenAtStart(now) || ContinueWithFollowingNumber(file)) continue;
            break;
        }
        const int start = file != 0 ? StartsAt(position) : 0;
        carriedSideData_ =
            record_.kind == kVideoFrame && record_.frameType == kKeyFrameType &&
            (start == 2 || (start == 0 && !SameBlock(previousBlock, record_.sideData)));
        if (file != 0 && start == 0) {
            const std::int64_t begin =
                store_.Position() - std::int64_t(kFrameHeaderSize) - record_.size -
                std::int64_t(record_.kind == kAudioFrame ? kAudioHeaderSize : kVideoHeaderSize);
            NoteSkip(file, position, begin, "records that could not be read were skipped");
        }
        filesRead_.insert(now);
        lastFile_ = now;
        if (record_.seconds >= to_ + kLateSeconds) break;
        if (record_.kind == kVideoFrame) lastTime_ = record_.seconds;
        skippedBeforeRecord_ = skipPending_;
        skipPending_ = false;
        return true;
    }
    ended_ = true;
    NoteUnreadablePairs();
    return false;
}

std::vector<SkippedSpan> StoreRangeReader::TakeSkipped() {
    std::vector<SkippedSpan> spans;
    spans.swap(skipped_);
    return spans;
}

}  // namespace tavi
