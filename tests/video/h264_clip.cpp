/*
 * Renders a numbered scene into H.264 frames and decodes such frames with libavcodec into tightly
 * packed planes. EncodeClip reuses one encoder and one picture for the whole clip, and
 * ReferenceDecode likewise keeps one decoder context, since frames between key frames depend on
 * earlier ones. Frames must therefore be decoded in clip order, starting at a key frame.
 */
#include "h264_clip.h"

#include <cstring>
#include <stdexcept>

#include "tools/storewriter/channel_picture.h"
#include "tools/storewriter/h264_encoder.h"
#include "tools/storewriter/yuv_picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tavi::test {

std::vector<EncodedFrame> EncodeClip(int width, int height, int frames, int gop,
                                     int firstFrameNumber) {
    H264Encoder encoder(width, height, 15);
    ChannelPicture scene(2);
    YuvPicture picture(width, height);
    std::vector<EncodedFrame> clip;
    for (int i = 0; i < frames; ++i) {
        const int n = firstFrameNumber + i;
        scene.Render(picture, n / 15.0, n * 1.5, "CAM3", "2026-03-01 10:00:00", std::uint32_t(n));
        // The key choice counts from the clip's start, not from n, so the first frame is a key
        // whatever firstFrameNumber is; a gop of 15 gives keys at 0, 15 and 30.
        H264Encoder::Packet packet = encoder.Encode(picture, i % gop == 0);
        clip.push_back({std::move(packet.bytes), packet.key, width, height});
    }
    return clip;
}

std::vector<PackedPicture> ReferenceDecode(const std::vector<EncodedFrame>& frames) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // Frame threading would delay output by some frames, while the loop expects each picture right
    // after its packet.
    context->thread_count = 1;
    if (avcodec_open2(context, codec, nullptr) < 0) throw std::runtime_error("no H.264 decoder");
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<PackedPicture> pictures;
    for (const EncodedFrame& f : frames) {
        // libavcodec may read past the payload, so zeroed padding follows it, left out of
        // packet->size.
        std::vector<std::uint8_t> padded(f.bytes);
        padded.resize(f.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packet->data = padded.data();
        packet->size = int(f.bytes.size());
        PackedPicture p;
        if (avcodec_send_packet(context, packet) >= 0 &&
            avcodec_receive_frame(context, frame) == 0) {
            p.width = frame->width;
            p.height = frame->height;
            // Decoder rows can be wider than the picture; copying w bytes per row drops that
            // padding.
            const auto pack = [](const std::uint8_t* src, int stride, int w, int h) {
                std::vector<std::uint8_t> out(std::size_t(w) * h);
                for (int r = 0; r < h; ++r)
                    std::memcpy(&out[std::size_t(r) * w], src + r * stride, w);
                return out;
            };
            p.y = pack(frame->data[0], frame->linesize[0], p.width, p.height);
            p.u = pack(frame->data[1], frame->linesize[1], p.width / 2, p.height / 2);
            p.v = pack(frame->data[2], frame->linesize[2], p.width / 2, p.height / 2);
        }
        // Pushed even when decoding gave nothing, so pictures[i] keeps belonging to frames[i].
        pictures.push_back(std::move(p));
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return pictures;
}

}  // namespace tavi::test
