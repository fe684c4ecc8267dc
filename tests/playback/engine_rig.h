#pragma once
// The engine on virtual time with scripted records, fake channels and a recording sink.

#include <memory>
#include <vector>

#include "fake_channel.h"
#include "playback/display_wnd.h"
#include "playback/virtual_clock.h"
#include "recording_sink.h"
#include "scripted_reader.h"

namespace tavi::test {

struct EngineRig {
    // The presenter, when given, must outlive the rig.
    explicit EngineRig(std::vector<ScriptRecord> records, std::uint32_t decodeMs = 0,
                       Presenter* presenter = nullptr,
                       std::unique_ptr<IAudioDevice> audioDevice = nullptr);
    // The engine on another reader (a real store's), which must outlive the rig; the
    // scripted reader then stays unused.
    explicit EngineRig(StoreReader& storeReader);

    FakeDecoder& Channel(int ch) { return *decoders[ch]; }
    // The messages posted so far by number (payloads dropped), and forgets them.
    std::vector<std::uint32_t> TakeMessageNumbers();
    // Recording milliseconds (after the script's base) of the records decoded on `ch`.
    std::vector<std::int64_t> DecodedMs(int ch);

    VirtualClock clock;
    ScriptedReader reader;
    RecordingSink sink;
    std::vector<PlaybackState> states;  // every state the engine took, in order
    FakeDecoder* decoders[kPlayerChannels] = {};
    std::unique_ptr<CDisplayWnd> engine;

private:
    void Build(StoreReader& engineReader, std::uint32_t decodeMs, Presenter* presenter,
               std::unique_ptr<IAudioDevice> audioDevice);
};

}  // namespace tavi::test
