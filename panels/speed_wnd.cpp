/*
 * Paints the speed figures over their pictures and, in the normal arrangement, a dial needle.
 * UpdateSpeed stores the value in reading_ and asks for a repaint; Draw later takes the texts and
 * the angle from the same reading, so figures and needle agree. The full-window arrangement
 * returns before the dial is reached.
 */
#include "panels/speed_wnd.h"

#include <QPainter>

#include "panels/dial_needle.h"
#include "panels/panel_font.h"
#include "panels/panel_picture.h"

namespace tavi {
namespace {

constexpr int kSpeedometer = 134;      // 180 x 230: dial, km/h and mph window, ACCELERATION box
constexpr int kAccelerationBox = 240;  // 94 x 47: ACCELERATION, m/s² and mph/s
constexpr int kVelocityBox = 242;      // 94 x 47: VELOCITY, km/h and mph
constexpr int kLowerBoxTop = 52;       // five rows below the velocity box

const QColor kReadoutAmber{255, 144, 0};

}  // namespace

CSpeedWnd::CSpeedWnd(PanelHost host, QWidget* parent) : CTelemetryPanel(std::move(host), parent) {}

void CSpeedWnd::UpdateSpeed(int recordedSpeed) {
    reading_.Update(recordedSpeed);
    update();
}

QSize CSpeedWnd::PictureSize(bool fullWindow) const {
    // The compact height is the lower box's top plus its own height: 52 + 47 = 99. Moving that box
    // means changing this size too, or the picture is cut off.
    return fullWindow ? QSize(94, 99) : QSize(180, 230);
}

void CSpeedWnd::Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const {
    // Speeds are padded to three digits, so 7 km/h reads "007".
    const QString speed = QString::fromStdString(reading_.SpeedText());
    const QString mph = QString::fromStdString(reading_.SpeedMphText());
    const QString change = QString::fromStdString(reading_.SpeedChangeText());
    const QString perSecond = QString::fromStdString(reading_.MilesPerSecondText());
    if (fullWindow) {
        p.setFont(PanelFont(10));
        p.drawPixmap(0, 0, PanelPicture(kVelocityBox, devicePixelRatio));
        DrawFigure(p, QRect(20, 19, 30, 15), Qt::AlignRight, Qt::white, speed);
        DrawFigure(p, QRect(20, 33, 30, 15), Qt::AlignRight, Qt::white, mph);
        p.drawPixmap(0, kLowerBoxTop, PanelPicture(kAccelerationBox, devicePixelRatio));
        // The offsets 19 and 33 are those of the upper box, so the figures sit on the same lines
        // within each box.
        DrawFigure(p, QRect(15, kLowerBoxTop + 19, 35, 15), Qt::AlignRight, Qt::white, change);
        DrawFigure(p, QRect(15, kLowerBoxTop + 33, 35, 15), Qt::AlignRight, Qt::white, perSecond);
        return;
    }
    // The picture goes down first, because the figures and the needle are drawn over it.
    p.drawPixmap(0, 0, PanelPicture(kSpeedometer, devicePixelRatio));
    p.setFont(PanelFont(10));
    DrawFigure(p, QRect(70, 141, 30, 15), Qt::AlignLeft, kReadoutAmber, speed);
    DrawFigure(p, QRect(65, 153, 30, 15), Qt::AlignLeft, kReadoutAmber, mph);
    DrawFigure(p, QRect(54, 199, 35, 15), Qt::AlignRight, Qt::white, change);
    DrawFigure(p, QRect(54, 212, 35, 15), Qt::AlignRight, Qt::white, perSecond);
    // The needle belongs to the picture, whatever size the panel is placed at.
    const QSize picture = PictureSize(false);
    // The angle is the speed plus the needle offset: 0 km/h stands at 56 degrees and 100 km/h at
    // 156.
    DrawDialNeedle(p, NeedleFor(picture.width(), picture.height(), reading_.NeedleDegrees()));
}

}  // namespace tavi
