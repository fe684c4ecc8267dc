/*
 * Wraps one libx264 encoder context that turns pictures of a fixed size into packets, one in and
 * one out. The constructor sets the options, opens the encoder and allocates a single frame and
 * packet. Encode() reuses both for each picture, so calls must come one at a time and in display
 * order. Release() frees the three FFmpeg objects, both at destruction and when construction fails
 * halfway.
 */
#include "tools/storewriter/h264_encoder.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "tools/storewriter/yuv_picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace tavi {

namespace {

std::runtime_error AvError(const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::runtime_error("H.264 encoder: " + what + ": " + text);
}

}  // namespace

bool H264Encoder::Available() { return avcodec_find_encoder_by_name("libx264") != nullptr; }

H264Encoder::H264Encoder(int width, int height, int framesPerSecond)
    : width_(width), height_(height) {
    // 4:2:0 chroma planes are half as wide and half as high, so an odd size would not divide.
    if (width <= 0 || height <= 0 || width % 2 || height % 2)
        throw std::invalid_argument("H.264 pictures need a positive, even width and height");
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) throw std::runtime_error("this FFmpeg has no libx264 encoder");

    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_) {
        // A constructor that throws gets no destructor call, so each failure path from here on
        // frees by hand.
        Release();
        throw std::bad_alloc();
    }
    context_->width = width;
    context_->height = height;
    context_->pix_fmt = AV_PIX_FMT_YUV420P;
    context_->time_base = AVRational{1, framesPerSecond};
    context_->framerate = AVRational{framesPerSecond, 1};
    context_->max_b_frames = 0;
    // Key frames come only when asked for: the store's key-frame cadence and file
    // boundaries are the writer's decision, not the encoder's.
    context_->gop_size = 1 << 30;
    context_->thread_count = 1;
    av_opt_set(context_->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context_->priv_data, "tune", "zerolatency", 0);
    av_opt_set(context_->priv_data, "forced-idr", "1", 0);
    av_opt_set(context_->priv_data, "x264-params",
               "repeat-headers=1:scenecut=0:annexb=1:trellis=0:log=-1", 0);

    int rc = avcodec_open2(context_, codec, nullptr);
    if (rc < 0) {
        Release();
        throw AvError("cannot open libx264", rc);
    }
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = width;
    frame_->height = height;
    rc = av_frame_get_buffer(frame_, 0);
    if (rc < 0) {
        Release();
        throw AvError("cannot allocate a picture", rc);
    }
}

H264Encoder::~H264Encoder() { Release(); }

void H264Encoder::Release() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
}

H264Encoder::Packet H264Encoder::Encode(const YuvPicture& picture, bool forceKey) {
    if (picture.width != width_ || picture.height != height_)
        throw std::invalid_argument("picture size differs from the encoder's");
    // The encoder may still hold a reference to the last buffer; this gives the frame one of its
    // own before it is overwritten.
    int rc = av_frame_make_writable(frame_);
    if (rc < 0) throw AvError("picture not writable", rc);
    const std::uint8_t* planes[3] = {picture.Y(), picture.U(), picture.V()};
    const int planeWidth[3] = {width_, width_ / 2, width_ / 2};
    const int planeHeight[3] = {height_, height_ / 2, height_ / 2};
    // FFmpeg may pad its rows, so linesize can exceed the plane width and rows are copied one by
    // one.
    for (int p = 0; p < 3; ++p)
        for (int row = 0; row < planeHeight[p]; ++row)
            std::memcpy(frame_->data[p] + std::ptrdiff_t(row) * frame_->linesize[p],
                        planes[p] + std::ptrdiff_t(row) * planeWidth[p],
                        std::size_t(planeWidth[p]));
    frame_->pts = pts_++;
    // The frame is reused, so the type has to be reset to NONE, or one forced key would make the
    // following pictures keys too.
    frame_->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;

    rc = avcodec_send_frame(context_, frame_);
    if (rc < 0) throw AvError("cannot encode", rc);
    rc = avcodec_receive_packet(context_, packet_);
    // Zero latency and no B-frames: every picture comes out at once.
    if (rc < 0) throw AvError("no packet for a picture", rc);
    Packet out;
    out.bytes.assign(packet_->data, packet_->data + packet_->size);
    out.key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
    av_packet_unref(packet_);
    return out;
}

}  // namespace tavi
