/*
 * Paints an already converted picture unscaled at a point, skipping null images.
 */
#include "display/video_renderer.h"

#include <QPainter>

namespace tavi {

void CVideoRenderer::Draw(QPainter& painter, const QPoint& at, const QImage& picture) const {
    if (picture.isNull()) return;
    painter.drawImage(at, picture);
}

}  // namespace tavi
