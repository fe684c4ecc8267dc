#pragma once
// One channel's video decoder as the engine sees it: it takes every video record of
// its channel that passes dispatch and hands the pictures to the channel's tile.

#include <atomic>
#include <cstdint>

#include "store/frame_descriptor.h"
#include "video/video_tile.h"

namespace tavi {

class ChannelDecoder {
public:
    virtual ~ChannelDecoder() = default;

    // Decodes one record (play thread). A picture that comes out goes to the tile only
    // while present and signal are both non-zero; the record is decoded in any case, so
    // that later frames that refer to it decode correctly.
    virtual void DecodeFrame(const FrameDescriptor& d) = 0;

    // The channel's tile; never null.
    virtual VideoTile& Tile() = 0;

    // Non-zero while the channel is on screen in the current layout (command thread).
    std::uint32_t Present() const { return present_.load(); }
    void SetPresent(std::uint32_t v) { present_.store(v); }
    // The channel's bit of the last signal mask (play thread).
    std::uint32_t Signal() const { return signal_.load(); }
    void SetSignal(std::uint32_t v) { signal_.store(v); }

protected:
    std::atomic<std::uint32_t> present_{1};
    std::atomic<std::uint32_t> signal_{1};
};

}  // namespace tavi
