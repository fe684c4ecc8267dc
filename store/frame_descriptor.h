#pragma once
// The record that every store read fills. One per play thread, reused for every
// record; the two payload buffers belong to the caller.

#include <cstddef>
#include <cstdint>

#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

inline constexpr std::size_t kVideoPayloadCapacity = 524288;
inline constexpr std::size_t kAudioPayloadCapacity = 16384;

enum FrameKind : std::int32_t { kNoFrame = 0, kVideoFrame = 1, kAudioFrame = 2 };

struct FrameDescriptor {
    std::uint32_t channel = 0;
    DisplayTime seconds = 0;
    std::uint32_t milliseconds = 0;
    std::uint32_t size = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint32_t frameType = 0;  // 0 = key frame
    std::int32_t kind = kNoFrame;
    std::uint32_t eventFlags = 0;
    char caption[16]{};  // always NUL-terminated
    std::uint8_t* videoData = nullptr;
    std::uint8_t* audioData = nullptr;
    SideData sideData;
    std::uint32_t enabledMask = 0;
    std::uint32_t signalMask = 0;
    std::uint32_t voltage = 0;  // hundredths of a volt

    // Sizes of the two caller buffers; the reader never writes past them.
    std::size_t videoCapacity = kVideoPayloadCapacity;
    std::size_t audioCapacity = kAudioPayloadCapacity;
};

}  // namespace tavi
