/*
 * Builds the icons as filled outlines from points given as fractions of a box, so one description
 * serves several sizes. GlyphPath chooses the shape; the helpers above it return paths already
 * placed in the caller's coordinates, ready to fill. Holes come either from the odd-even fill rule
 * or from subtracting one path from another, so the order of the path operations matters. Some
 * measures, such as corner radii and certain line widths, are in pixels and do not grow with the
 * box. Radii are taken from the box's width alone, which relies on the box being square.
 */
#include "glyphs.h"

#include <QFont>
#include <QTransform>

namespace tavi::art {
namespace {

// Points in the box's unit square.
QPointF At(const QRectF& b, double u, double v) {
    return {b.left() + u * b.width(), b.top() + v * b.height()};
}

QPainterPath Triangle(const QRectF& b, double u0, double u1, double v0, double v1,
                      bool pointsRight) {
    QPainterPath p;
    // The tip sits halfway between v0 and v1, on the u1 side when pointing right and on the u0
    // side otherwise; u0 stays the smaller value either way.
    const double tip = pointsRight ? u1 : u0;
    const double base = pointsRight ? u0 : u1;
    p.moveTo(At(b, base, v0));
    p.lineTo(At(b, tip, (v0 + v1) / 2));
    p.lineTo(At(b, base, v1));
    p.closeSubpath();
    return p;
}

QRectF Bar(const QRectF& b, double u0, double u1, double v0, double v1) {
    // Bars snap to whole pixels: a blurred edge on a 12-pixel icon reads as mud.
    const QPointF a = At(b, u0, v0);
    // Each edge is rounded by itself, so the thickness follows from the two results: in a 12-pixel
    // box at 0, 0.75 to 0.96 becomes 9 to 12. A bar whose two edges round to the same pixel would
    // vanish.
    const QPointF z = At(b, u1, v1);
    return QRectF(QPointF(qRound(a.x()), qRound(a.y())), QPointF(qRound(z.x()), qRound(z.y())));
}

QPainterPath Mirrored(const QPainterPath& path, const QRectF& b) {
    QTransform t;
    // QTransform applies the step added last first, so x is negated and then shifted by left +
    // right. In a box from 7 to 23, x = 9 becomes -9 and then 21, as far from the right edge as it
    // was from the left.
    t.translate(b.left() + b.right(), 0);
    t.scale(-1, 1);
    return t.map(path);
}

QPainterPath SlowForward(const QRectF& b) {
    // An open triangle behind a single dot: slower than the solid play triangle, and
    // unlike the doubled fast-forward shape at any size.
    QPainterPathStroker stroker;
    stroker.setWidth(b.width() / 8.0);
    stroker.setJoinStyle(Qt::MiterJoin);
    // Half the stroke width, to make room for the part of the stroke that lies outside the
    // triangle. In a 16-pixel box at 0 the outline's flat side then starts at 5.32, clear of the
    // dot, which ends at 3.68.
    const double inset = b.width() / 16.0;
    QPainterPath p = stroker.createStroke(
        Triangle(b.adjusted(inset, inset, -inset, -inset), 0.38, 1.0, 0.0, 1.0, true));
    const double r = b.width() * 0.11;
    p.addEllipse(At(b, 0.12, 0.5), r, r);
    return p.simplified();
}

QPainterPath Folder(const QRectF& b) {
    QPainterPath back;
    back.moveTo(At(b, 0.04, 0.16));
    back.lineTo(At(b, 0.38, 0.16));
    back.lineTo(At(b, 0.48, 0.28));
    back.lineTo(At(b, 0.90, 0.28));
    back.lineTo(At(b, 0.90, 0.44));
    back.lineTo(At(b, 0.18, 0.44));
    back.lineTo(At(b, 0.04, 0.86));
    back.closeSubpath();
    QPainterPath flap;
    // The flap starts 0.06 below the back's lower edge and its slanted side stays to the right of
    // the back's, so a thin gap separates the two pieces.
    flap.moveTo(At(b, 0.22, 0.50));
    flap.lineTo(At(b, 1.00, 0.50));
    flap.lineTo(At(b, 0.84, 0.90));
    flap.lineTo(At(b, 0.04, 0.90));
    flap.closeSubpath();
    return back.united(flap);
}

QPainterPath CalendarSearch(const QRectF& b) {
    QPainterPath page;
    // With the odd-even rule the inner rectangle becomes a hole, which leaves a frame with a deep
    // header; the day cells are then put back inside the hole.
    page.setFillRule(Qt::OddEvenFill);
    page.addRoundedRect(QRectF(At(b, 0.0, 0.12), At(b, 0.80, 0.86)), 1.5, 1.5);
    page.addRect(QRectF(At(b, 0.10, 0.36), At(b, 0.70, 0.76)));
    // Day cells inside the page.
    QPainterPath cells;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            const double u = 0.16 + col * 0.18;
            const double v = 0.42 + row * 0.17;
            cells.addRect(QRectF(At(b, u, v), At(b, u + 0.11, v + 0.10)));
        }
    }
    QPainterPath rings;
    rings.addRect(QRectF(At(b, 0.18, 0.0), At(b, 0.27, 0.20)));
    rings.addRect(QRectF(At(b, 0.53, 0.0), At(b, 0.62, 0.20)));
    QPainterPath lens;
    lens.setFillRule(Qt::OddEvenFill);
    const QPointF c = At(b, 0.70, 0.70);
    lens.addEllipse(c, b.width() * 0.24, b.width() * 0.24);
    lens.addEllipse(c, b.width() * 0.14, b.width() * 0.14);
    QPainterPath handle;
    // The handle starts between the lens's inner radius of 0.14 and its outer radius of 0.24, so
    // it joins the ring without filling the glass.
    handle.moveTo(At(b, 0.84, 0.80));
    handle.lineTo(At(b, 1.02, 0.98));
    handle.lineTo(At(b, 0.94, 1.04));
    handle.lineTo(At(b, 0.78, 0.87));
    handle.closeSubpath();
    // The lens cuts a clean gap into the page so the two shapes stay apart.
    QPainterPath gap;
    gap.addEllipse(c, b.width() * 0.32, b.width() * 0.32);
    // The gap is cut before the lens and handle are added; cut afterwards, it would remove the
    // lens too. Its radius of 0.32 against 0.24 leaves 0.08 of the width clear, about 1.3 pixels
    // in a 16-pixel box.
    QPainterPath calendar = page.united(cells).united(rings).subtracted(gap);
    return calendar.united(lens).united(handle);
}

