/*
 * Compares each record's masks with the last applied ones and, on a change, walks all channels,
 * touching a tile only where its own bit differs.
 */
#include "playback/channel_status.h"

namespace tavi {

void ChannelStatus::Update(const FrameDescriptor& d, Decoders& decoders) {
    if (applied_ && applied_->enabled == d.enabledMask && applied_->signal == d.signalMask) {
        return;
    }
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        const std::uint32_t bit = 1u << ch;
        VideoTile& tile = decoders[ch]->Tile();
        // The bit itself is kept, not 0 or 1: channel 2 compares and stores 4.
        const std::uint32_t enabled = d.enabledMask & bit;
        if (enabled != tile.Enabled()) {
            tile.SetEnabled(enabled);
            if (enabled == 0) {
                tile.SetShown(0);
                tile.Invalidate();
            } else {
                tile.SetShown(1);
            }
        }
        // The signal bit of a disabled channel is not looked at.
        const std::uint32_t signal = d.signalMask & bit;
        if (tile.Enabled() != 0 && signal != tile.Signal()) {
            tile.SetSignal(signal);
            if (signal == 0) {
                tile.SetShown(0);
                tile.Invalidate();
            } else {
                tile.SetShown(1);
            }
        }
        // The decoder gets the signal bit even for a disabled channel, whose tile keeps its old
        // one.
        decoders[ch]->SetSignal(signal);
    }
    applied_ = Masks{d.enabledMask, d.signalMask};
}

}  // namespace tavi
