/*
 * Paints button pictures in layers: a gradient body with its outline first, then the icon over its
 * own shadow or halo. A key takes its icon as a finished path in the key's pixel coordinates, so
 * the path should be built in the box that KeyIconBox gives for the same size. A window tab fits
 * its glyph itself. Icons are filled with no pen, so they must be shapes with an area, not bare
 * lines.
 */
#include "faces.h"

#include <QLinearGradient>
#include <QPainter>

#include "palette.h"

namespace tavi::art {
namespace {

QPainterPath TabShape(const QRectF& r, double radius) {
    // Square top edge (it meets the window's edge), rounded lower corners.
    QPainterPath p;
    p.moveTo(r.topLeft());
    p.lineTo(r.topRight());
    p.lineTo(r.right(), r.bottom() - radius);
    p.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    p.lineTo(r.left() + radius, r.bottom());
    p.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    p.closeSubpath();
    return p;
}

}  // namespace

QRectF KeyIconBox(int size) {
    // Size 30 is also where DrawKey changes its corner radius. The integer division keeps the box
    // on whole pixels: a 30-pixel key gets a 16-pixel box at 7, and a 25-pixel key a 12-pixel box
    // at 6 with the spare pixel right and below.
    const int icon = size >= 30 ? 16 : 12;
    const int offset = (size - icon) / 2;
    return QRectF(offset, offset, icon, icon);
}

QImage DrawKey(int size, const QPainterPath& icon, KeyFace face) {
    QImage image = Blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on the outermost pixels: for size 30 the
    // path runs from 0.5 to 29.5 and the stroke covers 0 to 30.
    const QRectF body(0.5, 0.5, size - 1.0, size - 1.0);
    const double radius = size >= 30 ? 5.0 : 4.0;

    QLinearGradient fill(0, 0, 0, size);
    if (face == KeyFace::Up) {
        fill.setColorAt(0, kKeyTop);
        fill.setColorAt(1, kKeyBottom);
    } else {
        fill.setColorAt(0, kKeySunkTop);
        fill.setColorAt(1, kKeySunkBottom);
    }
    p.setPen(QPen(face == KeyFace::Up ? kKeyEdge : WithAlpha(kAccent, 210), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);

    const QRectF inner = body.adjusted(1, 1, -1, -1);
    if (face == KeyFace::Up) {
        // A lit upper rim gives the key its height.
        QLinearGradient rim(0, 0, 0, size);
        rim.setColorAt(0, QColor(255, 255, 255, 40));
        rim.setColorAt(0.5, QColor(255, 255, 255, 0));
        p.setPen(QPen(QBrush(rim), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner, radius - 1, radius - 1);
    } else {
        // Accent glow inside the rim, strongest at the bottom like light from below.
        QLinearGradient glow(0, 0, 0, size);
        glow.setColorAt(0, WithAlpha(kAccent, 20));
        glow.setColorAt(1, WithAlpha(kAccent, 75));
        p.setPen(QPen(QBrush(glow), 1.5));
        p.setBrush(Qt::NoBrush);
        // The extra quarter pixel makes up for the wider pen: 1.75 less half of 1.5 starts the
        // glow at 1, just inside the outline.
        p.drawRoundedRect(inner.adjusted(0.25, 0.25, -0.25, -0.25), radius - 1, radius - 1);
    }

    p.setPen(Qt::NoPen);
    if (face == KeyFace::Up) {
        p.setBrush(kShadow);
        p.drawPath(icon.translated(0, 1));
        p.setBrush(kInk);
        p.drawPath(icon);
    } else {
        // Sunk by half a pixel, with a soft halo.
        const QPainterPath sunk = icon.translated(0, 0.5);
        p.setBrush(Qt::NoBrush);
        // The stroke reaches 1.5 pixels to each side of the icon's edge; it goes down before the
        // fill, which then covers its inner half.
        p.setPen(QPen(WithAlpha(kAccent, 55), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(sunk);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccentBright);
        p.drawPath(sunk);
    }
    return image;
}

QImage DrawWindowTab(int width, int height, Glyph glyph, bool danger) {
    QImage image = Blank(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The top edge lies on 0, so the upper half of its outline falls off the picture, while the
    // bottom edge stops half a pixel short to keep its line whole.
    const QRectF body(0.5, 0, width - 1.0, height - 0.5);

    QLinearGradient fill(0, 0, 0, height);
    if (danger) {
        fill.setColorAt(0, kCloseTop);
        fill.setColorAt(1, kCloseBottom);
    } else {
        fill.setColorAt(0, QColor(0x3a, 0x40, 0x49));
        fill.setColorAt(1, QColor(0x2a, 0x2f, 0x36));
    }
    p.setPen(QPen(kKeyEdge, 1));
    p.setBrush(fill);
    p.drawPath(TabShape(body, 4));

    const double side = 8;
    const QRectF box((width - side) / 2, (height - side) / 2, side, side);
    const QPainterPath icon = GlyphPath(glyph, box);
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    p.drawPath(icon.translated(0, 1));
    p.setBrush(danger ? QColor(0xff, 0xf2, 0xf2) : kInk);
    p.drawPath(icon);
    return image;
}

}  // namespace tavi::art
