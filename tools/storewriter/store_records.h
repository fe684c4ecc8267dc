#pragma once
// The writer's view of the records of a data file and an index file: every field a
// reader looks at, plus the value the recorder repeats between a key frame and its
// index entry. Fields the format leaves unread are written as zeros.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/store_format.h"

namespace tavi {

struct VideoRecord {
    std::uint32_t magic = kVideoMagic;  // another value makes a record that ends a walk
    std::uint32_t channel = 0;
    std::uint32_t time = 0;  // stored seconds
    std::uint32_t milliseconds = 0;
    std::uint32_t frameType = 0;  // 0 = key frame
    // Unset: 1 when sideData is given, else 0. Set it to write a flag that disagrees
    // with what follows the VideoHeader.
    std::optional<std::uint32_t> sideFlag;
    std::uint32_t enabledMask = 0x3F;
    std::uint32_t signalMask = 0x3F;
    std::uint32_t eventFlags = EventFlags::Always;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::string caption;        // at most 15 characters are kept
    std::uint32_t voltage = 0;  // hundredths of a volt
    std::uint32_t keyTag = 0;   // VideoHeader offset 28, repeated in the IndexEntry
    // The SideData block is written exactly when this is set, whatever frameType and
    // sideFlag say, so that disagreeing records can be built on purpose.
    std::optional<SideData> sideData;
    // Key frames get an index entry unless this is false.
    bool indexed = true;
    // Size field written into the FrameHeader; unset: the real payload length.
    std::optional<std::uint32_t> sizeField;

    bool IsKeyFrame() const { return frameType == kKeyFrameType; }
    std::uint32_t EffectiveSideFlag() const { return sideFlag.value_or(sideData ? 1u : 0u); }
};

struct AudioRecord {
    std::uint32_t magic = kAudioMagic;
    std::uint32_t channel = 0;  // audio track
    std::uint32_t time = 0;
    std::uint32_t milliseconds = 0;
    std::optional<std::uint32_t> sizeField;  // unset: the real payload length
};

struct IndexRecord {
    std::uint32_t magic = kIndexMagic;
    std::uint32_t time = 0;
    std::uint32_t milliseconds = 0;
    std::uint32_t recordOffset = 0;
    std::uint32_t channel = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint32_t keyTag = 0;
};

// Header bytes of a video record (FrameHeader, VideoHeader and, when present,
// SideData) for a payload of payloadSize bytes.
std::vector<std::uint8_t> EncodeVideoHeaders(const VideoRecord& record, std::uint32_t payloadSize);

// Header bytes of an audio record (FrameHeader and a zero AudioHeader).
std::vector<std::uint8_t> EncodeAudioHeaders(const AudioRecord& record, std::uint32_t payloadSize);

// The 60-byte SideData block.
void EncodeSideData(const SideData& side, std::uint8_t* out);

// The 44-byte IndexEntry.
void EncodeIndexEntry(const IndexRecord& entry, std::uint8_t* out);

}  // namespace tavi