QPainterPath Backup(const QRectF& b) {
    QPainterPath drive;
    drive.setFillRule(Qt::OddEvenFill);
    drive.addRoundedRect(QRectF(At(b, 0.0, 0.58), At(b, 1.0, 0.98)), 2, 2);
    drive.addRect(QRectF(At(b, 0.10, 0.70), At(b, 0.60, 0.86)));
    QPainterPath led;
    led.addEllipse(At(b, 0.80, 0.78), b.width() * 0.07, b.width() * 0.07);
    QPainterPath arrow;
    arrow.moveTo(At(b, 0.40, 0.0));
    arrow.lineTo(At(b, 0.60, 0.0));
    arrow.lineTo(At(b, 0.60, 0.24));
    arrow.lineTo(At(b, 0.78, 0.24));
    arrow.lineTo(At(b, 0.50, 0.50));
    arrow.lineTo(At(b, 0.22, 0.24));
    arrow.lineTo(At(b, 0.40, 0.24));
    arrow.closeSubpath();
    return drive.united(led).united(arrow);
}

QPainterPath Camera(const QRectF& b) {
    QPainterPath body;
    body.addRoundedRect(QRectF(At(b, 0.0, 0.24), At(b, 1.0, 0.90)), 2, 2);
    QPainterPath hump;
    hump.moveTo(At(b, 0.30, 0.26));
    hump.lineTo(At(b, 0.38, 0.10));
    hump.lineTo(At(b, 0.66, 0.10));
    hump.lineTo(At(b, 0.74, 0.26));
    hump.closeSubpath();
    const QPointF c = At(b, 0.50, 0.57);
    QPainterPath ring;
    ring.addEllipse(c, b.width() * 0.25, b.width() * 0.25);
    QPainterPath lens;
    lens.addEllipse(c, b.width() * 0.13, b.width() * 0.13);
    // The small disc must be added after the ring is subtracted, or it would be cut away with it.
    // What remains open is a band from 0.13 to 0.25 of the width. The hump overlaps the body by
    // 0.02, so the two merge without a seam.
    return body.united(hump).subtracted(ring).united(lens);
}

