#pragma once
// Still pictures from a presenter surface: its picture converted back to 24-bit BGR,
// bottom row first, as the bitmap path's conversion gives it.

#include "display/channel_surface.h"
#include "display/surface_format.h"
#include "video/dither.h"

namespace tavi {

// Converts `picture` (in `format`) into `out`, preparing it for the picture's size.
// Returns the BGR rows, or null when the picture is empty or memory is short.
const std::uint8_t* SurfaceToBgr24(const SurfacePicture& picture, SurfaceFormat format,
                                   CDither& out);

}  // namespace tavi
