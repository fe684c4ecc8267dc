/*
 * Builds one COneChWnd per channel on the tile the caller supplies, then moves them all into a new
 * CDisplayWnd.
 */
#include "playback/engine_wiring.h"

#include <utility>

#include "video/one_ch_wnd.h"

namespace tavi {

WiredEngine WireEngine(EngineParts parts) {
    WiredEngine wired;
    CDisplayWnd::Decoders decoders;
    for (int channel = 0; channel < kPlayerChannels; ++channel) {
        auto decoder = std::make_unique<COneChWnd>(channel, parts.tile(channel));
        // Only the first failure is kept, and the unopened decoder still goes in, because the
        // engine needs one per channel.
        if (!decoder->IsOpen() && wired.decoderError.empty())
            wired.decoderError = decoder->OpenError();
        decoders[std::size_t(channel)] = std::move(decoder);
    }
    wired.engine =
        std::make_unique<CDisplayWnd>(parts.sink, parts.clock, parts.reader, std::move(decoders),
                                      parts.presenter, std::move(parts.audio));
    return wired;
}

}  // namespace tavi
