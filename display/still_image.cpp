#include "display/still_image.h"

#include "video/bgr_conversion.h"
#include "video/yuv420_layout.h"

namespace tavi {

QImage StillImage(const YuvPlanes& planes, int width, int height, BgrForm form) {
    if (width <= 0 || height <= 0 || planes.y == nullptr) return {};
    // A picture one pixel wide or high has no chroma to read.
    if (HasChroma(width, height) && (planes.u == nullptr || planes.v == nullptr)) return {};
    QImage still(width, height, QImage::Format_BGR888);
    if (still.isNull()) return {};
    ConvertToBgr24(planes, width, height, form, BgrRows{still.bits(), still.bytesPerLine()});
    return still;
}

QImage StillImage(const YuvPlanes& planes, int width, int height) {
    return StillImage(planes, width, height, ProcessBgrForm());
}

}  // namespace tavi
