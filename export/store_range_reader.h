#pragma once
// Reads every record of a time range of a store through the store reader, in file
// order, across file pairs and days. It starts early enough to see the key frame
// before the range's start, and it notices what the reader passes over: records it
// could not read, the rest of a file pair it left early, and the start of a file pair
// that the reader's own move to the next pair steps over (it reopens that pair at its
// first record so that nothing is missing).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "store/basket_manager.h"
#include "store/frame_descriptor.h"

namespace tavi {

// Bytes of a data file that were not read as records.
struct SkippedSpan {
    std::uint32_t fileNumber = 0;
    std::int64_t fromOffset = 0;
    std::int64_t toOffset = 0;  // exclusive; the file length when the rest was skipped
    DisplayTime after = 0;      // time of the last record read before the span
    std::string reason;
    bool wholePair = false;  // the pair could not be opened at all; `reason` says it all
};

class StoreRangeReader {
public:
    // Records later than `to` by this much end the reading: the recorder interleaves
    // channels, so a record may follow one a little later than itself.
    static constexpr DisplayTime kLateSeconds = 5;

    // `store` has its root set; the reader is opened and moved by this object.
    StoreRangeReader(CBasketManager& store, DisplayTime from, DisplayTime to);

    // Positions the reader. False when nothing is recorded from the range's day on.
    bool Open();

    // The next record in file order; false at the end of the data or of the range.
    bool Next();
    const FrameDescriptor& Record() const { return record_; }
    // Whether the record (a key frame) carried a side-data block of its own; the
    // descriptor keeps the last block otherwise.
    bool RecordCarriedSideData() const { return carriedSideData_; }
    // Whether records were skipped between the previous record and this one: pictures
    // after it may depend on pictures that were lost.
    bool SkippedBeforeRecord() const { return skippedBeforeRecord_; }

    // Spans found since the last call.
    std::vector<SkippedSpan> TakeSkipped();
    // Every data file the records came from.
    const std::set<std::uint32_t>& FilesRead() const { return filesRead_; }

private:
    // 0: the record does not start at `offset`; 1: it does, without a side-data block;
    // 2: it does, with one.
    int StartsAt(std::int64_t offset) const;
    void NoteSkip(std::uint32_t file, std::int64_t from, std::int64_t to, std::string reason);
    void NoteUnreadTail(std::uint32_t file, std::int64_t position);
    // Opens the pair the reader moved to at its first record; false when it was read
    // already or starts before the last picture read.
    bool ReopenAtStart(std::uint32_t file);
    // The day maps name only the file pair a minute starts in, so a pair that begins
    // inside a minute another pair began cannot be found through them. When they give
    // no next pair, the pair numbered next is taken if it continues the recording.
    // Pairs that cannot be opened are passed over.
    bool ContinueWithFollowingNumber(std::uint32_t file);
    // At the end: every pair the day maps name for a minute of the range that was not
    // read because it cannot be (no index, a FIFO, a header cut short), as a span.
    void NoteUnreadablePairs();

    CBasketManager& store_;
    DisplayTime from_;
    DisplayTime to_;
    FrameDescriptor record_;
    std::vector<std::uint8_t> videoBuffer_;
    std::vector<std::uint8_t> audioBuffer_;
    std::vector<SkippedSpan> skipped_;
    std::set<std::uint32_t> filesRead_;
    DisplayTime lastTime_ = 0;
    std::uint32_t lastFile_ = 0;  // the pair the last record came from
    bool carriedSideData_ = false;
    bool skipPending_ = false;
    bool skippedBeforeRecord_ = false;
    bool ended_ = false;
};

}  // namespace tavi
