#pragma once
// A decoded 4:2:0 picture as the channel decoder hands it on: three packed planes.
//
// For a picture of W x H pixels the luma plane holds H rows of W bytes (stride W) and each
// chroma plane H/2 rows of W/2 bytes (stride W/2), both halves rounded down. The planes
// belong to the decoder; the size travels beside them.
//
// When `owner` is set, the planes stay valid and unchanged for as long as any copy of
// this value keeps it: a tile may then hold on to a picture (to convert it again for a
// repaint or a capture) without copying it. Without an owner the planes are valid only
// until the decoder's next picture.

#include <cstdint>
#include <memory>
#include <utility>

namespace tavi {

struct YuvPlanes {
    YuvPlanes() = default;
    YuvPlanes(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr,
              std::shared_ptr<const void> keeper = nullptr)
        : y(luma), u(cb), v(cr), owner(std::move(keeper)) {}

    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;  // Cb
    const std::uint8_t* v = nullptr;  // Cr
    std::shared_ptr<const void> owner;
};

}  // namespace tavi
