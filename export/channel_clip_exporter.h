#pragma once
// The clip files of one channel: takes the channel's video records in file order and
// the selected sound track, and writes them from the key frame at or before the
// range's start to the range's end. A change of picture size starts the next numbered
// file. Each file goes through VerifiedFileWriter: it gets its final name only once written
// whole and read back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "export/clip_container.h"
#include "export/clip_writer.h"
#include "store/frame_descriptor.h"

namespace tavi {

class VerifiedFileWriter;
class WriteFailureSeam;

struct ClipOptions {
    std::string folder;
    ClipContainer container = ClipContainer::Mp4;
    bool withAudio = false;
    DisplayTime from = 0;  // range start, inclusive
    DisplayTime to = 0;    // range end, exclusive
    WriteFailureSeam* writeFailureSeam = nullptr;
};

// One finished clip file.
struct ClipFileReport {
    std::string name;          // inside the output folder
    int channel = 0;           // 0-based
    std::int64_t firstMs = 0;  // record times of the first and last picture, display ms
    std::int64_t lastMs = 0;
    std::int64_t pictures = 0;
    std::int64_t soundBlocks = 0;
    int width = 0;
    int height = 0;
    std::int64_t adjustedTimes = 0;  // pictures moved 1 ms to keep times increasing
    std::uint64_t size = 0;
    Sha256Digest sha256{};
};

class ChannelClipExporter {
public:
    ChannelClipExporter(int channel, ClipOptions options);
    ~ChannelClipExporter();
    ChannelClipExporter(const ChannelClipExporter&) = delete;
    ChannelClipExporter& operator=(const ChannelClipExporter&) = delete;

    // A video record of this channel; false with `error` when a file failed.
    bool AddVideo(const FrameDescriptor& d, std::string& error);
    // A record of the selected sound track; goes into the open file from its start on.
    bool AddAudio(const FrameDescriptor& d, std::string& error);
    // Records were lost before the next one: the pictures up to this channel's next key
    // frame may depend on lost ones and are left out.
    void ResumeAtKeyFrame() { waitForKeyFrame_ = started_; }
    // Finishes the open file.
    bool Finish(std::string& error);
    // Removes the unfinished file.
    void Abort();

    const std::vector<ClipFileReport>& Files() const { return files_; }
    // What the user should know: a start moved back to a key frame, pictures left out.
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    struct Picture {
        std::vector<std::uint8_t> bytes;
        std::int64_t ms = 0;
        bool key = false;
        int width = 0;
        int height = 0;
    };

    bool StartFile(const Picture& first, std::string& error);
    bool Write(const Picture& picture, std::string& error);
    bool CloseFile(std::string& error);
    std::string FileError(const std::string& fallback) const;
    // The record as a picture; a size of 0x0 is taken from what it belongs to.
    Picture Copy(const FrameDescriptor& d) const;

    int channel_;
    ClipOptions options_;
    std::vector<Picture> beforeRange_;  // from the last key frame before the range's start
    // Sound of the range that came before the channel's first picture in file order.
    struct SoundBlock {
        std::vector<std::uint8_t> bytes;
        std::int64_t ms = 0;
    };
    std::vector<SoundBlock> soundBeforeStart_;
    bool WriteSound(const std::vector<std::uint8_t>& bytes, std::int64_t ms, std::string& error);
    bool started_ = false;
    std::int64_t droppedBeforeKey_ = 0;
    std::int64_t droppedNoParameterSets_ = 0;
    bool waitForKeyFrame_ = false;
    std::int64_t droppedAfterDamage_ = 0;
    std::int64_t emptyRecords_ = 0;
    std::int64_t splitForLength_ = 0;
    std::int64_t droppedTooLate_ = 0;
    std::int64_t noSizeRecords_ = 0;
    std::int64_t droppedNoSize_ = 0;
    std::unique_ptr<VerifiedFileWriter> file_;
    std::unique_ptr<ClipWriter> writer_;
    ClipFileReport current_;
    std::vector<ClipFileReport> files_;
    std::vector<std::string> notes_;
};

}  // namespace tavi
