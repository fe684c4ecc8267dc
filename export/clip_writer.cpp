/*
 * Muxes one clip with libavformat and passes the bytes to a caller's sink. Open must succeed
 * first; it sets up the streams and writes the header. Each picture then waits in a held packet
 * until the next one's time is known, while sound goes in as mu-law packets or through the AAC
 * encoder, which returns its packets by callback. Both end in the same interleaving write, and
 * libavformat's buffer drains through a static callback into the sink. Close completes the file;
 * destroying the writer without it only frees memory, so buffered bytes are lost.
 */
#include "export/clip_writer.h"

#include <cstring>

#include "export/aac_audio_encoder.h"
#include "export/av_error_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

namespace tavi {

namespace {
constexpr AVRational kMilliseconds{1, 1000};
constexpr int kIoBufferBytes = 1 << 16;
constexpr int kMuLawRate = AacAudioEncoder::kSampleRate;
}  // namespace

std::optional<std::pair<int, int>> ClipWriter::PictureSizeOf(
    std::span<const std::uint8_t> keyFrame) {
    if (keyFrame.empty() || keyFrame.size() > (1u << 26)) return std::nullopt;
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    std::optional<std::pair<int, int>> size;
    if (parser && context) {
        // The input is one whole picture. Without this flag the parser would hold it back, waiting
        // for the start of the next one to find its end.
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        std::vector<std::uint8_t> bytes(keyFrame.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(bytes.data(), keyFrame.data(), keyFrame.size());
        std::uint8_t* out = nullptr;
        int outSize = 0;
        av_parser_parse2(parser, context, &out, &outSize, bytes.data(), int(keyFrame.size()),
                         AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        // Width and height stay zero until the parser has read a sequence parameter set, so a
        // frame without one gives no size. Sides above 16384 are refused as well.
        if (parser->width > 0 && parser->height > 0 && parser->width <= 16384 &&
            parser->height <= 16384)
            size = std::pair{parser->width, parser->height};
    }
    if (parser) av_parser_close(parser);
    avcodec_free_context(&context);
    return size;
}

ClipWriter::ClipWriter() = default;

ClipWriter::~ClipWriter() { Discard(); }

void ClipWriter::Discard() {
    if (format_) {
        // A custom I/O context is not freed with the format context, nor its buffer with the I/O
        // context, so both go first, buffer before context. The buffer is taken from pb because
        // libavformat may have replaced the one Open allocated.
        if (format_->pb) {
            av_freep(&format_->pb->buffer);
            avio_context_free(&format_->pb);
        }
        avformat_free_context(format_);
        format_ = nullptr;
    }
    av_packet_free(&packet_);
    av_packet_free(&held_);
    aac_.reset();
}

// Libavformat's write callback, with the writer itself as `opaque`. The first refusal by the sink
// is remembered and later calls fail without asking it again, so no bytes can follow a gap.
int ClipWriter::WriteBytes(void* opaque, std::uint8_t* data, int length) {
    auto* self = static_cast<ClipWriter*>(opaque);
    if (self->sinkFailed_ || !self->sink_(data, std::size_t(length))) {
        self->sinkFailed_ = true;
        return AVERROR(EIO);
    }
    return length;
}

bool ClipWriter::Open(ByteSink sink, const std::string& name, const ClipStreams& streams,
                      std::string& error) {
    sink_ = std::move(sink);
    name_ = name;
    container_ = streams.container;
    if (const int rc =
            avformat_alloc_output_context2(&format_, nullptr, MuxerName(container_), nullptr);
        rc < 0 || !format_) {
        error = "cannot set up the " + std::string(Extension(container_)) +
                " writer: " + AvErrorText(rc);
        return false;
    }
    packet_ = av_packet_alloc();
    held_ = av_packet_alloc();
    video_ = avformat_new_stream(format_, nullptr);
    if (!packet_ || !held_ || !video_) {
        error = "out of memory for the clip writer";
        return false;
    }
    AVCodecParameters* v = video_->codecpar;
    v->codec_type = AVMEDIA_TYPE_VIDEO;
    v->codec_id = AV_CODEC_ID_H264;
    v->width = streams.width;
    v->height = streams.height;
    // Libavformat requires zeroed padding behind extradata, which extradata_size must not count.
    // The stream owns the block from here, so it has to come from the libav allocator.
    v->extradata = static_cast<std::uint8_t*>(
        av_mallocz(streams.parameterSets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!v->extradata) {
        error = "out of memory for the clip writer";
        return false;
    }
    std::memcpy(v->extradata, streams.parameterSets.data(), streams.parameterSets.size());
    v->extradata_size = int(streams.parameterSets.size());
    // Only a request: the muxer may pick another time base while writing the header, which is why
    // later times are rescaled to the stream's own value.
    video_->time_base = kMilliseconds;

    if (streams.withAudio) {
        audio_ = avformat_new_stream(format_, nullptr);
        if (!audio_) {
            error = "out of memory for the clip writer";
            return false;
        }
        if (container_ == ClipContainer::Mp4) {
            aac_ = std::make_unique<AacAudioEncoder>();
            if (!aac_->Open(error)) return false;
            avcodec_parameters_from_context(audio_->codecpar, aac_->Context());
            audio_->time_base = AVRational{1, kMuLawRate};
        } else {
            AVCodecParameters* a = audio_->codecpar;
            a->codec_type = AVMEDIA_TYPE_AUDIO;
            a->codec_id = AV_CODEC_ID_PCM_MULAW;
            a->sample_rate = kMuLawRate;
            av_channel_layout_default(&a->ch_layout, 1);
            a->bits_per_coded_sample = 8;
            a->block_align = 1;
            audio_->time_base = kMilliseconds;
        }
    }
    if (!streams.comment.empty())
        av_dict_set(&format_->metadata, "comment", streams.comment.c_str(), 0);

    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    format_->pb = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr,
                                              &ClipWriter::WriteBytes, nullptr)
                         : nullptr;
    if (!format_->pb) {
        av_free(buffer);
        error = "out of memory for the clip writer";
        return false;
    }
    format_->pb->seekable = 0;
    // The pictures keep their recorded times: the AAC encoder's lead-in starts before
    // zero and is cut by the container's edit list, not by moving every stream.
    format_->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
    AVDictionary* options = nullptr;
    // Without these flags MP4 would have to go back and fill in its index at the end. delay_moov
    // holds the header box until the first packets are known, so the edit list can account for the
    // AAC lead-in.
    if (container_ == ClipContainer::Mp4)
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof",
                    0);
    const int rc = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = "cannot write the header of " + name_ + ": " + AvErrorText(rc);
        return false;
    }
    headerWritten_ = true;
    return true;
}

bool ClipWriter::Write(AVPacket* packet, std::string& error) {
    // Packets may be queued until the other stream catches up, so a sink failure can surface in a
    // later call than the one whose bytes were lost.
    if (const int rc = av_interleaved_write_frame(format_, packet); rc < 0) {
        error = "cannot write " + name_ + ": " + AvErrorText(rc);
        return false;
    }
    return true;
}

bool ClipWriter::WriteVideo(std::span<const std::uint8_t> accessUnit, std::int64_t ms, bool key,
                            std::string& error) {
    if (accessUnit.empty()) {
        error = "cannot write an empty picture into " + name_;
        return false;
    }
    // With lastVideoMs_ at 1000, a picture at 990 becomes 1001 and a following one at 1000 becomes
    // 1002. Starting from -1, the first picture cannot land before 0.
    if (ms <= lastVideoMs_) {
        ms = lastVideoMs_ + 1;
        ++adjustedTimes_;
    }
    if (ms > kLastTimeMs) {
        error = "cannot write a picture " + std::to_string(ms) + " ms into " + name_ +
                ": the file cannot hold times that far apart";
        return false;
    }
    lastVideoMs_ = ms;
    const std::int64_t pts = av_rescale_q(ms, kMilliseconds, video_->time_base);
    if (!WriteHeldPicture(pts, error)) return false;
    if (av_new_packet(held_, int(accessUnit.size())) < 0) {
        error = "out of memory for a picture";
        return false;
    }
    std::memcpy(held_->data, accessUnit.data(), accessUnit.size());
    held_->stream_index = video_->index;
    held_->pts = held_->dts = pts;
    if (key) held_->flags |= AV_PKT_FLAG_KEY;
    ++videoPackets_;
    return true;
}

bool ClipWriter::WriteHeldPicture(std::int64_t nextPts, std::string& error) {
    if (!held_->data) return true;
    // Pictures at 0, 40 and 100 ms last 40 and 60 ms, and the final one repeats 60. Close passes
    // AV_NOPTS_VALUE, the smallest 64-bit value, so the comparison fails and the previous length
    // is used; a lone picture gets 0.
    held_->duration = nextPts > held_->pts ? nextPts - held_->pts : lastDuration_;
    // Saved before Write, which blanks the packet.
    lastDuration_ = held_->duration;
    const bool ok = Write(held_, error);  // takes the packet's data and leaves it blank
    av_packet_unref(held_);
    return ok;
}

bool ClipWriter::WriteAudio(std::span<const std::uint8_t> muLaw, std::int64_t ms,
                            std::string& error) {
    if (!audio_ || muLaw.empty()) return true;
    if (ms > kLastTimeMs) {
        error = "cannot write a sound block " + std::to_string(ms) + " ms into " + name_ +
                ": the file cannot hold times that far apart";
        return false;
    }
    if (aac_) {
        return aac_->Add(
            muLaw, ms, [this](AVPacket* p) { return WriteAacPacket(p); }, error);
    }
    if (ms <= lastAudioMs_) ms = lastAudioMs_ + 1;
    lastAudioMs_ = ms;
    av_packet_unref(packet_);
    if (av_new_packet(packet_, int(muLaw.size())) < 0) {
        error = "out of memory for a sound block";
        return false;
    }
    std::memcpy(packet_->data, muLaw.data(), muLaw.size());
    packet_->stream_index = audio_->index;
    packet_->pts = packet_->dts = av_rescale_q(ms, kMilliseconds, audio_->time_base);
    packet_->duration =
        av_rescale_q(std::int64_t(muLaw.size()), AVRational{1, kMuLawRate}, audio_->time_base);
    packet_->flags |= AV_PKT_FLAG_KEY;
    return Write(packet_, error);
}

bool ClipWriter::WriteAacPacket(AVPacket* packet) {
    std::string ignored;
    packet->stream_index = audio_->index;
    av_packet_rescale_ts(packet, AVRational{1, kMuLawRate}, audio_->time_base);
    return Write(packet, ignored);
}

// The order is fixed: the last picture, then sound still inside the encoder, then the trailer,
// which must follow all packets. After a failed step the rest is skipped but the writer is still
// released, so a second Close reports that the clip was never opened.
bool ClipWriter::Close(std::string& error) {
    if (!format_ || !headerWritten_) {
        error = "the clip was never opened";
        return false;
    }
    bool ok = WriteHeldPicture(AV_NOPTS_VALUE, error);
    if (ok && aac_) {
        ok = aac_->Finish([this](AVPacket* p) { return WriteAacPacket(p); }, error);
    }
    if (ok) {
        if (const int rc = av_write_trailer(format_); rc < 0) {
            error = "cannot finish " + name_ + ": " + AvErrorText(rc);
            ok = false;
        }
    }
    // avio_flush returns nothing, so a sink failure on the last buffered bytes shows only in
    // pb->error or sinkFailed_.
    if (ok) avio_flush(format_->pb);
    if (ok && (format_->pb->error < 0 || sinkFailed_)) {
        error = "cannot write " + name_;
        ok = false;
    }
    headerWritten_ = false;
    Discard();
    return ok;
}

}  // namespace tavi
