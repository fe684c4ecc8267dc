/*
 * Turns mu-law blocks into AAC packets stamped in samples on the clip's time line. Add expands
 * each block into a queue of 16-bit samples and fills longer gaps with zeros; EncodeFrames cuts
 * whole frames from the front of that queue, and Drain passes the finished packets to the sink.
 * Open must succeed before the first Add, and Finish comes last because it puts the encoder into
 * its flushing state. The time of the queue's first sample moves forward with each cut, so packet
 * times follow from sample counts rather than from block times.
 */
#include "export/aac_audio_encoder.h"

#include <algorithm>

#include "audio/pcm_codec.h"
#include "export/av_error_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace tavi {

namespace {
// Gaps shorter than this are recorder jitter and not filled; longer ones become silence
// up to the longest gap filled, beyond which the sound starts afresh at the record time.
constexpr std::int64_t kJitterSamples = AacAudioEncoder::kSampleRate / 4;
// 600 seconds, or 9,600,000 samples; the cap also bounds how much silence one gap can put in
// memory.
constexpr std::int64_t kLongestFilledGap = std::int64_t(AacAudioEncoder::kSampleRate) * 600;
}  // namespace

AacAudioEncoder::AacAudioEncoder() = default;

// FFmpeg's free functions accept null pointers, so this also cleans up after an Open that stopped
// halfway.
AacAudioEncoder::~AacAudioEncoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
}

bool AacAudioEncoder::Open(std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        error = "this FFmpeg has no AAC encoder";
        return false;
    }
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_) {
        error = "out of memory for the AAC encoder";
        return false;
    }
    context_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context_->sample_rate = kSampleRate;
    av_channel_layout_default(&context_->ch_layout, 1);
    context_->bit_rate = 48000;
    context_->time_base = AVRational{1, kSampleRate};
    context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // MP4 keeps the decoder set-up in its header
    if (const int rc = avcodec_open2(context_, codec, nullptr); rc < 0) {
        error = "cannot open the AAC encoder: " + AvErrorText(rc);
        return false;
    }
    return true;
}

// A block's time only decides whether silence goes before it. With the queue ending at sample
// 24000, a block at 2000 ms belongs at 32000, so 8000 zeros go in first. One at 1600 ms (25600) is
// within the 4000 allowed and is appended directly; such small lags add up until their sum passes
// the limit and is filled at once.
bool AacAudioEncoder::Add(std::span<const std::uint8_t> muLaw, std::int64_t ms,
                          const PacketSink& sink, std::string& error) {
    const std::int64_t at = ms * kSampleRate / 1000;
    const std::int64_t next = pendingStart_ + std::int64_t(pending_.size());
    if (!started_) {
        // A first block from before the clip's start is placed at zero, so no packet time starts
        // out negative.
        pendingStart_ = std::max<std::int64_t>(at, 0);
        started_ = true;
    } else if (at > next + kJitterSamples) {
        if (at - next <= kLongestFilledGap) {
            pending_.resize(pending_.size() + std::size_t(at - next), 0);
        } else {
            // Empties the queue, padded to a whole frame, before the start time jumps; samples
            // left over would otherwise take the new block's time.
            if (!EncodeFrames(true, sink, error)) return false;
            pendingStart_ = at;
        }
    }
    for (const std::uint8_t code : muLaw) pending_.push_back(CPCMCodec::Expand(code));
    return EncodeFrames(false, sink, error);
}

// With a frame size of 1024, 2500 queued samples give two frames and leave 452 for the next call;
// with `all` set they are padded to 3072 and give three.
bool AacAudioEncoder::EncodeFrames(bool all, const PacketSink& sink, std::string& error) {
    const std::size_t frameSize = std::size_t(context_->frame_size);
    // Every frame is whole: the last one is filled up with silence.
    if (all && pending_.size() % frameSize)
        pending_.resize(pending_.size() + frameSize - pending_.size() % frameSize, 0);
    std::size_t used = 0;
    while (pending_.size() - used >= frameSize) {
        const std::size_t n = frameSize;
        // Unref clears the frame's fields as well as its buffer, so format, rate, count and layout
        // are set again each round. The encoder may still hold the previous buffer, hence a new
        // one.
        av_frame_unref(frame_);
        frame_->format = context_->sample_fmt;
        frame_->sample_rate = kSampleRate;
        frame_->nb_samples = int(n);
        av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout);
        if (const int rc = av_frame_get_buffer(frame_, 0); rc < 0) {
            error = "cannot allocate an audio frame: " + AvErrorText(rc);
            return false;
        }
        auto* samples = reinterpret_cast<float*>(frame_->data[0]);
        // Scales 16-bit samples to the float range the encoder takes: -32768 becomes -1.0 and
        // 16384 becomes 0.5.
        for (std::size_t i = 0; i < n; ++i) samples[i] = float(pending_[used + i]) / 32768.0f;
        frame_->pts = pendingStart_ + std::int64_t(used);
        if (const int rc = avcodec_send_frame(context_, frame_); rc < 0) {
            error = "the AAC encoder refused the sound: " + AvErrorText(rc);
            return false;
        }
        used += n;
        if (!Drain(sink, error)) return false;
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
    pendingStart_ += std::int64_t(used);
    return true;
}

bool AacAudioEncoder::Drain(const PacketSink& sink, std::string& error) {
    for (;;) {
        const int rc = avcodec_receive_packet(context_, packet_);
        // EAGAIN means the encoder wants more input and EOF that it is fully flushed; both end the
        // loop as success.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) {
            error = "the AAC encoder failed: " + AvErrorText(rc);
            return false;
        }
        const bool ok = sink(packet_);
        // The packet is reused, so its data is released as soon as the sink returns; a sink must
        // not keep the bare pointer.
        av_packet_unref(packet_);
        if (!ok) {
            error = "the sound could not be written";
            return false;
        }
    }
}

bool AacAudioEncoder::Finish(const PacketSink& sink, std::string& error) {
    if (!started_) return true;
    if (!EncodeFrames(true, sink, error)) return false;
    // A null frame tells the encoder that no more input follows. EOF here means it was already
    // flushed, which is accepted.
    if (const int rc = avcodec_send_frame(context_, nullptr); rc < 0 && rc != AVERROR_EOF) {
        error = "cannot flush the AAC encoder: " + AvErrorText(rc);
        return false;
    }
    return Drain(sink, error);
}

}  // namespace tavi
