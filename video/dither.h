#pragma once
// `CDither`: a video surface's conversion buffer and the conversions that write into it.
//
// `PrepareBuffer`(W, H) makes the buffer ready for a W x H picture: 3 * W * H bytes of
// black, 16-byte aligned, with 32 spare bytes after them. The allocation is kept and reused
// while pictures fit in it, so drawing picture after picture allocates nothing. The
// conversions write into the buffer as last prepared and refuse (return null) a picture it
// cannot hold, or when there is no buffer because allocation failed.
//
// One surface uses its `CDither` from one thread at a time; the surface serialises.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/yuv_planes.h"

namespace tavi {

enum class BgrForm {
    kTable,  // full-range coefficients, `Yuv420ToBgr24`
    kFast,   // video-range coefficients, `Yuv420ToBgr24Fast`
};

// The form `vectorUnit` selects for this process.
BgrForm ProcessBgrForm();

class CDither {
public:
    CDither() = default;
    virtual ~CDither() = default;
    CDither(const CDither&) = delete;
    CDither& operator=(const CDither&) = delete;

    // Refreshes `vectorUnit`, then readies a black buffer for a W x H picture. False (and no
    // buffer) when W or H is negative or the memory cannot be had.
    bool PrepareBuffer(int width, int height);

    // The buffer, or null before the first successful `PrepareBuffer`.
    std::uint8_t* Buffer() const { return buffer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Converts a W x H picture into the buffer as 24-bit BGR, bottom row first, in `form`
    // (by default the one `vectorUnit` selects). Returns the buffer, or null when it is
    // missing or smaller than 3 * W * H bytes.
    const std::uint8_t* ConvertBgr24(const YuvPlanes& planes, int width, int height);
    const std::uint8_t* ConvertBgr24(const YuvPlanes& planes, int width, int height, BgrForm form);

    // Packs a W x H picture into the buffer as YUY2 (rows of 2W bytes, top row first).
    // Returns the buffer, or null when it is missing or too small.
    const std::uint8_t* ConvertYuy2(const YuvPlanes& planes, int width, int height);

private:
    struct AlignedFree {
        void operator()(std::uint8_t* p) const;
    };

    // True when a W x H picture of `bytesPerPixel` fits in the buffer as last prepared.
    bool Holds(int width, int height, std::size_t bytesPerPixel) const;

    std::unique_ptr<std::uint8_t[], AlignedFree> storage_;
    std::size_t capacity_ = 0;        // bytes of the allocation, spare bytes included
    std::uint8_t* buffer_ = nullptr;  // the buffer, or null
    int width_ = 0;                   // size as last prepared
    int height_ = 0;
};

}  // namespace tavi
