/*
 * Turns a track number and a sample index into mu-law bytes by calculation alone. The index
 * becomes a time in seconds, which TuneSample (track 0) or SweepSample (other tracks) turns into a
 * level, and MuLawEncode packs the scaled result into one byte. No playback position is kept
 * between calls, so blocks can be asked for in any order and adjoining ones join without a step.
 */
#include "tools/storewriter/audio_signal.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tavi {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A major pentatonic tune in quarter seconds, in semitones above A3 (220 Hz).
constexpr int kTune[] = {3, 7, 10, 12, 10, 7, 5, 3, 0, 3, 5, 7, 10, 7, 3, -2};
constexpr double kNoteSeconds = 0.25;

double NoteFrequency(int semitones) { return 220.0 * std::pow(2.0, semitones / 12.0); }

const std::vector<double>& TuneFrequencies() {
    static const std::vector<double> frequencies = [] {
        std::vector<double> f;
        for (int semitones : kTune) f.push_back(NoteFrequency(semitones));
        return f;
    }();
    return frequencies;
}

double TuneSample(double t) {
    const auto noteIndex = std::int64_t(t / kNoteSeconds);
    // Time restarts at 0 in each note, so its sines begin at zero phase. At t = 0.6 the note index
    // is 2 and inNote is 0.1.
    const double inNote = t - double(noteIndex) * kNoteSeconds;
    const double f = TuneFrequencies()[std::size_t(noteIndex) % std::size(kTune)];
    // Soft attack and decay per note avoids clicks between notes.
    const double envelope = std::min(1.0, inNote / 0.01) * std::exp(-3.0 * inNote / kNoteSeconds);
    const double tone = std::sin(2 * kPi * f * inNote) + 0.3 * std::sin(4 * kPi * f * inNote);
    double value = 0.45 * envelope * tone;
    // The pip: 40 ms of 1 kHz at the start of every second.
    const double inSecond = t - std::floor(t);
    if (inSecond < 0.04) value += 0.3 * std::sin(2 * kPi * 1000.0 * inSecond);
    return value;
}

double SweepSample(double t) {
    // 8-second sweeps from 300 Hz to 1,200 Hz, exponential so it sounds even.
    constexpr double period = 8.0, f0 = 300.0, f1 = 1200.0;
    const double u = std::fmod(t, period);
    const double k = std::log(f1 / f0) / period;
    // The integral of 2 * pi * f0 * exp(k * u), which gives 300 Hz at u = 0, 600 Hz at 4 and 1,200
    // Hz at 8.
    const double phase = 2 * kPi * f0 * (std::exp(k * u) - 1) / k;
    // Fading both ends over 50 ms hides the jump back to 300 Hz.
    const double fade = std::min({1.0, u / 0.05, (period - u) / 0.05});
    return 0.35 * fade * std::sin(phase);
}

}  // namespace

std::uint8_t MuLawEncode(std::int16_t sample) {
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    int magnitude = sample;
    const int sign = magnitude < 0 ? 0x80 : 0;
    if (magnitude < 0) magnitude = -magnitude;
    // The clip keeps the biased value within 15 bits: 32635 + 132 = 32767. For 1000 the sum is
    // 1132, whose top bit is bit 10, so the exponent is 3, the mantissa 1 and the code 0xCE.
    magnitude = std::min(magnitude, kClip) + kBias;
    int exponent = 7;
    for (int mask = 0x4000; exponent > 0 && !(magnitude & mask); mask >>= 1) --exponent;
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    return std::uint8_t(~(sign | (exponent << 4) | mantissa));
}

std::int16_t AudioSignal::Sample(int track, std::int64_t n) {
    const double t = double(n) / kAudioSampleRate;
    const double value = track == 0 ? TuneSample(t) : SweepSample(t);
    return std::int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 32000.0));
}

std::vector<std::uint8_t> AudioSignal::MuLawBlock(int track, std::int64_t firstSample, int count) {
    std::vector<std::uint8_t> block(std::size_t(std::max(0, count)));
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = MuLawEncode(Sample(track, firstSample + std::int64_t(i)));
    return block;
}

}  // namespace tavi
