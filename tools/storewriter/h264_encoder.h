#pragma once
// Encodes YUV 4:2:0 pictures to H.264 with libavcodec's libx264 encoder, one packet
// per picture, for stores that a real decoder must be able to play: no B-frames,
// IDR key frames only where the caller asks for them, and SPS/PPS repeated in-band
// before every key frame so each one decodes on its own.

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace tavi {

struct YuvPicture;

class H264Encoder {
public:
    // Throws std::runtime_error when libx264 is missing or refuses the settings.
    H264Encoder(int width, int height, int framesPerSecond);
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    // Whether this libavcodec offers the libx264 encoder.
    static bool Available();

    struct Packet {
        std::vector<std::uint8_t> bytes;  // Annex B byte stream of one picture
        bool key = false;                 // an IDR picture, preceded by SPS and PPS
    };
    // Encodes one picture of the encoder's size; forceKey makes it an IDR picture.
    Packet Encode(const YuvPicture& picture, bool forceKey);

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Release();

    int width_;
    int height_;
    std::int64_t pts_ = 0;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

}  // namespace tavi
