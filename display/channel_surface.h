#pragma once
// One channel's surface in the shared presenter: the channel's last picture in the
// surface's pixel format, at the picture's size. The play thread fills it picture by
// picture; the drawing side takes the newest complete picture whenever it draws. The
// surface is created at a starting size and created again, at the new size, on the
// first picture of another size.

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/yuv_planes.h"
#include "display/surface_format.h"
#include "display/triple_buffer.h"

namespace tavi {

// One picture as the surface holds it: SurfaceBytes(format, width, height) bytes, rows
// SurfacePitch apart, top row first.
struct SurfacePicture {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::uint64_t serial = 0;  // which Present filled it, counting from 1
};

class ChannelSurface {
public:
    ChannelSurface(SurfaceFormat format, int width, int height);

    SurfaceFormat Format() const { return format_; }
    // The surface's size: the starting size until a picture of another size comes.
    int Width() const { return width_.load(); }
    int Height() const { return height_.load(); }
    // How often the surface was created again for a new picture size.
    int Recreations() const { return recreations_.load(); }

    // --- play thread -----------------------------------------------------------------
    // Fills the next picture from the decoder's planes (YV12 surfaces) or from a packed
    // YUY2 picture (the other formats). False, and the picture dropped, when the input
    // is missing or does not suit the format, or the size is not positive.
    bool Present(const YuvPlanes& planes, int width, int height);
    bool Present(const std::uint8_t* yuy2, int width, int height);

    // --- drawing side ----------------------------------------------------------------
    // The newest complete picture, or null before the first one. `fresh` (if given)
    // tells whether it is newer than the one the previous call returned.
    const SurfacePicture* Latest(bool* fresh = nullptr);

private:
    // Follows the picture size and readies the back picture; false for a bad size.
    SurfacePicture* Begin(int width, int height);
    void Finish();

    const SurfaceFormat format_;
    std::atomic<int> width_;
    std::atomic<int> height_;
    std::atomic<int> recreations_{0};
    std::uint64_t serial_ = 0;           // play thread
    std::vector<std::uint8_t> scratch_;  // play thread: UYVY repacking
    TripleBuffer<SurfacePicture> pictures_;
};

}  // namespace tavi