QPainterPath SixTiles(const QRectF& b) {
    // The same arrangement the playback area uses: two large tiles over four small,
    // laid on whole pixels with one-pixel gaps (15 pixels across in a 16-pixel box).
    const double unit = b.width() / 16.0;
    auto cell = [&](int x, int y, int w, int h) {
        return QRectF(b.left() + x * unit, b.top() + y * unit, w * unit, h * unit);
    };
    QPainterPath p;
    p.addRect(cell(0, 2, 7, 7));
    p.addRect(cell(8, 2, 7, 7));
    for (int i = 0; i < 4; ++i) p.addRect(cell(i * 4, 10, 3, 4));
    return p;
}

QPainterPath SingleTile(const QRectF& b) {
    QPainterPath p;
    // Nested rectangles alternate between solid and open under this rule. In a 16-pixel box at 0
    // that gives a frame two pixels thick, a two-pixel gap and a solid tile of 8 x 6.
    p.setFillRule(Qt::OddEvenFill);
    p.addRect(Bar(b, 0.0, 1.0, 0.06, 0.94));
    p.addRect(Bar(b, 0.125, 0.875, 0.19, 0.81));
    p.addRect(Bar(b, 0.25, 0.75, 0.31, 0.69));
    return p;
}

// Turns a line into a shape with an area, since the face painters fill icons and never stroke
// them. The width is in pixels whatever the box size, and simplified() merges the places where
// strokes cross.
QPainterPath Stroke(const QPainterPath& line, double width, Qt::PenCapStyle cap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(line).simplified();
}

QPainterPath FullWindow(const QRectF& b) {
    QPainterPath corners;
    // Length of each corner's arms as a fraction of the side. In an 8-pixel box the arms leave
    // 2.24 pixels between them, and the square caps, 0.75 pixel each, narrow that to 0.74; a
    // larger value soon closes the corners into a frame.
    const double s = 0.36;
    corners.moveTo(At(b, 0, s));
    corners.lineTo(At(b, 0, 0));
    corners.lineTo(At(b, s, 0));
    corners.moveTo(At(b, 1 - s, 0));
    corners.lineTo(At(b, 1, 0));
    corners.lineTo(At(b, 1, s));
    corners.moveTo(At(b, 1, 1 - s));
    corners.lineTo(At(b, 1, 1));
    corners.lineTo(At(b, 1 - s, 1));
    corners.moveTo(At(b, s, 1));
    corners.lineTo(At(b, 0, 1));
    corners.lineTo(At(b, 0, 1 - s));
    return Stroke(corners, 1.5, Qt::SquareCap);
}

}  // namespace

