#include "panels/dial_needle.h"

#include <QRadialGradient>

namespace tavi {

void DrawDialNeedle(QPainter& p, const NeedleGeometry& needle) {
    // Pixel centres, so that the line covers the pixels the geometry names.
    const QPointF centre(needle.centreX + 0.5, needle.centreY + 0.5);
    const QPointF end(needle.endX + 0.5, needle.endY + 0.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 110), kNeedleWidth + 1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(0.8, 1.4), end + QPointF(0.8, 1.4));
    p.setPen(QPen(kNeedleColour, kNeedleWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, end);

    // A dark cap over the pivot with a lit rim.
    QRadialGradient cap(centre - QPointF(1.5, 1.5), 7);
    cap.setColorAt(0, QColor(0x5a, 0x62, 0x6e));
    cap.setColorAt(1, QColor(0x16, 0x19, 0x1e));
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    p.setBrush(cap);
    p.drawEllipse(centre, 5.5, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0, 200));
    p.drawEllipse(centre, 1.6, 1.6);
    p.restore();
}

}  // namespace tavi
