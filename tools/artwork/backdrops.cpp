/*
 * Paints the bitmaps of the player window and its application icon in code. Each drawing function
 * starts from a Blank image, opens a painter on it, lays down a gradient and then adds thin lines,
 * translucent light or shadow, and text on top, so the order of the calls is the stacking order.
 * The functions share no state apart from constants; the title mark and the icon both use the same
 * play mark, which scales with its rectangle.
 */
#include "backdrops.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "palette.h"

namespace tavi::art {
namespace {

void FillVertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
    // The gradient runs between the rectangle's own corners, so the colours reach its edges
    // wherever it lies.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A one-pixel line across the width that fades out at both ends.
void FadingLine(QPainter& p, int width, int y, const QColor& colour) {
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, WithAlpha(colour, 0));
    // Between these two stops the colour is constant, including any alpha it came with. At a width
    // of 1010 that is from about x = 121 to x = 889.
    g.setColorAt(0.12, colour);
    g.setColorAt(0.88, colour);
    g.setColorAt(1, WithAlpha(colour, 0));
    p.fillRect(QRect(0, y, width, 1), g);
}

// The column's panel places in window pixels, relative to the column's top-left corner
// as the window shows it.
struct Place {
    int x, y, w, h;
};
// Heights are as shown on screen; DrawSideColumn stretches them to the image. The first two places
// touch at y = 62.
constexpr Place kColumnPlaces[] = {
    {5, 2, 100, 60},    // event lamps
    {5, 62, 100, 100},  // trigger lamps
    {9, 182, 94, 47},   // acceleration
    {9, 234, 94, 99},   // speed
    {9, 338, 94, 47},   // position
};

void DrawPlayMark(QPainter& p, const QRectF& r) {
    // Sizes here are fractions of the width, so the mark looks the same at 18 pixels and in a
    // large icon. It expects a square rectangle.
    const double radius = r.width() * 0.22;
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, kAccentBright);
    fill.setColorAt(1, kAccentDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);

    // A lens ring around a play triangle: a camera that plays back.
    const QPointF c = r.center();
    const double ring = r.width() * 0.33;
    // Without this the ellipse would be filled with the gradient brush set above.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 235), r.width() * 0.07));
    p.drawEllipse(c, ring, ring);
    QPainterPath tri;
    // The triangle reaches at most about 0.21 of the width from the centre, while the ring's inner
    // edge is at 0.295, so they don't touch.
    const double s = r.width() * 0.17;
    tri.moveTo(c.x() - s * 0.7, c.y() - s);
    tri.lineTo(c.x() + s * 1.05, c.y());
    tri.lineTo(c.x() - s * 0.7, c.y() + s);
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 245));
    p.drawPath(tri);
}

}  // namespace

QImage DrawTitleStrip() {
    const int w = 1010, h = 30;
    QImage image = Blank(w, h);
    QPainter p(&image);
    FillVertical(p, QRectF(0, 0, w, h), kTitleTop, kTitleBottom);
    p.fillRect(QRect(0, 0, w, 1), QColor(255, 255, 255, 22));
    // The rule takes the second row from the bottom, because the accent line fills the last one.
    p.fillRect(QRect(0, h - 2, w, 1), kRule);
    FadingLine(p, w, h - 1, WithAlpha(kAccent, 150));
    return image;
}

QImage DrawToolStrip() {
    const int w = 1010, h = 40;
    QImage image = Blank(w, h);
    QPainter p(&image);
    FillVertical(p, QRectF(0, 0, w, h), kToolTop, kToolBottom);
    p.fillRect(QRect(0, 0, w, 1), QColor(0, 0, 0, 90));
    p.fillRect(QRect(0, 1, w, 1), QColor(255, 255, 255, 14));
    p.fillRect(QRect(0, h - 1, w, 1), kRule);
    return image;
}

