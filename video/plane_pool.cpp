/*
 * Lends out plane buffers and recognises returned ones by their reference count alone. Take finds
 * a free buffer, enlarging or adding one if needed, and returns pointers into it along with an
 * owner; Copy fills such a buffer from an existing picture. Dropping the last outside owner is
 * what frees a buffer for reuse.
 */
#include "video/plane_pool.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "video/yuv420_layout.h"

namespace tavi {

PlanePool::Writable PlanePool::Take(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t luma = std::size_t(width) * std::size_t(height);
    const std::size_t chroma = std::size_t(ChromaWidth(width)) * std::size_t(ChromaHeight(height));
    const std::size_t needed = luma + 2 * chroma;
    // Only the pool holds a buffer whose count is 1, and only this thread hands out new
    // holders, so such a buffer cannot be taken by anyone while it is refilled.
    std::shared_ptr<Buffer> chosen;
    for (const auto& buffer : buffers_) {
        if (buffer.use_count() != 1) continue;
        if (buffer->capacity >= needed) {
            chosen = buffer;
            break;
        }
        // The first free buffer that is too small is kept as a fallback and enlarged below, so the
        // pool adds one only when all are held.
        if (!chosen) chosen = buffer;
    }
    if (!chosen) {
        chosen = std::make_shared<Buffer>();
        buffers_.push_back(chosen);
    }
    if (chosen->capacity < needed) {
        chosen->bytes.reset(new (std::nothrow) std::uint8_t[needed]);  // not cleared
        chosen->capacity = chosen->bytes ? needed : 0;
        if (!chosen->bytes) return {};
    }
    Writable w;
    w.y = chosen->bytes.get();
    w.u = w.y + luma;
    w.v = w.u + chroma;
    // This owner points at the bytes but shares the count of the Buffer, which keeps use_count
    // above 1 while anyone holds the planes.
    w.planes = YuvPlanes{w.y, w.u, w.v, std::shared_ptr<const void>(chosen, chosen->bytes.get())};
    return w;
}

YuvPlanes PlanePool::Copy(const YuvPlanes& planes, int width, int height) {
    Writable w = Take(width, height);
    if (w.y == nullptr || planes.y == nullptr) return {};
    std::memcpy(w.y, planes.y, std::size_t(width) * std::size_t(height));
    const std::size_t chroma = std::size_t(ChromaWidth(width)) * std::size_t(ChromaHeight(height));
    if (chroma > 0 && planes.u != nullptr && planes.v != nullptr) {
        std::memcpy(w.u, planes.u, chroma);
        std::memcpy(w.v, planes.v, chroma);
    }
    return w.planes;
}

}  // namespace tavi
