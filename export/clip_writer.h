#pragma once
// Writes one clip file: the recorded H.264 access units of one channel, unchanged, and
// optionally one sound track, timed by the records' own milliseconds (so a variable
// frame rate stays as recorded). The containers carry each NAL unit behind a length
// instead of a start code; the units themselves are the recorded bytes.
//
// The file is written front to back without seeking (MP4 as fragments, one per key
// frame; Matroska without a cue index), so that it can stream through a writer that
// verifies what it wrote before the file gets its final name.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "export/clip_container.h"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace tavi {

class AacAudioEncoder;

struct ClipStreams {
    ClipContainer container = ClipContainer::Mp4;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> parameterSets;  // Annex B, from the first key frame
    bool withAudio = false;
    std::string comment;  // stored as the file's comment
};

class ClipWriter {
public:
    ClipWriter();
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // The latest time on a clip's time line the containers can carry (MP4 keeps times in
    // 32 bits of a clock finer than milliseconds); a later one is refused with an error.
    static constexpr std::int64_t kLastTimeMs = 30LL * 3600 * 1000;

    // Takes the file's bytes in order; false when they could not be written.
    using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t length)>;

    // Writes the header into `sink`; `name` names the file in error texts.
    bool Open(ByteSink sink, const std::string& name, const ClipStreams& streams,
              std::string& error);
    // One access unit at `ms` on the clip's time line. A time not after the previous
    // one is moved 1 ms past it (counted in AdjustedTimes), as the containers need.
    bool WriteVideo(std::span<const std::uint8_t> accessUnit, std::int64_t ms, bool key,
                    std::string& error);
    // One recorded mu-law block at `ms`.
    bool WriteAudio(std::span<const std::uint8_t> muLaw, std::int64_t ms, std::string& error);
    // Writes the index and closes the file; false when anything could not be written.
    bool Close(std::string& error);

    // Width and height of the pictures of a key frame (Annex B, with its parameter
    // sets), from the sequence parameter set; empty when it names none.
    static std::optional<std::pair<int, int>> PictureSizeOf(std::span<const std::uint8_t> keyFrame);

    std::int64_t VideoPackets() const { return videoPackets_; }
    std::int64_t AdjustedTimes() const { return adjustedTimes_; }

private:
    bool Write(AVPacket* packet, std::string& error);
    // An AAC packet from the encoder, in sound samples, to the clip.
    bool WriteAacPacket(AVPacket* packet);
    // Writes the held picture, lasting until `nextPts` (or its predecessor's length).
    bool WriteHeldPicture(std::int64_t nextPts, std::string& error);
    void Discard();
    static int WriteBytes(void* opaque, std::uint8_t* data, int length);

    ByteSink sink_;
    std::string name_;
    bool sinkFailed_ = false;
    ClipContainer container_ = ClipContainer::Mp4;
    AVFormatContext* format_ = nullptr;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    AVPacket* packet_ = nullptr;
    // Each picture is held until the next one arrives, which tells how long it lasts.
    AVPacket* held_ = nullptr;
    std::int64_t lastDuration_ = 0;
    std::unique_ptr<AacAudioEncoder> aac_;
    std::int64_t lastVideoMs_ = -1;
    std::int64_t lastAudioMs_ = -1;
    std::int64_t videoPackets_ = 0;
    std::int64_t adjustedTimes_ = 0;
    bool headerWritten_ = false;
};

}  // namespace tavi
