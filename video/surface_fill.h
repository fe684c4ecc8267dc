#pragma once
// Fills of a locked video surface: the picture copied or repacked into the surface's own
// pixel format, destination rows `pitch` bytes apart.

#include <cstdint>

#include "base/yuv_planes.h"

namespace tavi {

// Planar YV12: H luma rows of W bytes at `pitch`; directly after them H/2 rows of W/2 Cr
// bytes at pitch / 2, then H/2 rows of W/2 Cb bytes at pitch / 2 (YV12 keeps Cr first). The
// surface must hold H * pitch + 2 * (H / 2) * (pitch / 2) bytes. Chroma is skipped when
// H < 2.
void CopyYv12(std::uint8_t* dest, const YuvPlanes& planes, int width, int height, int pitch);

// H rows of 2W bytes of a packed 4:2:2 picture (rows back to back) at `pitch`.
void CopyPacked(std::uint8_t* dest, const std::uint8_t* packed, int width, int height, int pitch);

// Reorders a YUY2 picture (rows of 2W bytes, back to back) into UYVY of the same layout:
// every group Y0 U Y1 V becomes U Y0 V Y1; the half group Y U that ends the rows of an odd
// width becomes U Y.
void Yuy2ToUyvy(std::uint8_t* dest, const std::uint8_t* src, int width, int height);

// Expands a YUY2 picture (rows of 2W bytes, back to back) into 32-bit pixels B, G, R, 0,
// rows of 4W bytes at `pitch`, with B = Y + 2U - 272, G = Y - 16, R = Y + V - 144, each
// clamped to 0..255. The half group that ends the rows of an odd width takes V from the
// group before it (128 when there is none), the chroma its packing gave it.
void Yuy2ToRgb32(std::uint8_t* dest, const std::uint8_t* src, int width, int height, int pitch);

}  // namespace tavi
