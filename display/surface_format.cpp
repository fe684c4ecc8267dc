/*
 * Gives each surface format its name, row pitch and total size; SurfaceBytes builds on
 * SurfacePitch, so both agree on the row length.
 */
#include "display/surface_format.h"

namespace tavi {

const char* SurfaceFormatName(SurfaceFormat format) {
    switch (format) {
    case SurfaceFormat::kYv12: return "YV12";
    case SurfaceFormat::kYuy2: return "YUY2";
    case SurfaceFormat::kUyvy: return "UYVY";
    case SurfaceFormat::kRgb32: return "RGB32";
    }
    return "unknown";
}

int SurfacePitch(SurfaceFormat format, int width) {
    switch (format) {
    case SurfaceFormat::kYv12: return width;
    case SurfaceFormat::kYuy2:
    case SurfaceFormat::kUyvy: return 2 * width;
    case SurfaceFormat::kRgb32: return 4 * width;
    }
    return 0;
}

// A 320 x 240 YV12 picture takes 76800 luma bytes plus two chroma planes of 19200, 115200 in all.
// Odd sizes round the chroma down: 5 x 5 takes 25 + 2 * 4 = 33.
std::size_t SurfaceBytes(SurfaceFormat format, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const std::size_t pitch = std::size_t(SurfacePitch(format, width));
    std::size_t bytes = pitch * std::size_t(height);
    // The two chroma planes of YV12 follow the luma rows at half the pitch.
    if (format == SurfaceFormat::kYv12) bytes += 2 * (pitch / 2) * std::size_t(height / 2);
    return bytes;
}

}  // namespace tavi
