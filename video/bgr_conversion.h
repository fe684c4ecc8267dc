#pragma once
// The decoder's planes to 24-bit BGR in either colour form, into rows of any order and
// stride: one pass for every consumer, whatever row order it needs.

#include "base/yuv_planes.h"
#include "video/bgr_rows.h"
#include "video/dither.h"

namespace tavi {

// Converts a W x H picture (planes laid out as yuv_planes.h says) into `out` in `form`,
// writing the 3W bytes of each row and nothing else. Odd sizes are completed as
// yuv420_layout.h describes; an empty picture writes nothing.
void ConvertToBgr24(const YuvPlanes& planes, int width, int height, BgrForm form,
                    const BgrRows& out);

}  // namespace tavi
