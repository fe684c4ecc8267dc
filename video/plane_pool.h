#pragma once
// `PlanePool`: packed 4:2:0 plane buffers that a decoder fills and hands on with an
// owner (yuv_planes.h), so that whoever keeps a picture keeps its buffer, and the next
// picture goes into a buffer nobody holds any more.
//
// Buffers are made when first needed and are not cleared (every byte is written before
// it is handed on); a free buffer is reused, so steady playback allocates nothing. The
// pool grows only by as many buffers as others hold at once.
//
// One thread takes buffers; any thread may keep and drop the handed-on planes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/yuv_planes.h"

namespace tavi {

class PlanePool {
public:
    // Writable planes for a W x H picture (packed as yuv_planes.h says), in a buffer that
    // nobody else holds; `planes` views the same bytes with the buffer as owner. Null
    // planes when the memory cannot be had.
    struct Writable {
        std::uint8_t* y = nullptr;
        std::uint8_t* u = nullptr;
        std::uint8_t* v = nullptr;
        YuvPlanes planes;
    };
    Writable Take(int width, int height);

    // A copy of a W x H picture that stays valid as long as the result (or a copy) is kept.
    YuvPlanes Copy(const YuvPlanes& planes, int width, int height);

    // Buffers made so far (for tests and benchmarks).
    std::size_t Buffers() const { return buffers_.size(); }

private:
    struct Buffer {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t capacity = 0;
    };
    std::vector<std::shared_ptr<Buffer>> buffers_;
};

}  // namespace tavi
