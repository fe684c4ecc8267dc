#pragma once
// The table form of YUV 4:2:0 to 24-bit BGR: full-range (JPEG) coefficients in 16-bit
// fixed point, four table reads per pixel. Used when `vectorUnit` is 0.

#include <array>
#include <cstdint>

#include "base/yuv_planes.h"
#include "video/bgr_rows.h"

namespace tavi {

struct YuvTables {
    std::array<std::int32_t, 256> crR;  // (91881 * (i - 128) + 32768) >> 16
    std::array<std::int32_t, 256> cbB;  // (116130 * (i - 128) + 32768) >> 16
    std::array<std::int32_t, 256> crG;  // -46802 * (i - 128), unshifted
    std::array<std::int32_t, 256> cbG;  // -22554 * (i - 128) + 32768, unshifted
};

// The four tables, built once for the whole process.
const YuvTables& ConversionTables();

// Converts a W x H picture into `out` (3 * W * H bytes): rows of 3W bytes, blue, green, red,
// bottom row first. Any W, H >= 0; odd sizes are completed as yuv420_layout.h describes.
void Yuv420ToBgr24(int width, int height, const YuvPlanes& planes, std::uint8_t* out);

// The same into rows of any order and stride (bgr_rows.h); only the 3W bytes of each row
// are written.
void Yuv420ToBgr24(int width, int height, const YuvPlanes& planes, const BgrRows& out);

}  // namespace tavi
