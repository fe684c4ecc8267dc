/*
 * Turns one channel's records into clip files, each starting at a key frame. Until a file is open,
 * pictures before the range wait in beforeRange_ and sound waits in soundBeforeStart_; the first
 * usable picture of the range opens the file and both are written out behind it. After that,
 * records go straight to the ClipWriter, which passes its bytes to a VerifiedFileWriter, with
 * times counted from the file's first picture. Pictures that cannot be decoded or placed are left
 * out and counted, and Finish turns the counts into notes. Call Finish to keep the last file,
 * since destruction discards an open one.
 */
#include "export/channel_clip_exporter.h"

#include <filesystem>
#include <optional>
#include <tuple>
#include <utility>

#include "base/verified_file_writer.h"
#include "export/export_result_json.h"
#include "export/h264_nal_units.h"
#include "store/time_text.h"

namespace tavi {

namespace {

// Measured back from the newest waiting sound block, not from the range's start.
constexpr std::int64_t kSoundKeptBeforeStartMs = 10000;
// A picture recorded this long before the range's start is no lead-in to it.
constexpr std::int64_t kLeadInLimitMs = 10 * 60 * 1000;
// A file is closed at the first key frame this far into it and the next one started,
// well before the containers' time line ends (ClipWriter::kLastTimeMs).
constexpr std::int64_t kFileSpanMs = 24LL * 3600 * 1000;

std::int64_t RecordMs(const FrameDescriptor& d) {
    return d.seconds * 1000 + std::int64_t(d.milliseconds);
}

}  // namespace

ChannelClipExporter::ChannelClipExporter(int channel, ClipOptions options)
    : channel_(channel), options_(std::move(options)) {}

// Removes a file still being written. Files already closed are kept, because CloseFile lets go of
// file_ once it is committed.
ChannelClipExporter::~ChannelClipExporter() { Abort(); }

// Takes its own copy of the bytes, so the picture can wait in beforeRange_ without relying on the
// record's memory. The size may still be 0x0 on return; AddVideo then leaves the picture out.
ChannelClipExporter::Picture ChannelClipExporter::Copy(const FrameDescriptor& d) const {
    Picture p{std::vector<std::uint8_t>(d.videoData, d.videoData + d.size), RecordMs(d),
              d.frameType == kKeyFrameType, d.width, d.height};
    if (p.width > 0 && p.height > 0) return p;
    // Headers that name no picture size (0x0): a key frame's parameter sets name it; a
    // picture that depends on others has the size of the pictures it follows.
    std::optional<std::pair<int, int>> size;
    if (p.key)
        size = ClipWriter::PictureSizeOf(p.bytes);
    else if (started_)
        size = std::pair{current_.width, current_.height};
    else if (!beforeRange_.empty())
        size = std::pair{beforeRange_.front().width, beforeRange_.front().height};
    if (size) std::tie(p.width, p.height) = *size;
    return p;
}

// Returns true for a record that is left out as well; false means that a file could not be
// created, written or closed. The order of the tests matters: damage and missing sizes are dealt
// with before the picture can join the lead-in or open a file.
bool ChannelClipExporter::AddVideo(const FrameDescriptor& d, std::string& error) {
    if (d.seconds >= options_.to) return true;
    const bool key = d.frameType == kKeyFrameType;
    const bool inRange = d.seconds >= options_.from;
    if (d.size == 0 || !d.videoData) {
        // A record without picture bytes: nothing to write, and the pictures after it up
        // to the next key frame may depend on it.
        if (inRange) ++emptyRecords_;
        beforeRange_.clear();
        // The wait is needed only with a file open. Before that, the emptied beforeRange_ has the
        // same effect, since pictures that are not key frames are refused until a key frame comes.
        waitForKeyFrame_ = started_;
        return true;
    }
    if (waitForKeyFrame_ && !key && started_ && inRange) {
        ++droppedAfterDamage_;
        return true;
    }
    // Counted before Copy looks for a size, so the count includes pictures whose size is never
    // found; droppedNoSize_ counts those again on their own.
    if ((d.width <= 0 || d.height <= 0) && inRange) ++noSizeRecords_;
    Picture picture = Copy(d);
    if (picture.width <= 0 || picture.height <= 0) {
        // No file can be set up or continued without a picture size: left out up to a
        // key frame that names one.
        if (inRange) ++droppedNoSize_;
        if (!started_) beforeRange_.clear();
        waitForKeyFrame_ = started_;
        return true;
    }
    if (!inRange) {
        if (started_) return true;  // out of order before the range: not part of it
        // For a range that starts at 12:00, a picture of 11:49 empties the lead-in, while one of
        // exactly 11:50 may still belong to it.
        if (picture.ms < options_.from * 1000 - kLeadInLimitMs) {
            beforeRange_.clear();  // a recording long before: what follows is no lead-in
            return true;
        }
        // Each key frame starts the lead-in afresh, and other pictures join only behind one. So
        // beforeRange_ is either empty or begins with the latest key frame before the range.
        if (key) beforeRange_.clear();
        if (key || !beforeRange_.empty()) beforeRange_.push_back(std::move(picture));
        return true;
    }
    if (!started_) {
        if (key) beforeRange_.clear();  // the range starts on a key frame of its own
        if (!key && beforeRange_.empty()) {
            ++droppedBeforeKey_;
            return true;
        }
        std::vector<Picture> first;
        // Emptied before StartFile, which may decline to start: the lead-in is then given up, and
        // the next key frame begins anew.
        first.swap(beforeRange_);
        first.push_back(std::move(picture));
        if (!StartFile(first.front(), error)) return false;
        if (!started_) return true;  // no parameter sets: waits for the next key frame
        if (!first.front().key || first.front().ms < options_.from * 1000) {
            notes_.push_back("channel " + std::to_string(channel_ + 1) +
                             " starts at the key frame of " +
                             FormatDisplayTimeMs(first.front().ms) +
                             ", before the range, so that its first pictures decode");
        }
        if (droppedBeforeKey_ > 0) {
            notes_.push_back(
                "channel " + std::to_string(channel_ + 1) + ": " +
                std::to_string(droppedBeforeKey_) +
                " pictures at the range's start were left out: no key frame before them was found");
            // Set back because the channel can return to waiting for a first picture later, when a
            // following file could not start; those pictures get a note of their own.
            droppedBeforeKey_ = 0;
        }
        for (const Picture& p : first)
            if (!Write(p, error)) return false;
        std::vector<SoundBlock> sound;
        sound.swap(soundBeforeStart_);
        // Sound from before the file's first picture is left out, as its time in the file would be
        // negative.
        for (const SoundBlock& b : sound)
            if (b.ms >= current_.firstMs && !WriteSound(b.bytes, b.ms, error)) return false;
        return true;
    }
    // Getting here means that the picture is a key frame or that no wait was on, so a key frame
    // ends the wait.
    waitForKeyFrame_ = false;
    const std::int64_t intoFile = picture.ms - current_.firstMs;
    // A new file can start only at a key frame. From 24 hours on, pictures keep going into the
    // open file until one comes or kLastTimeMs is passed.
    if (key && (picture.width != current_.width || picture.height != current_.height ||
                intoFile >= kFileSpanMs)) {
        if (intoFile >= kFileSpanMs) ++splitForLength_;
        // The old file must be closed first, because StartFile overwrites current_ and numbers the
        // new file by those finished. If the key frame has no parameter sets, StartFile returns
        // true with no file open; Write below then does nothing, and the channel waits for another
        // key frame.
        if (!CloseFile(error) || !StartFile(picture, error)) return false;
    } else if (intoFile > ClipWriter::kLastTimeMs) {
        // No key frame for hours: this file cannot go on, and nothing can start before
        // the next key frame.
        ++droppedTooLate_;
        waitForKeyFrame_ = true;
        return true;
    }
    return Write(picture, error);
}

// A result of true does not mean that a file is open: a first picture without parameter sets is
// counted, started_ becomes false and no file is made. Callers look at started_ or rely on Write's
// test of writer_.
bool ChannelClipExporter::StartFile(const Picture& first, std::string& error) {
    ClipStreams streams;
    streams.container = options_.container;
    streams.width = first.width;
    streams.height = first.height;
    streams.parameterSets = ParameterSets(first.bytes);
    streams.withAudio = options_.withAudio;
    if (streams.parameterSets.empty()) {
        ++droppedNoParameterSets_;
        started_ = false;
        return true;
    }
    streams.comment = "Recorded channel " + std::to_string(channel_ + 1) + " from " +
                      FormatDisplayTimeMs(first.ms) +
                      " (recorder clock); pictures as recorded, not re-encoded";

    // Counts finished files, so a start that was declined uses up no number. The first file of
    // channel 0 is named "ch1-1" plus the extension.
    const int number = int(files_.size()) + 1;
    current_ = ClipFileReport{};
    current_.name = "ch" + std::to_string(channel_ + 1) + "-" + std::to_string(number) + "." +
                    Extension(options_.container);
    current_.channel = channel_;
    current_.firstMs = first.ms;
    current_.width = first.width;
    current_.height = first.height;

    file_ = std::make_unique<VerifiedFileWriter>(
        (std::filesystem::path(options_.folder) / current_.name).string());
    if (options_.writeFailureSeam) file_->SetWriteFailureSeam(options_.writeFailureSeam);
    if (!file_->Open()) {
        error = FileError("cannot create " + current_.name);
        return false;
    }
    writer_ = std::make_unique<ClipWriter>();
    // The callback keeps this bare pointer, so file_ must outlive writer_. CloseFile and Abort
    // reset writer_ first, and the order of the members does the same on destruction.
    VerifiedFileWriter* file = file_.get();
    if (!writer_->Open([file](const std::uint8_t* data,
                              std::size_t length) { return file->Write(data, length); },
                       current_.name, streams, error)) {
        error = FileError(error);
        return false;
    }
    started_ = true;
    return true;
}

bool ChannelClipExporter::Write(const Picture& picture, std::string& error) {
    // No writer is open when StartFile declined the picture; that is not an error.
    if (!writer_) return true;
    if (!writer_->WriteVideo(picture.bytes, picture.ms - current_.firstMs, picture.key, error)) {
        error = FileError(error);
        return false;
    }
    current_.lastMs = picture.ms;
    ++current_.pictures;
    return true;
}

bool ChannelClipExporter::AddAudio(const FrameDescriptor& d, std::string& error) {
    if (!options_.withAudio || d.seconds < options_.from || d.seconds >= options_.to ||
        d.size == 0 || !d.audioData)
        return true;
    const std::int64_t ms = RecordMs(d);
    if (!started_) {
        // Kept for a picture that comes a little later in the file; a channel that
        // starts much later has no use for sound long before its first picture.
        soundBeforeStart_.push_back(
            {std::vector<std::uint8_t>(d.audioData, d.audioData + d.size), ms});
        // The block just added is never older than its own time less 10 seconds, so the loop stops
        // before the list is empty. A block at 25000 ms removes those at the front that lie before
        // 15000 ms.
        while (soundBeforeStart_.front().ms < ms - kSoundKeptBeforeStartMs)
            soundBeforeStart_.erase(soundBeforeStart_.begin());
        return true;
    }
    // Sound older than the open file's first picture has no place on its time line, even if it
    // lies in the range.
    if (!writer_ || ms < current_.firstMs) return true;
    if (ms - current_.firstMs > ClipWriter::kLastTimeMs) {
        ++droppedTooLate_;
        return true;
    }
    return WriteSound({d.audioData, d.audioData + d.size}, ms, error);
}

// Needs an open writer_, which both callers make sure of, and a time not before current_.firstMs.
bool ChannelClipExporter::WriteSound(const std::vector<std::uint8_t>& bytes, std::int64_t ms,
                                     std::string& error) {
    if (!writer_->WriteAudio(bytes, ms - current_.firstMs, error)) {
        error = FileError(error);
        return false;
    }
    ++current_.soundBlocks;
    return true;
}

// Ends the container first, then commits the file, since closing the writer may still send bytes
// to it. The report joins files_ only after the commit, so Files() never lists an unfinished clip.
// With nothing open it succeeds at once.
bool ChannelClipExporter::CloseFile(std::string& error) {
    if (!writer_) return true;
    const bool closed = writer_->Close(error);
    // Read before the reset, which destroys the count along with the writer.
    current_.adjustedTimes = writer_->AdjustedTimes();
    writer_.reset();
    if (!closed) {
        error = FileError(error);
        return false;
    }
    if (!file_->Commit()) {
        error = file_->Error();
        return false;
    }
    current_.size = file_->Size();
    current_.sha256 = file_->Digest();
    if (current_.adjustedTimes > 0) {
        notes_.push_back(
            current_.name + ": " + std::to_string(current_.adjustedTimes) +
            " pictures recorded with a time not after the one before were moved 1 ms later");
    }
    files_.push_back(current_);
    file_.reset();
    return true;
}

// The counts cover the channel over all its files, not just the last one. The notes are added
// before the last file is closed, so they are there even when closing fails.
bool ChannelClipExporter::Finish(std::string& error) {
    if (!writer_ && files_.empty())
        notes_.push_back("channel " + std::to_string(channel_ + 1) +
                         " has no pictures in the range");
    if (droppedNoParameterSets_ > 0) {
        notes_.push_back("channel " + std::to_string(channel_ + 1) + ": " +
                         std::to_string(droppedNoParameterSets_) +
                         " key frames without decoder set-up (SPS/PPS) could not start a file");
    }
    if (splitForLength_ > 0)
        notes_.push_back("channel " + std::to_string(channel_ + 1) + ": a new file was started " +
                         std::to_string(splitForLength_) +
                         " times after 24 hours of recording in one file");
    if (droppedTooLate_ > 0)
        notes_.push_back("channel " + std::to_string(channel_ + 1) + ": " +
                         std::to_string(droppedTooLate_) +
                         " pictures and sound blocks more than 30 hours after their file's first"
                         " picture, with no key frame to start a new file, were left out");
    if (emptyRecords_ > 0) {
        notes_.push_back("channel " + std::to_string(channel_ + 1) + ": " +
                         std::to_string(emptyRecords_) +
                         " records without picture bytes were left out, with the pictures after"
                         " them up to the next key frame");
    }
    if (noSizeRecords_ > 0) {
        notes_.push_back("channel " + std::to_string(channel_ + 1) + ": " +
                         std::to_string(noSizeRecords_) +
                         " records name no picture size (0x0); the size was taken from the"
                         " pictures' own parameter sets" +
                         (droppedNoSize_ > 0 ? ", and " + std::to_string(droppedNoSize_) +
                                                   " pictures whose size could not be found "
                                                   "were left out"
                                             : std::string()));
    }
    if (droppedAfterDamage_ > 0) {
        notes_.push_back(
            "channel " + std::to_string(channel_ + 1) + ": " + std::to_string(droppedAfterDamage_) +
            " pictures after unreadable records were left out up to the next key frame, since they"
            " may depend on pictures that were lost");
    }
    return CloseFile(error);
}

// The writer goes first because its callback points into file_. Calling this again, or with
// nothing open, does nothing.
void ChannelClipExporter::Abort() {
    writer_.reset();
    if (file_) file_->Abort();
    file_.reset();
}

// The file's own error is preferred because it lies nearer the cause: the ClipWriter learns from
// its callback only that a write failed. The fallback serves when the file reports nothing, as
// when the container itself refuses a picture.
std::string ChannelClipExporter::FileError(const std::string& fallback) const {
    return file_ && !file_->Error().empty() ? file_->Error() : fallback;
}

}  // namespace tavi
