/*
 * Copies an image into a 24-bit packed bitmap, turning top-down rows into bottom-up ones; a failed
 * conversion or allocation gives an empty result.
 */
#include "capture/make_dib.h"

#include <cstring>
#include <new>

namespace tavi {

std::optional<PackedDib> MakeDib(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    // Blue comes first in memory, as DibToRgbRows reads 24-bit pixels.
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    if (bgr.isNull()) return std::nullopt;
    try {
        std::optional<PackedDib> dib = PackedDib::Create(bgr.width(), bgr.height(), 24);
        if (!dib) return std::nullopt;
        // Pixels only, without row padding: a width of 5 gives 15 bytes.
        const std::size_t rowBytes = std::size_t(3) * bgr.width();
        // Stored bottom row first.
        for (int y = 0; y < bgr.height(); ++y) {
            std::memcpy(dib->StoredRow(bgr.height() - 1 - y), bgr.constScanLine(y), rowBytes);
        }
        return dib;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace tavi
