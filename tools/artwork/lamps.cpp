/*
 * Paints one lamp as layers from back to front: the bar, a glossy rim, the indicator light and
 * then the caption over everything. The size picks one set of measures and the on/off state one
 * set of colours, so the four combinations share the same drawing steps. All coordinates are in
 * unscaled pixels, and the canvas takes care of the scale.
 */
#include "lamps.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include "instrument_parts.h"
#include "palette.h"

namespace tavi::art {

QImage DrawLamp(const QString& caption, LampSize size, bool on, int scale) {
    const bool compact = size == LampSize::Compact;
    const int w = compact ? 100 : 170;
    const int h = compact ? 20 : 25;
    ScaledCanvas c(w, h, scale);
    QPainter& p = c.painter;

    // Compact lamps are stacked edge to edge; a pixel of air above and below keeps
    // them apart.
    const QRectF body = compact ? QRectF(0.5, 1.5, w - 1, h - 3) : QRectF(0.5, 0.5, w - 1, h - 1);
    // The half-pixel offsets of the body centre the one-pixel outline on whole pixels, so it stays
    // crisp at scale 1.
    const double radius = compact ? 4 : 6;

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    if (on) {
        fill.setColorAt(0, QColor(0xe8, 0x45, 0x4d));
        fill.setColorAt(0.5, QColor(0xc4, 0x26, 0x31));
        fill.setColorAt(1, QColor(0x96, 0x17, 0x22));
    } else {
        fill.setColorAt(0, QColor(0x24, 0x4d, 0x7a));
        fill.setColorAt(0.5, QColor(0x1a, 0x3b, 0x62));
        fill.setColorAt(1, QColor(0x11, 0x29, 0x47));
    }
    p.setPen(QPen(on ? QColor(0x4c, 0x0a, 0x10) : QColor(0x07, 0x12, 0x22), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);

    // Gloss on the upper half.
    QLinearGradient gloss(body.topLeft(), body.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, on ? 70 : 45));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 0));
    // The gloss is the pen, not a fill: a rim one pixel inside the outline that fades out halfway
    // down. The radius shrinks by the same pixel to keep the corners parallel.
    p.setPen(QPen(QBrush(gloss), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);

    // The indicator light at the left end.
    const QPointF light(body.left() + (compact ? 9 : 12.5), body.center().y());
    const double r = compact ? 3.2 : 4.2;
    p.setPen(QPen(QColor(0, 0, 0, 150), 1));
    if (on) {
        // The halo has to stay inside the bar: a compact lamp's reaches 3.2 * 2.4 = 7.68 around y
        // = 10, while the body spans 1.5 to 18.5.
        QRadialGradient glow(light, r * 2.4);
        glow.setColorAt(0, QColor(255, 230, 225, 200));
        glow.setColorAt(1, QColor(255, 120, 110, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(light, r * 2.4, r * 2.4);
        QRadialGradient bulb(light - QPointF(r * 0.3, r * 0.3), r);
        bulb.setColorAt(0, QColor(255, 250, 245));
        bulb.setColorAt(1, QColor(255, 150, 140));
        p.setPen(QPen(QColor(0x7a, 0x12, 0x1a), 0.8));
        p.setBrush(bulb);
    } else {
        QRadialGradient bulb(light - QPointF(r * 0.3, r * 0.3), r);
        bulb.setColorAt(0, QColor(0x4d, 0x7c, 0xab));
        bulb.setColorAt(1, QColor(0x16, 0x30, 0x52));
        p.setBrush(bulb);
    }
    // Both branches leave their own pen and bulb brush set for this shared circle.
    p.drawEllipse(light, r, r);

    // Caption, with a soft shadow so it reads on either colour.
    const QRectF text(light.x() + r + (compact ? 5 : 8), body.top(), w, body.height());
    QFont font = CaptionFont(compact ? 9 : 11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, compact ? 0.4 : 0.8);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 110));
    // The shadow goes first, one pixel lower, so the white text covers all but its lower edge.
    p.drawText(text.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.setPen(on ? QColor(255, 255, 255) : QColor(255, 255, 255, 225));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, caption);
    // Painting must be finished before the image is handed out.
    p.end();
    return c.image;
}

}  // namespace tavi::art
