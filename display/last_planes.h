#pragma once
// `LastPlanes`: the decoder's planes of the last picture a tile was handed, kept so that a
// capture while no picture comes (paused, stepped) converts the planes themselves, on both
// presentation paths. Planes that come with an owner are kept without copying; others are
// copied once, and the copy goes on to the drawing in their place.
//
// The play thread keeps; any thread may read.

#include <mutex>

#include "base/yuv_planes.h"
#include "video/plane_pool.h"

namespace tavi {

class LastPlanes {
public:
    struct Picture {
        YuvPlanes planes;  // with an owner, or null planes before the first picture
        int width = 0;
        int height = 0;
    };

    // Keeps a W x H picture and returns planes with an owner that show it: `planes` itself
    // when it has one, otherwise the copy. When the copy cannot be made, nothing is kept
    // (the previous picture is dropped) and `planes` comes back as given.
    YuvPlanes Keep(const YuvPlanes& planes, int width, int height);

    // The picture last kept.
    Picture Get() const;

private:
    PlanePool copies_;  // play thread
    mutable std::mutex lock_;
    Picture picture_;
};

}  // namespace tavi
