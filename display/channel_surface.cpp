/*
 * Converts incoming pictures to the surface's format and passes them to the drawing side through a
 * triple buffer. Both Present overloads check their input, call Begin to size the back picture,
 * fill its bytes and call Finish to number and publish it. Leaving before Finish publishes
 * nothing, so Latest goes on returning the previous picture.
 */
#include "display/channel_surface.h"

#include "video/surface_fill.h"

namespace tavi {

namespace {

// Larger than any picture a descriptor can describe; keeps the byte counts in range.
constexpr int kMaxSide = 32767;

}  // namespace

ChannelSurface::ChannelSurface(SurfaceFormat format, int width, int height)
    : format_(format), width_(width), height_(height) {}

SurfacePicture* ChannelSurface::Begin(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    // The new size is visible through Width() and Height() at once, a little before a picture of
    // that size is published.
    if (width != width_.load() || height != height_.load()) {
        width_ = width;
        height_ = height;
        ++recreations_;
    }
    SurfacePicture& back = pictures_.Back();
    // Sized for every picture, since the buffers take turns and this one may last have held
    // another size.
    back.bytes.resize(SurfaceBytes(format_, width, height));
    back.width = width;
    back.height = height;
    back.pitch = SurfacePitch(format_, width);
    return &back;
}

void ChannelSurface::Finish() {
    // The serial must be set before Publish, after which this picture belongs to the drawing side.
    pictures_.Back().serial = ++serial_;
    pictures_.Publish();
}

bool ChannelSurface::Present(const YuvPlanes& planes, int width, int height) {
    if (!TakesPlanes(format_) || planes.y == nullptr || planes.u == nullptr ||
        planes.v == nullptr) {
        return false;
    }
    SurfacePicture* p = Begin(width, height);
    if (p == nullptr) return false;
    CopyYv12(p->bytes.data(), planes, width, height, p->pitch);
    Finish();
    return true;
}

bool ChannelSurface::Present(const std::uint8_t* yuy2, int width, int height) {
    if (TakesPlanes(format_) || yuy2 == nullptr) return false;
    SurfacePicture* p = Begin(width, height);
    if (p == nullptr) return false;
    switch (format_) {
    case SurfaceFormat::kYuy2: CopyPacked(p->bytes.data(), yuy2, width, height, p->pitch); break;
    case SurfaceFormat::kUyvy:
        // Starting with size_t keeps the product out of int; 640 x 480 needs 614400 bytes, packed
        // without row padding.
        scratch_.resize(std::size_t(2) * width * height);
        Yuy2ToUyvy(scratch_.data(), yuy2, width, height);
        CopyPacked(p->bytes.data(), scratch_.data(), width, height, p->pitch);
        break;
    case SurfaceFormat::kRgb32: Yuy2ToRgb32(p->bytes.data(), yuy2, width, height, p->pitch); break;
    case SurfaceFormat::kYv12: return false;
    }
    Finish();
    return true;
}

const SurfacePicture* ChannelSurface::Latest(bool* fresh) {
    const bool changed = pictures_.Acquire();
    if (fresh != nullptr) *fresh = changed;
    return pictures_.HasFront() ? &pictures_.Front() : nullptr;
}

}  // namespace tavi
