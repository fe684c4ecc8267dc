#pragma once
// The fast form of YUV 4:2:0 to 24-bit BGR: BT.601 video-range coefficients in 13-bit fixed
// point, 16-bit arithmetic and no tables. Used when `vectorUnit` is non-zero.
//
// Per pixel, with u' = Cb - 128 and v' = Cr - 128 and every product floored (>> 16):
//   y = (8 * max(Y - 16, 0) * 9576) >> 16
//   R = y + ((8 * v' * 13123) >> 16)
//   G = y + ((8 * u' * -3218) >> 16) + ((8 * v' * -6686) >> 16)
//   B = y + ((8 * u' * 16591) >> 16), each clamped to 0..255.
// Every implementation (portable, SSSE3, AVX2) gives the same bytes.

#include <cstdint>

#include "video/bgr_rows.h"
#include "video/cpu_features.h"

namespace tavi {

// Converts a W x H picture into `out` (exactly 3 * W * H bytes are written): rows of 3W
// bytes, blue, green, red, bottom row first. Chroma planes hold W/2 x H/2 samples; any
// W, H >= 0 is converted completely (odd sizes as yuv420_layout.h describes). Uses the
// strongest implementation the processor runs.
void Yuv420ToBgr24Fast(const std::uint8_t* y, int yStride, const std::uint8_t* u,
                       const std::uint8_t* v, int uvStride, std::uint8_t* out, int width,
                       int height);

// The same with a chosen implementation; a level the processor lacks falls back to the
// strongest one it has below it.
void Yuv420ToBgr24Fast(SimdLevel level, const std::uint8_t* y, int yStride, const std::uint8_t* u,
                       const std::uint8_t* v, int uvStride, std::uint8_t* out, int width,
                       int height);

// The same into rows of any order and stride (bgr_rows.h); only the 3W bytes of each row
// are written.
void Yuv420ToBgr24Fast(SimdLevel level, const std::uint8_t* y, int yStride, const std::uint8_t* u,
                       const std::uint8_t* v, int uvStride, const BgrRows& out, int width,
                       int height);

}  // namespace tavi
