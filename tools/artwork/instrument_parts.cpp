/*
 * Supplies the canvas, fonts and painted pieces that the instrument pictures are put together
 * from. A picture opens a ScaledCanvas, lays down a card or well, and then adds titles, text and
 * dial faces on top, with every measure in window pixels whatever the scale. Each drawing function
 * saves the painter's state and restores it, so a caller's pen, brush and font survive the call.
 * The painter has to be ended before the finished image is handed on.
 */
#include "instrument_parts.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include "palette.h"

namespace tavi::art {

ScaledCanvas::ScaledCanvas(int width, int height, int scale)
    : image(Blank(width * scale, height * scale)), painter(&image) {
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

QFont CaptionFont(double pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Pixel sizes are whole numbers in QFont, so 8.5 becomes 9; the spacing below is still chosen
    // by the unrounded value.
    font.setPixelSize(qRound(pixelSize));
    font.setLetterSpacing(QFont::AbsoluteSpacing, pixelSize >= 9 ? 1.4 : 0.9);
    return font;
}

QFont LabelFont(double pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(pixelSize));
    return font;
}

void DrawCard(QPainter& p, const QRectF& body, double radius) {
    p.save();
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, QColor(0x22, 0x27, 0x2e));
    fill.setColorAt(0.35, QColor(0x1a, 0x1e, 0x24));
    fill.setColorAt(1, QColor(0x12, 0x15, 0x19));
    p.setPen(QPen(kRule, 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);
    // Lit upper rim.
    QLinearGradient rim(body.topLeft(), body.bottomLeft());
    rim.setColorAt(0, QColor(255, 255, 255, 38));
    rim.setColorAt(0.25, QColor(255, 255, 255, 6));
    rim.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(QPen(QBrush(rim), 1));
    p.setBrush(Qt::NoBrush);
    // One pixel in from the outline, with the radius reduced to match so that the corners stay
    // concentric.
    p.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    p.restore();
}

void DrawWell(QPainter& p, const QRectF& body, double radius) {
    p.save();
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, QColor(0x05, 0x06, 0x08));
    fill.setColorAt(1, QColor(0x0b, 0x0d, 0x10));
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);
    // The lower edge catches the light: the well reads as sunk.
    QLinearGradient edge(body.topLeft(), body.bottomLeft());
    edge.setColorAt(0, QColor(255, 255, 255, 0));
    // Clear down to 70 percent of the height, so only the lowest part shows: about 13 pixels of a
    // 43-pixel well.
    edge.setColorAt(0.7, QColor(255, 255, 255, 0));
    edge.setColorAt(1, QColor(255, 255, 255, 26));
    p.setPen(QPen(QBrush(edge), 1));
    p.setBrush(Qt::NoBrush);
    // This line runs outside the well's own outline and reaches a full pixel beyond body, so it
    // needs that much room around it to show whole.
    p.drawRoundedRect(body.adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5, radius + 0.5);
    p.restore();
}

void DrawTitle(QPainter& p, const QRectF& box, const QString& text) {
    p.save();
    p.setFont(CaptionFont(9));
    p.setPen(kInk);
    QRectF used;
    // The rectangle the text really took comes back in used, and the accent rule hangs 1.5 pixels
    // below that, not below the box.
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text, &used);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(box.center().x() - 8, used.bottom() + 1.5, 16, 2), 1, 1);
    p.restore();
}

void DrawTextAt(QPainter& p, const QRectF& box, Qt::Alignment align, const QFont& font,
                const QColor& colour, const QString& text) {
    p.save();
    p.setFont(font);
    p.setPen(colour);
    // Top alignment is added here, so callers pass only the horizontal part. Text larger than its
    // box runs over the edge uncut.
    p.drawText(box, int(align | Qt::AlignTop | Qt::TextDontClip), text);
    p.restore();
}

void DrawDialFace(QPainter& p, const QPointF& centre, double radius) {
    p.save();
    // Bezel: a metal ring lit from above.
    QLinearGradient bezel(centre.x(), centre.y() - radius, centre.x(), centre.y() + radius);
    bezel.setColorAt(0, QColor(0x4a, 0x52, 0x5d));
    bezel.setColorAt(0.5, QColor(0x25, 0x29, 0x30));
    bezel.setColorAt(1, QColor(0x0e, 0x10, 0x13));
    p.setPen(QPen(QColor(0, 0, 0, 220), 1));
    p.setBrush(bezel);
    p.drawEllipse(centre, radius, radius);
    // Face: deep graphite, a little lighter towards the middle.
    QRadialGradient face(centre - QPointF(0, radius * 0.35), radius * 1.1);
    face.setColorAt(0, QColor(0x1f, 0x24, 0x2b));
    face.setColorAt(1, QColor(0x07, 0x08, 0x0a));
    p.setPen(QPen(QColor(0, 0, 0, 230), 1));
    p.setBrush(face);
    // The bezel shows as the three pixels left uncovered here, so radius must be larger than 3.
    p.drawEllipse(centre, radius - 3, radius - 3);
    p.restore();
}

}  // namespace tavi::art
