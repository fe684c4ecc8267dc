#pragma once
// The engine put together the same way in every program (the player, tavi-view,
// tavi-play and the decoding benchmark): one FFmpeg decoder per channel, each handing its
// pictures to the tile the program gives for that channel, and the engine over them with
// the program's message sink, clock, store reader, presenter and sound device.

#include <functional>
#include <memory>
#include <string>

#include "audio/audio_device.h"
#include "playback/clock.h"
#include "playback/display_wnd.h"
#include "playback/message_sink.h"
#include "playback/presenter.h"
#include "playback/store_reader.h"
#include "video/video_tile.h"

namespace tavi {

struct EngineParts {
    MessageSink& sink;
    Clock& clock;
    StoreReader& reader;
    // The tile of a channel, 0 to kPlayerChannels - 1; it must outlive the engine.
    std::function<VideoTile&(int channel)> tile;
    Presenter* presenter = nullptr;                 // none: tiles show pictures themselves
    std::unique_ptr<IAudioDevice> audio = nullptr;  // none: the engine's default device
};

struct WiredEngine {
    std::unique_ptr<CDisplayWnd> engine;
    // Why a channel's decoder could not be opened (the first such channel); empty when
    // every decoder is open. The engine is made either way.
    std::string decoderError;
};

WiredEngine WireEngine(EngineParts parts);

}  // namespace tavi
