/*
 * Settles what to keep before taking the lock, so that copying a picture never holds up a reader.
 */
#include "display/last_planes.h"

#include <utility>

#include "video/yuv420_layout.h"

namespace tavi {

YuvPlanes LastPlanes::Keep(const YuvPlanes& planes, int width, int height) {
    Picture kept;
    const bool whole = planes.y != nullptr &&
                       (!HasChroma(width, height) || (planes.u != nullptr && planes.v != nullptr));
    if (whole && width > 0 && height > 0) {
        kept.planes = planes.owner ? planes : copies_.Copy(planes, width, height);
        kept.width = width;
        kept.height = height;
    }
    // Without a luma plane the size is dropped too, so a reader never gets dimensions without a
    // picture.
    if (kept.planes.y == nullptr) kept = Picture{};
    YuvPlanes shown = kept.planes.y != nullptr ? kept.planes : planes;
    std::lock_guard lock(lock_);
    picture_ = std::move(kept);
    return shown;
}

LastPlanes::Picture LastPlanes::Get() const {
    std::lock_guard lock(lock_);
    return picture_;
}

}  // namespace tavi
