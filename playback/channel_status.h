#pragma once
// Keeps the tiles and decoders in step with the enabled and signal masks of the video
// records: a disabled channel paints "DISABLED", an enabled one without signal "NO
// SIGNAL", and a decoder hands no pictures on while its channel has no signal.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "playback/playback_state.h"
#include "store/frame_descriptor.h"
#include "video/channel_decoder.h"

namespace tavi {

class ChannelStatus {
public:
    using Decoders = std::array<std::unique_ptr<ChannelDecoder>, kPlayerChannels>;

    // Applies the record's masks; costs nothing while they stay as they were.
    void Update(const FrameDescriptor& d, Decoders& decoders);

private:
    struct Masks {
        std::uint32_t enabled;
        std::uint32_t signal;
    };
    // None until the first record, so that the first record's masks are always applied.
    std::optional<Masks> applied_;
};

}  // namespace tavi
