/*
 * Wires an engine to a virtual clock, a recording sink and one fake decoder per channel, so that a
 * test can drive playback and then inspect the outcome. Both constructors go through Build and
 * differ in the reader they hand it. The two query methods drain the logs they read, so a second
 * call returns only what came since.
 */
#include "engine_rig.h"

namespace tavi::test {

EngineRig::EngineRig(std::vector<ScriptRecord> records, std::uint32_t decodeMs,
                     Presenter* presenter, std::unique_ptr<IAudioDevice> audioDevice)
    : reader(std::move(records)) {
    Build(reader, decodeMs, presenter, std::move(audioDevice));
}

EngineRig::EngineRig(StoreReader& storeReader) { Build(storeReader, 0, nullptr, nullptr); }

void EngineRig::Build(StoreReader& engineReader, std::uint32_t decodeMs, Presenter* presenter,
                      std::unique_ptr<IAudioDevice> audioDevice) {
    CDisplayWnd::Decoders owned;
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        auto decoder = std::make_unique<FakeDecoder>(clock, decodeMs);
        // The raw pointer is kept for the test before ownership moves on to the engine; after the
        // move the unique_ptr is null.
        decoders[ch] = decoder.get();
        owned[ch] = std::move(decoder);
    }
    engine = std::make_unique<CDisplayWnd>(sink, clock, engineReader, std::move(owned), presenter,
                                           std::move(audioDevice));
    engine->SetStateObserver([this](PlaybackState s) { states.push_back(s); });
}

std::vector<std::uint32_t> EngineRig::TakeMessageNumbers() {
    std::vector<std::uint32_t> numbers;
    for (const auto& m : sink.Take()) numbers.push_back(m.message);
    return numbers;
}

std::vector<std::int64_t> EngineRig::DecodedMs(int ch) {
    std::vector<std::int64_t> ms;
    for (const auto& d : decoders[ch]->TakeDecoded()) {
        ms.push_back((d.seconds - ScriptBase()) * 1000 + d.milliseconds);
    }
    return ms;
}

}  // namespace tavi::test
