#pragma once
// Short H.264 clips made with the store writer's encoder, and a plain libavcodec decode
// of them to compare with.

#include <cstdint>
#include <vector>

namespace tavi::test {

struct EncodedFrame {
    std::vector<std::uint8_t> bytes;
    bool key = false;
    int width = 0;
    int height = 0;
};

// `frames` pictures of a moving test scene; a key frame every `gop` pictures.
std::vector<EncodedFrame> EncodeClip(int width, int height, int frames, int gop,
                                     int firstFrameNumber = 0);

// A decoded picture packed as the channel decoder keeps it: Y (W x H), then U and V
// (W/2 x H/2 each).
struct PackedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> y, u, v;
    bool operator==(const PackedPicture&) const = default;
};

// Decodes the frames in order with a fresh decoder; one entry per frame, empty when the
// frame gave no picture.
std::vector<PackedPicture> ReferenceDecode(const std::vector<EncodedFrame>& frames);

}  // namespace tavi::test
