#pragma once
// A decoded 4:2:0 picture as the channel decoder hands it on: three packed planes.
//
// For a picture of W x H pixels the luma plane holds H rows of W bytes (stride W) and each
// chroma plane H/2 rows of W/2 bytes (stride W/2), both halves rounded down. The planes
// belong to the decoder; the size travels beside them.

#include <cstdint>

namespace tavi {

struct YuvPlanes {
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;  // Cb
    const std::uint8_t* v = nullptr;  // Cr
};

}  // namespace tavi
