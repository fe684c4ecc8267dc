#include "panels/gps_wnd.h"

#include <QPainter>

#include "panels/dial_needle.h"
#include "panels/panel_font.h"
#include "panels/panel_picture.h"

namespace tavi {
namespace {

constexpr int kCompassPicture = 136;  // 180 x 230: DIRECTION, compass rose, GPS box
constexpr int kPositionBox = 241;     // 94 x 47: box captioned GPS

}  // namespace

CGpsWnd::CGpsWnd(PanelHost host, QWidget* parent) : CTelemetryPanel(std::move(host), parent) {}

void CGpsWnd::UpdatePosition(const std::string& latitude, const std::string& longitude,
                             const std::string& heading) {
    reading_.Update(latitude, longitude, heading);
    update();
}

QSize CGpsWnd::PictureSize(bool fullWindow) const {
    return fullWindow ? QSize(94, 47) : QSize(180, 230);
}

void CGpsWnd::Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const {
    const QString latitude = QString::fromStdString(reading_.LatitudeText());
    const QString longitude = QString::fromStdString(reading_.LongitudeText());
    if (fullWindow) {
        p.drawPixmap(0, 0, PanelPicture(kPositionBox, devicePixelRatio));
        p.setFont(PanelFont(9));
        DrawFigure(p, QRect(7, 19, 80, 15), Qt::AlignLeft, Qt::white, latitude);
        DrawFigure(p, QRect(7, 33, 80, 15), Qt::AlignLeft, Qt::white, longitude);
        return;
    }
    p.drawPixmap(0, 0, PanelPicture(kCompassPicture, devicePixelRatio));
    p.setFont(PanelFont(10));
    DrawFigure(p, QRect(45, 199, 80, 15), Qt::AlignLeft, Qt::white, latitude);
    DrawFigure(p, QRect(45, 212, 80, 15), Qt::AlignLeft, Qt::white, longitude);
    DrawDialNeedle(p, NeedleFor(width(), height(), reading_.NeedleDegrees()));
}

}  // namespace tavi
