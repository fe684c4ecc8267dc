/*
 * Turns decoder planes into a QImage by way of MakeStill, then copies the resulting rows.
 */
#include "display/still_image.h"

#include <cstring>

namespace tavi {

QImage StillImage(const YuvPlanes& planes, int width, int height, BgrForm form) {
    return StillImage(MakeStill(planes, width, height, form));
}

QImage StillImage(const YuvPlanes& planes, int width, int height) {
    return StillImage(MakeStill(planes, width, height));
}

QImage StillImage(const StillBgr& still) {
    if (still.IsEmpty()) return {};
    QImage image(still.width, still.height, QImage::Format_BGR888);
    if (image.isNull()) return {};
    const std::size_t row = std::size_t(still.Stride());
    // QImage aligns scan lines to 4 bytes: a row 5 pixels wide has 15 colour bytes but takes 16.
    // Copying row by row lets the strides differ.
    for (int y = 0; y < still.height; ++y) {
        std::memcpy(image.scanLine(y), still.bytes.data() + std::size_t(y) * row, row);
    }
    return image;
}

}  // namespace tavi
