#include "video/video_renderer.h"

#include <QImage>
#include <QPainter>

namespace tavi {

void CVideoRenderer::Draw(QPainter& painter, const QRect& dest, const std::uint8_t* bgr,
                          int width, int height, const QRect& source) const {
    if (bgr == nullptr || width <= 0 || height <= 0 || dest.isEmpty() || source.isEmpty()) {
        return;
    }
    // The rows are used where they are; a vertical flip puts the bottom row down.
    const QImage picture(bgr, width, height, qsizetype(3) * width, QImage::Format_BGR888);
    const QRect flippedSource(source.x(), height - source.y() - source.height(), source.width(),
                              source.height());
    painter.save();
    painter.translate(dest.x(), dest.y() + dest.height());
    painter.scale(1.0, -1.0);
    painter.drawImage(QRect(0, 0, dest.width(), dest.height()), picture, flippedSource);
    painter.restore();
}

}  // namespace tavi
