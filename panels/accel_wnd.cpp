#include "panels/accel_wnd.h"

#include <QPainter>

#include "panels/accel_levels.h"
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
    update();
}

QRect CAccelWnd::LevelCell(int axis, int column, int level) {
    return QRect(kColumnLeft[axis][column], kBottomRowTop - kLevelPitch * level, kCellSize,
                 kCellSize);
}

QSize CAccelWnd::PictureSize(bool fullWindow) const {
    return fullWindow ? QSize(94, 47) : QSize(120, 175);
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
        DrawFigure(p, QRect(45, 125 + 14 * axis, 40, 15), Qt::AlignRight, kPanelColour,
                   QString::fromStdString(AccelText(values_[axis])));
    }
}

}  // namespace tavi
