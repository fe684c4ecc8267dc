#pragma once
// The sound of a generated store: G.711 mu-law at 16,000 samples per second.
// Track 0 plays a slow pentatonic tune with a short pip at every whole second of the
// recording (handy for judging audio/video sync), track 1 a gentle rising sweep.

#include <cstdint>
#include <vector>

namespace tavi {

inline constexpr int kAudioSampleRate = 16000;

// G.711 mu-law code of a 16-bit linear sample.
std::uint8_t MuLawEncode(std::int16_t sample);

class AudioSignal {
public:
    // Linear sample of a track at sample index n since the recording started.
    static std::int16_t Sample(int track, std::int64_t n);

    // count mu-law bytes of a track starting at sample firstSample.
    static std::vector<std::uint8_t> MuLawBlock(int track, std::int64_t firstSample, int count);
};

}  // namespace tavi