QImage DrawPanelBackdrop() {
    const int w = 1010, h = 250;
    QImage image = Blank(w, h);
    QPainter p(&image);
    FillVertical(p, QRectF(0, 0, w, h), kPanelTop, kPanelBottom);
    // A soft light from above the middle of the panel row.
    QRadialGradient light(QPointF(w / 2.0, -40), w * 0.55);
    // The centre lies 40 pixels above the image, so full strength is never reached: at the top
    // middle the alpha is about 32 of 34, and at the bottom middle about 16.
    light.setColorAt(0, QColor(0x6c, 0x8a, 0xa8, 34));
    light.setColorAt(1, QColor(0x6c, 0x8a, 0xa8, 0));
    p.fillRect(QRect(0, 0, w, h), light);
    // Inner shadow under the tool strip and a lit lower edge.
    QLinearGradient shade(0, 0, 0, 8);
    shade.setColorAt(0, QColor(0, 0, 0, 120));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, 0, w, 8), shade);
    FadingLine(p, w, h - 1, kHairline);
    return image;
}

QImage DrawSideColumn() {
    const int w = 110, h = 535;
    // Vertical lengths are multiplied by this, about 1.32, so that they have their intended size
    // once the window has shrunk the image.
    const double squeeze = 535.0 / 405.0;  // the window shows the column 405 pixels high
    QImage image = Blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, w, 0);
    fill.setColorAt(0, kPanelTop);
    fill.setColorAt(1, kPanelBottom);
    p.setPen(QPen(kHairline, 1));
    p.setBrush(fill);
    // Half-pixel offsets centre the one-pixel pen on whole pixels; on whole coordinates
    // antialiasing would spread it over two.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    // Starts at x = 1 to leave the outline visible.
    p.fillRect(QRect(1, 1, 2, h - 2), WithAlpha(kAccent, 150));

    for (const Place& place : kColumnPlaces) {
        // Inset by a pixel so that panels stacked edge to edge keep separate wells.
        const QRectF well(place.x + 0.5, (place.y + 1) * squeeze, place.w - 1,
                          (place.h - 2) * squeeze);
        // Taking one pixel off the top and bottom leaves a gap of 2 between the first two wells:
        // one ends at 61 and the next starts at 63, before stretching.
        p.setPen(QPen(QColor(255, 255, 255, 16), 1));
        p.setBrush(kWell);
        // The vertical radius is stretched too, so the corners look round in the window.
        p.drawRoundedRect(well, 3, 3 * squeeze);
    }
    return image;
}

QImage DrawTitleMark() {
    const int w = 180, h = 30;
    QImage image = Blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawPlayMark(p, QRectF(8, 6, 18, 18));

    // Fonts need a running QGuiApplication, so the caller must have created one.
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setBold(true);
    bold.setPixelSize(14);
    bold.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    p.setFont(bold);
    p.setPen(kInk);
    const QRect textBox(34, 0, 60, h);
    QRect used;
    // Drawing also reports the rectangle the text really took up, which depends on the installed
    // font; the second word is placed 7 pixels after it.
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TAVI"), &used);

    QFont light(QStringLiteral("DejaVu Sans"));
    light.setPixelSize(11);
    light.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    p.setFont(light);
    p.setPen(kAccent);
    p.drawText(QRect(used.right() + 7, 1, 90, h), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("PLAYER"));
    return image;
}

QImage DrawAppIcon(int size) {
    QImage image = Blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every measure follows from the size, the outline included: at 64 the tile is inset by 2.56
    // and the pen is 1 wide.
    const QRectF tile(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, QColor(0x34, 0x3a, 0x43));
    fill.setColorAt(1, QColor(0x14, 0x17, 0x1b));
    p.setPen(QPen(QColor(0x0a, 0x0b, 0x0d), size / 64.0));
    p.setBrush(fill);
    p.drawRoundedRect(tile, size * 0.2, size * 0.2);
    // The tile is 0.92 of the size and loses 0.14 on each side, leaving a square mark of 0.64,
    // about 41 pixels in an icon of 64.
    DrawPlayMark(p, tile.adjusted(size * 0.14, size * 0.14, -size * 0.14, -size * 0.14));
    return image;
}

}  // namespace tavi::art
