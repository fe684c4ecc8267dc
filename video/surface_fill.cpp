/*
 * Writes pictures into surface memory row by row, either copying bytes unchanged or repacking
 * 4:2:2 groups. The copying fills share one row-copy helper; the YUY2 ones walk four-byte groups
 * and finish an odd width in a separate step. Nothing is kept between calls, and a width or height
 * that is not positive leaves the destination untouched.
 */
#include "video/surface_fill.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tavi {
namespace {

// Copies `rows` rows of `rowBytes` bytes from a packed source into rows `pitch` apart.
void CopyRows(std::uint8_t* dest, std::ptrdiff_t pitch, const std::uint8_t* src,
              std::size_t rowBytes, int rows) {
    // A picture one pixel wide has chroma rows of zero bytes; returning here keeps memcpy away
    // from plane pointers that may be null.
    if (rowBytes == 0) {
        return;
    }
    for (int r = 0; r < rows; ++r) {
        std::memcpy(dest + r * pitch, src + r * rowBytes, rowBytes);
    }
}

inline std::uint8_t Clamp255(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

inline void StoreRgb32(std::uint8_t* out, int y, int u, int v) {
    // Y = 16 with U = V = 128 gives 0, 0, 0 and Y = 235 gives 219, 219, 219: luma is shifted, not
    // stretched.
    out[0] = Clamp255(y + 2 * u - 272);
    out[1] = Clamp255(y - 16);
    out[2] = Clamp255(y + v - 144);
    out[3] = 0;
}

}  // namespace

void CopyYv12(std::uint8_t* dest, const YuvPlanes& planes, int width, int height, int pitch) {
    if (width <= 0 || height <= 0) {
        return;
    }
    CopyRows(dest, pitch, planes.y, static_cast<std::size_t>(width), height);
    if (height < 2) {
        return;
    }
    const int chromaRows = height / 2;
    const std::size_t chromaBytes = static_cast<std::size_t>(width / 2);
    const std::ptrdiff_t chromaPitch = pitch / 2;
    // With width 6, height 5 and pitch 8, Cr starts at byte 40 and its two rows of pitch 4 put Cb
    // at byte 48.
    std::uint8_t* crDest = dest + static_cast<std::ptrdiff_t>(height) * pitch;
    std::uint8_t* cbDest = crDest + chromaRows * chromaPitch;
    CopyRows(crDest, chromaPitch, planes.v, chromaBytes, chromaRows);
    CopyRows(cbDest, chromaPitch, planes.u, chromaBytes, chromaRows);
}

void CopyPacked(std::uint8_t* dest, const std::uint8_t* packed, int width, int height, int pitch) {
    if (width <= 0 || height <= 0) {
        return;
    }
    CopyRows(dest, pitch, packed, 2 * static_cast<std::size_t>(width), height);
}

void Yuy2ToUyvy(std::uint8_t* dest, const std::uint8_t* src, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* in = src + r * rowBytes;
        std::uint8_t* out = dest + r * rowBytes;
        std::size_t i = 0;
        for (; i + 4 <= rowBytes; i += 4) {
            // The buffers must not overlap: in place, this store would destroy the Y0 that the
            // next one reads.
            out[i] = in[i + 1];
            out[i + 1] = in[i];
            out[i + 2] = in[i + 3];
            out[i + 3] = in[i + 2];
        }
        // Width 3 gives 6-byte rows: the loop stops at i = 4 and the last two bytes are swapped
        // here.
        if (i < rowBytes) {
            out[i] = in[i + 1];
            out[i + 1] = in[i];
        }
    }
}

void Yuy2ToRgb32(std::uint8_t* dest, const std::uint8_t* src, int width, int height, int pitch) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* in = src + r * rowBytes;
        std::uint8_t* out = dest + static_cast<std::ptrdiff_t>(r) * pitch;
        // Starts afresh on each row, so V never carries over from the row above.
        int lastV = 128;
        int x = 0;
        for (; x + 1 < width; x += 2) {
            const std::uint8_t* group = in + 2 * x;
            lastV = group[3];
            StoreRgb32(out + 4 * x, group[0], group[1], group[3]);
            StoreRgb32(out + 4 * x + 4, group[2], group[1], group[3]);
        }
        if (x < width) {
            StoreRgb32(out + 4 * x, in[2 * x], in[2 * x + 1], lastV);
        }
    }
}

}  // namespace tavi
