#include "instruments.h"

#include <QPainterPath>

#include <cmath>

#include "instrument_parts.h"
#include "palette.h"
#include "panels/needle_geometry.h"
#include "panels/speed_reading.h"

namespace tavi::art {
namespace {

constexpr int kDialPanelWidth = 180;
constexpr int kDialPanelHeight = 230;
constexpr double kFaceRadius = 76;

// The needles hang from this point (the panels draw them through pixel centres).
QPointF DialCentre() {
    const NeedleGeometry n = NeedleFor(kDialPanelWidth, kDialPanelHeight, 0);
    return {n.centreX + 0.5, n.centreY + 0.5};
}

// A point `radius` pixels out from the centre along the speedometer needle at `kmh`.
QPointF AlongSpeedNeedle(double kmh, double radius) {
    const NeedleGeometry n = NeedleFor(kDialPanelWidth, kDialPanelHeight, 0);
    const double length = std::hypot(kDialPanelWidth / 2 - n.centreX,
                                     kDialPanelHeight / 2 + kDialPanelWidth / 4 - n.centreY);
    double x = 0, y = 0;
    NeedleDirection(kDialPanelWidth, kDialPanelHeight, SpeedReading::kNeedleOffset + int(kmh),
                    radius / length, x, y);
    return {x + 0.5, y + 0.5};
}

// A point on the compass rose: bearing clockwise from north at the top.
QPointF OnRose(double bearing, double radius) {
    const double a = bearing * M_PI / 180.0;
    return DialCentre() + QPointF(std::sin(a) * radius, -std::cos(a) * radius);
}

// The box at the foot of both dial panels: caption on top, two lines of figures.
const QRectF kFootBox(6.5, 183.5, 167, 43);

void DrawFootBox(QPainter& p, const QString& caption) {
    DrawWell(p, kFootBox, 5);
    DrawTextAt(p, QRectF(14, 186, 150, 11), Qt::AlignLeft, CaptionFont(8), kAccent, caption);
}

QImage DrawCompactBox(int scale, const QString& caption, const QString& upperUnit,
                      const QString& lowerUnit) {
    ScaledCanvas c(94, 47, scale);
    QPainter& p = c.painter;
    DrawWell(p, QRectF(0.5, 0.5, 93, 46), 5);
    if (!caption.isEmpty())
        DrawTextAt(p, QRectF(6, 4, 84, 11), Qt::AlignLeft, CaptionFont(8), kAccent, caption);
    const QColor unit = WithAlpha(kInkMuted, 220);
    DrawTextAt(p, QRectF(54, 21, 38, 12), Qt::AlignLeft, LabelFont(8.5), unit, upperUnit);
    DrawTextAt(p, QRectF(54, 35, 38, 12), Qt::AlignLeft, LabelFont(8.5), unit, lowerUnit);
    p.end();
    return c.image;
}

}  // namespace

QImage DrawSpeedometer(int scale) {
    ScaledCanvas c(kDialPanelWidth, kDialPanelHeight, scale);
    QPainter& p = c.painter;
    DrawCard(p, QRectF(0.5, 0.5, kDialPanelWidth - 1, kDialPanelHeight - 1), 8);
    DrawTitle(p, QRectF(0, 5, kDialPanelWidth, 14), QStringLiteral("SPEEDOMETER"));

    const QPointF centre = DialCentre();
    DrawDialFace(p, centre, kFaceRadius);

    // The scale: an accent arc under the marks, a long mark every 20 km/h, a short one
    // every 10, and the figures inside.
    QPainterPath arc;
    for (int kmh = 0; kmh <= 240; kmh += 2) {
        const QPointF q = AlongSpeedNeedle(kmh, 69);
        kmh == 0 ? arc.moveTo(q) : arc.lineTo(q);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(WithAlpha(kAccent, 150), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    // The upper end of the scale in warm red, where a needle should rarely go.
    QPainterPath hot;
    for (int kmh = 200; kmh <= 240; kmh += 2) {
        const QPointF q = AlongSpeedNeedle(kmh, 69);
        kmh == 200 ? hot.moveTo(q) : hot.lineTo(q);
    }
    p.setPen(QPen(QColor(0xe0, 0x4a, 0x4a, 220), 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(hot);

    for (int kmh = 0; kmh <= 240; kmh += 10) {
        const bool major = kmh % 20 == 0;
        p.setPen(QPen(major ? kInk : WithAlpha(kInkMuted, 170), major ? 1.6 : 1.0, Qt::SolidLine,
                      Qt::FlatCap));
        p.drawLine(AlongSpeedNeedle(kmh, major ? 58 : 62), AlongSpeedNeedle(kmh, 67.5));
    }
    // Condensed figures: thirteen of them share a small dial.
    QFont figures(QStringLiteral("DejaVu Sans Condensed"));
    figures.setBold(true);
    figures.setPixelSize(8);
    p.setFont(figures);
    p.setPen(kInk);
    for (int kmh = 0; kmh <= 240; kmh += 20) {
        const QPointF at = AlongSpeedNeedle(kmh, 48);
        p.drawText(QRectF(at.x() - 12, at.y() - 6, 24, 12), Qt::AlignCenter, QString::number(kmh));
    }
    DrawTextAt(p, QRectF(centre.x() - 20, centre.y() - 30, 40, 10), Qt::AlignHCenter, LabelFont(8),
               WithAlpha(kInkMuted, 200), QStringLiteral("km/h"));

    // The figures' window between the ends of the scale.
    DrawWell(p, QRectF(61.5, 139.5, 63, 30), 4);
    const QColor unit = WithAlpha(kInkMuted, 220);
    DrawTextAt(p, QRectF(96, 142, 28, 11), Qt::AlignLeft, LabelFont(8), unit,
               QStringLiteral("km/h"));
    DrawTextAt(p, QRectF(96, 154, 28, 11), Qt::AlignLeft, LabelFont(8), unit,
               QStringLiteral("mph"));

    DrawFootBox(p, QStringLiteral("ACCELERATION"));
    DrawTextAt(p, QRectF(93, 201, 60, 11), Qt::AlignLeft, LabelFont(8.5), unit,
               QStringLiteral("m/s²"));
    DrawTextAt(p, QRectF(93, 214, 60, 11), Qt::AlignLeft, LabelFont(8.5), unit,
               QStringLiteral("mph/s"));
    p.end();
    return c.image;
}

QImage DrawCompass(int scale) {
    ScaledCanvas c(kDialPanelWidth, kDialPanelHeight, scale);
    QPainter& p = c.painter;
    DrawCard(p, QRectF(0.5, 0.5, kDialPanelWidth - 1, kDialPanelHeight - 1), 8);
    DrawTitle(p, QRectF(0, 5, kDialPanelWidth, 14), QStringLiteral("DIRECTION"));

    const QPointF centre = DialCentre();
    DrawDialFace(p, centre, kFaceRadius);

    // Degree marks: every 10 degrees, longer every 30.
    for (int bearing = 0; bearing < 360; bearing += 10) {
        const bool major = bearing % 30 == 0;
        p.setPen(QPen(major ? kInk : WithAlpha(kInkMuted, 150), major ? 1.6 : 1.0, Qt::SolidLine,
                      Qt::FlatCap));
        p.drawLine(OnRose(bearing, major ? 59 : 63), OnRose(bearing, 67));
    }

    // The rose: long points to the cardinal marks, short ones between, each point
    // shaded on one side as if lit from the upper left.
    auto point = [&](double bearing, double length, double halfWidth, bool cardinal) {
        const QPointF tip = OnRose(bearing, length);
        const QPointF left = OnRose(bearing - 90, halfWidth);
        const QPointF right = OnRose(bearing + 90, halfWidth);
        QPainterPath lit, shade;
        lit.moveTo(centre);
        lit.lineTo(left);
        lit.lineTo(tip);
        lit.closeSubpath();
        shade.moveTo(centre);
        shade.lineTo(right);
        shade.lineTo(tip);
        shade.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(cardinal ? QColor(0x4a, 0x53, 0x5f) : QColor(0x30, 0x36, 0x3e));
        p.drawPath(lit);
        p.setBrush(cardinal ? QColor(0x2a, 0x30, 0x37) : QColor(0x1f, 0x23, 0x29));
        p.drawPath(shade);
    };
    for (int bearing = 45; bearing < 360; bearing += 90) point(bearing, 26, 5, false);
    for (int bearing = 0; bearing < 360; bearing += 90) point(bearing, 42, 7, true);

    const QFont letters = CaptionFont(11);
    const struct {
        int bearing;
        const char* text;
    } kMarks[] = {{0, "N"}, {90, "E"}, {180, "S"}, {270, "W"}};
    for (const auto& mark : kMarks) {
        const QPointF at = OnRose(mark.bearing, 51);
        QFont f = letters;
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        p.setFont(f);
        p.setPen(mark.bearing == 0 ? kAccentBright : kInk);
        p.drawText(QRectF(at.x() - 8, at.y() - 7, 16, 14), Qt::AlignCenter,
                   QString::fromLatin1(mark.text));
    }

    DrawFootBox(p, QStringLiteral("GPS"));
    const QColor unit = WithAlpha(kInkMuted, 220);
    DrawTextAt(p, QRectF(14, 201, 28, 11), Qt::AlignLeft, LabelFont(8), unit,
               QStringLiteral("LAT"));
    DrawTextAt(p, QRectF(14, 214, 28, 11), Qt::AlignLeft, LabelFont(8), unit,
               QStringLiteral("LON"));
    p.end();
    return c.image;
}

QImage DrawAccelGrids(int scale) {
    const int w = 120, h = 175;
    ScaledCanvas c(w, h, scale);
    QPainter& p = c.painter;
    DrawCard(p, QRectF(0.5, 0.5, w - 1, h - 1), 8);
    DrawTitle(p, QRectF(0, 5, w, 14), QStringLiteral("G-SENSOR"));

    // Grids: two columns of ten cells per axis. Unlit cells are the bar colour seen
    // through smoked glass, so a lit cell reads as the same lamp switched on.
    const QColor bar(43, 99, 122);
    const char* const axes[] = {"X", "Y", "Z"};
    const int firstColumn[] = {13, 53, 93};
    for (int axis = 0; axis < 3; ++axis) {
        const int x = firstColumn[axis];
        DrawWell(p, QRectF(x - 3.5, 32.5, 22, 85), 3);
        for (int level = 0; level < 10; ++level) {
            for (int column = 0; column < 2; ++column) {
                p.fillRect(QRectF(x + 8 * column, 107 - 8 * level, 7, 7), WithAlpha(bar, 40));
            }
        }
        DrawTextAt(p, QRectF(x - 5, 20, 25, 12), Qt::AlignHCenter, CaptionFont(10), kAccent,
                   QString::fromLatin1(axes[axis]));
    }

    // Figures: the axis letters stacked at the left, the numbers beside them.
    DrawWell(p, QRectF(10.5, 121.5, 99, 49), 4);
    for (int axis = 0; axis < 3; ++axis) {
        DrawTextAt(p, QRectF(20, 125 + 14 * axis, 14, 14), Qt::AlignLeft, CaptionFont(10),
                   kInkMuted, QString::fromLatin1(axes[axis]));
    }
    p.end();
    return c.image;
}

QImage DrawAccelerationBox(int scale) {
    return DrawCompactBox(scale, QStringLiteral("ACCELERATION"), QStringLiteral("m/s²"),
                          QStringLiteral("mph/s"));
}

QImage DrawPositionBox(int scale) {
    return DrawCompactBox(scale, QStringLiteral("GPS"), QString(), QString());
}

QImage DrawVelocityBox(int scale) {
    return DrawCompactBox(scale, QStringLiteral("VELOCITY"), QStringLiteral("km/h"),
                          QStringLiteral("mph"));
}

QImage DrawGSensorBox(int scale) {
    ScaledCanvas c(94, 47, scale);
    QPainter& p = c.painter;
    DrawWell(p, QRectF(0.5, 0.5, 93, 46), 5);
    const char* const axes[] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        DrawTextAt(p, QRectF(8, 5 + 14 * axis, 14, 14), Qt::AlignLeft, CaptionFont(10), kAccent,
                   QString::fromLatin1(axes[axis]));
    }
    p.end();
    return c.image;
}

}  // namespace tavi::art