QPainterPath GlyphPath(Glyph glyph, const QRectF& b) {
    // There is no default case, so compilers that check switches over enums can report a glyph
    // added without a shape. A value outside the enum falls through to the empty path at the end.
    switch (glyph) {
    case Glyph::Play: return Triangle(b, 0.16, 0.96, 0.04, 0.96, true);
    // The limits are those of Play mirrored: 0.16 to 0.96 becomes 0.04 to 0.84.
    case Glyph::ReversePlay: return Triangle(b, 0.04, 0.84, 0.04, 0.96, false);
    case Glyph::StepForward: {
        QPainterPath p = Triangle(b, 0.04, 0.70, 0.06, 0.94, true);
        // Adding the bar without uniting it is enough because the triangle ends at 0.70 and the
        // bar starts at 0.75.
        p.addRect(Bar(b, 0.75, 0.96, 0.06, 0.94));
        return p;
    }
    case Glyph::StepBackward: {
        QPainterPath p = Triangle(b, 0.30, 0.96, 0.06, 0.94, false);
        p.addRect(Bar(b, 0.04, 0.25, 0.06, 0.94));
        return p;
    }
    case Glyph::Pause: {
        QPainterPath p;
        p.addRect(Bar(b, 0.12, 0.42, 0.04, 0.96));
        p.addRect(Bar(b, 0.58, 0.88, 0.04, 0.96));
        return p;
    }
    case Glyph::Stop: {
        QPainterPath p;
        p.addRect(Bar(b, 0.08, 0.92, 0.08, 0.92));
        return p;
    }
    case Glyph::FastForward: {
        QPainterPath p = Triangle(b, 0.0, 0.52, 0.14, 0.86, true);
        // The first tip reaches 0.52 and the second base starts at 0.48. The shapes have to be
        // united, since a path's default odd-even rule would turn the overlap into a hole.
        return p.united(Triangle(b, 0.48, 1.0, 0.14, 0.86, true));
    }
    case Glyph::FastBackward: {
        QPainterPath p = Triangle(b, 0.0, 0.52, 0.14, 0.86, false);
        return p.united(Triangle(b, 0.48, 1.0, 0.14, 0.86, false));
    }
    case Glyph::SlowForward: return SlowForward(b);
    case Glyph::SlowBackward: return Mirrored(SlowForward(b), b);
    case Glyph::Folder: return Folder(b);
    case Glyph::CalendarSearch: return CalendarSearch(b);
    case Glyph::Backup: return Backup(b);
    case Glyph::Camera: return Camera(b);
    case Glyph::SixTiles: return SixTiles(b);
    case Glyph::SingleTile: return SingleTile(b);
    case Glyph::Minimise: {
        QPainterPath p;
        p.addRect(Bar(b, 0.0, 1.0, 0.78, 0.93));
        return p;
    }
    case Glyph::Maximise: {
        QPainterPath p;
        p.setFillRule(Qt::OddEvenFill);
        p.addRect(Bar(b, 0.0, 1.0, 0.0, 1.0));
        // The top inset is a pixel deeper than the others, giving the frame a heavier upper edge
        // like a title bar. In an 8-pixel box the opening is 5 x 4 pixels.
        p.addRect(QRectF(Bar(b, 0.0, 1.0, 0.0, 1.0)).adjusted(1.5, 2.5, -1.5, -1.5));
        return p;
    }
    case Glyph::FullWindow: return FullWindow(b);
    case Glyph::Close: {
        QPainterPath cross;
        cross.moveTo(At(b, 0, 0));
        cross.lineTo(At(b, 1, 1));
        cross.moveTo(At(b, 1, 0));
        cross.lineTo(At(b, 0, 1));
        return Stroke(cross, 1.6, Qt::FlatCap);
    }
    }
    return {};
}

QPainterPath NumberPath(int number, const QRectF& box) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Only the box's height sets the type size: 16 gives 17 pixels and 12 gives 13. A number of
    // several digits is not shrunk to fit the width.
    font.setPixelSize(qRound(box.height() * 1.05));
    QPainterPath text;
    text.addText(0, 0, font, QString::number(number));
    // Measured from the outline itself, not from the font's line height, so the visible digits are
    // what gets centred.
    const QRectF r = text.boundingRect();
    // Centre on the box, snapped so the digit's stems land on whole pixels.
    const QPointF shift(qRound(box.center().x() - r.center().x()),
                        qRound(box.center().y() - r.center().y()));
    return text.translated(shift);
}

}  // namespace tavi::art
