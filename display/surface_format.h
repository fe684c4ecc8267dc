#pragma once
// The pixel formats of the presenter's channel surfaces, in the order they are tried:
// planar 4:2:0 first, then the packed forms.

#include <cstddef>
#include <cstdint>

namespace tavi {

enum class SurfaceFormat : int {
    kYv12 = 0,   // planar 4:2:0: luma, then Cr, then Cb; filled from the decoder's planes
    kYuy2 = 1,   // packed 4:2:2, Y0 Cb Y1 Cr
    kUyvy = 2,   // packed 4:2:2, Cb Y0 Cr Y1 (repacked from YUY2)
    kRgb32 = 3,  // 32-bit pixels B, G, R, 0 (expanded from YUY2)
};

inline constexpr int kSurfaceFormats = 4;

inline SurfaceFormat SurfaceFormatAt(int index) { return static_cast<SurfaceFormat>(index); }

// "YV12", "YUY2", "UYVY", "RGB32".
const char* SurfaceFormatName(SurfaceFormat format);

// Whether the surface is filled from the decoder's planes (else from a YUY2 picture).
inline bool TakesPlanes(SurfaceFormat format) { return format == SurfaceFormat::kYv12; }

// Bytes between rows of the surface's first plane for a picture `width` pixels wide.
int SurfacePitch(SurfaceFormat format, int width);

// Bytes a width x height picture takes in the format at SurfacePitch.
std::size_t SurfaceBytes(SurfaceFormat format, int width, int height);

}  // namespace tavi
