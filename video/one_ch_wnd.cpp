#include "video/one_ch_wnd.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
}

namespace tavi {

namespace {

// Black in video range, for the part of a plane the decoded picture does not cover.
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kNeutralChroma = 128;

// Copies `rows` x `width` bytes of a plane, clipped to the source's size; whatever the
// source does not cover is filled with `fill`.
void CopyPlane(const std::uint8_t* src, int srcStride, int srcWidth, int srcHeight,
               std::uint8_t* dst, int width, int rows, std::uint8_t fill) {
    const int copyWidth = std::clamp(srcWidth, 0, width);
    const int copyRows = std::clamp(srcHeight, 0, rows);
    for (int r = 0; r < copyRows; ++r) {
        std::uint8_t* out = dst + std::size_t(r) * width;
        std::memcpy(out, src + std::ptrdiff_t(r) * srcStride, std::size_t(copyWidth));
        std::memset(out + copyWidth, fill, std::size_t(width - copyWidth));
    }
    std::memset(dst + std::size_t(copyRows) * width, fill,
                std::size_t(rows - copyRows) * std::size_t(width));
}

}  // namespace

COneChWnd::COneChWnd(int channelIndex, VideoTile& tile)
    : channelIndex_(channelIndex),
      tile_(tile),
      payload_(kVideoPayloadCapacity + AV_INPUT_BUFFER_PADDING_SIZE) {
    OpenDecoder();
}

COneChWnd::~COneChWnd() { CloseDecoder(); }

void COneChWnd::OpenDecoder() {
    // Damaged payloads are expected in recordings and simply show nothing; the library's
    // message for each of them would only flood the output.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        openError_ = "this libavcodec has no H.264 decoder";
        return;
    }
    context_ = avcodec_alloc_context3(codec);
    picture_ = av_frame_alloc();
    received_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (context_ == nullptr || picture_ == nullptr || received_ == nullptr || packet_ == nullptr) {
        openError_ = "out of memory for the H.264 decoder";
        CloseDecoder();
        return;
    }
    context_->flags2 |= AV_CODEC_FLAG2_FAST;
    // One thread per decoder, no threading inside it. Frame threading would hold each
    // picture back by one frame per extra thread, so a key frame read by a step command
    // would not show until later frames arrived; slice threading only helps streams cut
    // into several slices, which recorders do not write. Six decoders share the play
    // thread already, so extra decoder threads would only compete with each other.
    context_->thread_count = 1;
    context_->thread_type = 0;
    if (const int rc = avcodec_open2(context_, codec, nullptr); rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        openError_ = std::string("cannot open the H.264 decoder: ") + text;
        CloseDecoder();
    }
}

void COneChWnd::CloseDecoder() {
    avcodec_free_context(&context_);
    av_frame_free(&picture_);
    av_frame_free(&received_);
    av_packet_free(&packet_);
}

void COneChWnd::DecodeFrame(const FrameDescriptor& d) {
    // A size the planes cannot hold could never be shown, and preparing the tile's
    // buffer for it would claim (and clear) up to 3.2 GB: such a record is passed over
    // before anything is allocated.
    if (std::int64_t(d.width) * d.height > kMaxPixels) return;
    if (d.width != width_ || d.height != height_) {
        width_ = d.width;
        height_ = d.height;
        tile_.PrepareBuffer(width_, height_);
    }
    if (context_ == nullptr || d.videoData == nullptr) return;

    const std::size_t size =
        std::min<std::size_t>({d.size, d.videoCapacity, kVideoPayloadCapacity});
    std::memcpy(payload_.data(), d.videoData, size);
    std::memset(payload_.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    packet_->data = payload_.data();
    packet_->size = int(size);

    // A payload that does not decode is no error: the tile keeps its last picture.
    bool got = false;
    if (avcodec_send_packet(context_, packet_) == AVERROR(EAGAIN)) {
        // Pictures left from before must be taken out before the decoder takes more.
        got = ReceivePicture();
        avcodec_send_packet(context_, packet_);
    }
    got = ReceivePicture() || got;
    av_packet_unref(packet_);

    if (got && Present() != 0 && Signal() != 0 && (ShareDecodedPlanes() || CopyPlanes())) {
        tile_.NewPicture(planes_, d);
    }
}

bool COneChWnd::ReceivePicture() {
    bool got = false;
    // Normally at most one picture per packet; should more be ready, the newest counts.
    while (avcodec_receive_frame(context_, received_) == 0) {
        av_frame_unref(picture_);
        av_frame_move_ref(picture_, received_);
        got = true;
    }
    return got;
}

bool COneChWnd::ShareDecodedPlanes() {
    const int w = width_;
    const int h = height_;
    if (w <= 0 || h <= 0 || std::int64_t(w) * h > kMaxPixels) return false;
    if (picture_->format != AV_PIX_FMT_YUV420P && picture_->format != AV_PIX_FMT_YUVJ420P) {
        return false;
    }
    if (picture_->width != w || picture_->height != h || picture_->linesize[0] != w ||
        picture_->linesize[1] != w / 2 || picture_->linesize[2] != w / 2 ||
        picture_->buf[0] == nullptr) {
        return false;
    }
    AVFrame* kept = av_frame_clone(picture_);
    if (kept == nullptr) return false;
    const std::shared_ptr<AVFrame> owner(kept, [](AVFrame* frame) { av_frame_free(&frame); });
    planes_ = YuvPlanes{kept->data[0], kept->data[1], kept->data[2], owner};
    return true;
}

bool COneChWnd::CopyPlanes() {
    const int w = width_;
    const int h = height_;
    // The planes are laid out by the descriptor's size; one they cannot hold is skipped.
    if (w <= 0 || h <= 0 || std::int64_t(w) * h > kMaxPixels) return false;
    if (picture_->format != AV_PIX_FMT_YUV420P && picture_->format != AV_PIX_FMT_YUVJ420P) {
        return false;
    }
    // The decoded picture may be smaller or larger than the descriptor says: copy what
    // both have and fill the rest black, never reading or writing past either.
    const PlanePool::Writable out = planePool_.Take(w, h);
    if (out.y == nullptr) return false;
    const int pw = picture_->width;
    const int ph = picture_->height;
    CopyPlane(picture_->data[0], picture_->linesize[0], pw, ph, out.y, w, h, kBlackLuma);
    const int cw = w / 2;
    const int ch = h >> 1;
    const int pcw = (pw + 1) / 2;
    const int pch = (ph + 1) / 2;
    CopyPlane(picture_->data[1], picture_->linesize[1], pcw, pch, out.u, cw, ch, kNeutralChroma);
    CopyPlane(picture_->data[2], picture_->linesize[2], pcw, pch, out.v, cw, ch, kNeutralChroma);
    planes_ = out.planes;
    return true;
}

}  // namespace tavi
