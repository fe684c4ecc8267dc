#pragma once
// Encodes the recorder's mu-law sound (16 kHz mono) to AAC for MP4 clips. Blocks are
// placed on the clip's time line by their record times: a gap in the recording becomes
// silence, so sound and pictures stay together.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace tavi {

class AacAudioEncoder {
public:
    static constexpr int kSampleRate = 16000;

    // Receives each encoded packet, its times in samples (1/16000 s).
    using PacketSink = std::function<bool(AVPacket* packet)>;

    AacAudioEncoder();
    ~AacAudioEncoder();
    AacAudioEncoder(const AacAudioEncoder&) = delete;
    AacAudioEncoder& operator=(const AacAudioEncoder&) = delete;

    // Opens the encoder; false with `error` set when this FFmpeg cannot.
    bool Open(std::string& error);
    // The opened codec context, for the stream's parameters.
    const AVCodecContext* Context() const { return context_; }

    // One recorded block at `ms` milliseconds on the clip's time line.
    bool Add(std::span<const std::uint8_t> muLaw, std::int64_t ms, const PacketSink& sink,
             std::string& error);
    // Encodes what is left and drains the encoder.
    bool Finish(const PacketSink& sink, std::string& error);

private:
    bool EncodeFrames(bool all, const PacketSink& sink, std::string& error);
    bool Drain(const PacketSink& sink, std::string& error);

    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<std::int16_t> pending_;  // samples not yet encoded
    std::int64_t pendingStart_ = 0;      // time line sample of pending_[0]
    bool started_ = false;
};

}  // namespace tavi
