#pragma once
// `Rgb32Scaler`: converts part of a 4:2:0 picture straight to the size it is shown at,
// in the 32-bit pixels a painter copies without converting (bytes blue, green, red, 255:
// an opaque 0xAARRGGBB word on a little-endian machine), top row first. One pass over the
// shown pixels replaces a full-size conversion followed by a scaled paint.
//
// Each output pixel takes the source pixel nearest to its centre (as an unsmoothed scaled
// paint does) and is converted with the same arithmetic as the full-size forms, so a
// picture shown 1:1 gets exactly their colours. The chroma of a source pixel follows the
// rules of yuv420_layout.h.
//
// The scaler keeps its row maps and scratch rows between calls; one thread at a time.

#include <cstdint>
#include <vector>

#include "base/rect.h"
#include "base/yuv_planes.h"
#include "video/byte_gather.h"
#include "video/dither.h"

namespace tavi {

class Rgb32Scaler {
public:
    // Converts `source` of a width x height picture into outWidth x outHeight pixels at
    // `out`, rows `outStride` bytes apart. False (nothing written) when a size is not
    // positive, the stride is too small or `source` does not lie inside the picture.
    bool Convert(const YuvPlanes& planes, int width, int height, const PixelRect& source,
                 std::uint8_t* out, int outStride, int outWidth, int outHeight, BgrForm form);
    bool Convert(const YuvPlanes& planes, int width, int height, const PixelRect& source,
                 std::uint8_t* out, int outStride, int outWidth, int outHeight) {
        return Convert(planes, width, height, source, out, outStride, outWidth, outHeight,
                       ProcessBgrForm());
    }

private:
    std::vector<int> columns_;        // source column of each output column
    std::vector<int> chromaColumns_;  // its chroma column
    ByteGather lumaGather_;
    ByteGather chromaGather_;
    std::vector<std::uint8_t> luma_;
    std::vector<std::uint8_t> cb_;
    std::vector<std::uint8_t> cr_;
};

}  // namespace tavi
