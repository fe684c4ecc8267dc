#include "tools/storewriter/audio_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tavi {
namespace {

// G.711 mu-law expansion, written from the standard independently of the encoder.
int MuLawDecode(std::uint8_t code) {
    code = std::uint8_t(~code);
    int t = ((code & 0x0F) << 3) + 0x84;
    t <<= (code & 0x70) >> 4;
    return (code & 0x80) ? 0x84 - t : t - 0x84;
}

TEST(MuLaw, KnownCodes) {
    const std::pair<std::int16_t, std::uint8_t> cases[] = {
        {0, 0xFF}, {-1, 0x7F}, {32767, 0x80}, {-32768, 0x00}, {1000, 0xCE}, {-1000, 0x4E},
    };
    for (const auto& [sample, code] : cases) EXPECT_EQ(MuLawEncode(sample), code) << sample;
}

TEST(MuLaw, ExpandsBackWithinTheQuantisationStep) {
    int previous = -40000;
    for (int x = -32768; x <= 32767; x += 7) {
        const int back = MuLawDecode(MuLawEncode(std::int16_t(x)));
        // Segments double their step with every octave: 1/16 of the value, at least 8.
        EXPECT_LE(std::abs(back - x), std::max(8, std::abs(x) / 16 + 8)) << x;
        EXPECT_GE(back, previous) << "not monotonic at " << x;
        previous = back;
    }
}

double Rms(const std::vector<std::uint8_t>& block) {
    double sum = 0;
    for (auto code : block) sum += double(MuLawDecode(code)) * MuLawDecode(code);
    return std::sqrt(sum / double(block.size()));
}

TEST(AudioSignal, TracksAreAudibleDistinctAndContinuous) {
    for (int track : {0, 1}) {
        SCOPED_TRACE(track);
        // Several seconds: every 1/8 s block carries sound.
        for (std::int64_t first = 0; first < 5 * kAudioSampleRate; first += 2000)
            EXPECT_GT(Rms(AudioSignal::MuLawBlock(track, first, 2000)), 800.0) << first;
        // Blocks join without a seam: two halves equal one whole.
        auto halves = AudioSignal::MuLawBlock(track, 16000, 1000);
        const auto second = AudioSignal::MuLawBlock(track, 17000, 1000);
        halves.insert(halves.end(), second.begin(), second.end());
        EXPECT_EQ(halves, AudioSignal::MuLawBlock(track, 16000, 2000));
    }
    EXPECT_NE(AudioSignal::MuLawBlock(0, 8000, 2000), AudioSignal::MuLawBlock(1, 8000, 2000));
}

TEST(AudioSignal, TrackZeroPipsAtEveryWholeSecond) {
    // 1 kHz for the first 40 ms of each second: strong at that frequency there, and
    // weak at it in the middle of the second.
    const auto energyAt1kHz = [](std::int64_t first) {
        double re = 0, im = 0;
        for (int i = 0; i < 480; ++i) {
            const double v = AudioSignal::Sample(0, first + i);
            const double a = 2 * 3.14159265358979 * 1000.0 * i / kAudioSampleRate;
            re += v * std::cos(a);
            im += v * std::sin(a);
        }
        return std::hypot(re, im) / 480;
    };
    for (int second = 0; second < 4; ++second) {
        const std::int64_t start = std::int64_t(second) * kAudioSampleRate;
        EXPECT_GT(energyAt1kHz(start), 4 * energyAt1kHz(start + kAudioSampleRate / 2)) << second;
    }
}

}  // namespace
}  // namespace tavi
