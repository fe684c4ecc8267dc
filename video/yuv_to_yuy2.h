#pragma once
// YUV 4:2:0 to packed 4:2:2 in YUY2 byte order, for surfaces that take packed pictures.

#include <cstdint>

#include "base/yuv_planes.h"
#include "video/cpu_features.h"

namespace tavi {

// Packs a W x H picture (luma stride W, chroma stride `chromaStride`) into `out`: rows of
// exactly 2W bytes, top row first, each pixel pair as Y0 Cb Y1 Cr; rows 2k and 2k + 1
// repeat chroma row k. An odd width ends every row with the half pair Y Cb; odd sizes take
// their chroma as yuv420_layout.h describes.
void Yuv420ToYuy2(int width, int height, int chromaStride, const YuvPlanes& planes,
                  std::uint8_t* out);

// The same with a chosen implementation: kScalar is portable, higher levels use 128-bit
// vectors where the processor has them. Every level gives the same bytes.
void Yuv420ToYuy2(SimdLevel level, int width, int height, int chromaStride, const YuvPlanes& planes,
                  std::uint8_t* out);

}  // namespace tavi
