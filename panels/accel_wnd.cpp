/*
 * Paints the latest acceleration values as figures and, in the normal arrangement, as bars with a
 * peak strip below. Each new block replaces the current values, joins the peak history and
 * requests a repaint; painting then derives levels, texts and peaks from that stored state.
 * Nothing derived is kept, so a change of unit or arrangement takes effect at the next paint
 * without recalculation.
 */
#include "panels/accel_wnd.h"

#include <QPainter>

#include "panels/panel_font.h"
#include "panels/panel_picture.h"

namespace tavi {
namespace {

constexpr int kGrids = 135;       // 120 x 175: grids headed X, Y, Z; labels at the bottom left
constexpr int kCompactBox = 243;  // 94 x 47: labels X, Y, Z at the left edge

constexpr int kColumnLeft[3][2] = {{13, 21}, {53, 61}, {93, 101}};
constexpr int kCellSize = 7;
constexpr int kBottomRowTop = 107;
constexpr int kLevelPitch = 8;

}  // namespace

CAccelWnd::CAccelWnd(PanelHost host, QWidget* parent) : CTelemetryPanel(std::move(host), parent) {}

void CAccelWnd::UpdateAcceleration(int x, int y, int z) {
    values_[0] = x;
    values_[1] = y;
    values_[2] = z;
    // Peaks are collected whichever arrangement is showing, so the strip is up to date when the
    // compact one, which does not print them, is left.
    peak_.Add(x, y, z);
    update();
}

void CAccelWnd::SetUnitsPerG(int unitsPerG) {
    // Zero and negative settings all become 0, the one stored form of "unit not known".
    unitsPerG_ = unitsPerG > 0 ? unitsPerG : 0;
    update();
}

// The boxes start at x = 2, 41 and 80, each 38 wide, so one free pixel separates neighbours.
QRect CAccelWnd::PeakRect(int axis) { return QRect(2 + 39 * axis, kGridsHeight + 2, 38, 12); }

QRect CAccelWnd::LevelCell(int axis, int column, int level) {
    // Levels grow upwards, so the top edge falls by 8 per level: level 0 is at y = 107 and level 9
    // at 107 - 72 = 35. The cell is one pixel smaller than the pitch, which leaves a gap between
    // lit cells.
    return QRect(kColumnLeft[axis][column], kBottomRowTop - kLevelPitch * level, kCellSize,
                 kCellSize);
}

QSize CAccelWnd::PictureSize(bool fullWindow) const {
    return fullWindow ? QSize(94, 47) : QSize(120, kGridsHeight + kPeakStripHeight);
}

void CAccelWnd::Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const {
    if (fullWindow) {
        p.drawPixmap(0, 0, PanelPicture(kCompactBox, devicePixelRatio));
        p.setFont(PanelFont(10));
        for (int axis = 0; axis < 3; ++axis) {
            DrawFigure(p, QRect(30, 4 + 14 * axis, 40, 15), Qt::AlignRight, Qt::white,
                       QString::fromStdString(AccelText(values_[axis])));
        }
        return;
    }
    p.drawPixmap(0, 0, PanelPicture(kGrids, devicePixelRatio));
    p.setFont(PanelFont(10));
    for (int axis = 0; axis < 3; ++axis) {
        const int levels = AccelLevels(values_[axis]);
        for (int level = 0; level < levels; ++level) {
            for (int column = 0; column < 2; ++column)
                p.fillRect(LevelCell(axis, column, level), kPanelColour);
        }
        // At most one of the two loops lights cells, so both colours can share the same cells
        // without overpainting.
        const int negative = AccelNegativeLevels(values_[axis]);
        for (int level = 0; level < negative; ++level) {
            for (int column = 0; column < 2; ++column)
                p.fillRect(LevelCell(axis, column, level), kNegativeColour);
        }
        DrawFigure(p, QRect(45, 125 + 14 * axis, 40, 15), Qt::AlignRight, kPanelColour,
                   QString::fromStdString(AccelText(values_[axis])));
    }
    DrawPeakStrip(p);
}

void CAccelWnd::DrawPeakStrip(QPainter& p) const {
    // The half-pixel offsets centre the one-pixel outline on the pixel grid and keep it inside the
    // 120-wide picture.
    const QRectF strip(0.5, kGridsHeight + 0.5, 119, kPeakStripHeight - 1);
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.setBrush(QColor(0x14, 0x17, 0x1c, 235));
    p.drawRoundedRect(strip, 5, 5);
    p.restore();
    p.setFont(PanelFont(9));
    const char* const axes[] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        // Before any block has arrived the peak is 0, printed with a plus sign in the positive
        // ink.
        const int v = peak_.Peak(axis);
        const QColor ink = v < 0 ? kNegativeColour.lighter(125) : QColor(150, 215, 240);
        const QString text = QString::fromLatin1(axes[axis]) + QLatin1Char(' ') +
                             QString::fromStdString(AccelPeakText(v, unitsPerG_));
        DrawFigure(p, PeakRect(axis), Qt::AlignHCenter, ink, text);
    }
    p.setFont(PanelFont(8));
    DrawFigure(p, QRect(2, kGridsHeight + 13, 116, 11), Qt::AlignHCenter, QColor(160, 168, 178),
               QStringLiteral("peak of %1 s, %2")
                   .arg(kAccelPeakBlocks)
                   .arg(QString::fromStdString(AccelUnitName(unitsPerG_))));
}

}  // namespace tavi
