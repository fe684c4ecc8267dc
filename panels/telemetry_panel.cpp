/*
 * Carries the painting shared by the panels: subclasses give a size and a Draw method, and this
 * base decides whether to go through an off-screen picture or a scaled painter.
 */
#include "panels/telemetry_panel.h"

#include <QPainter>

namespace tavi {

CTelemetryPanel::CTelemetryPanel(PanelHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
    setCursor(Qt::ArrowCursor);
}

QPixmap CTelemetryPanel::Compose(qreal devicePixelRatio) const {
    const bool full = FullWindow();
    const QSize size = PictureSize(full);
    // Allocated in device pixels: 180 x 230 at ratio 2 makes 360 x 460. Setting the ratio next
    // lets Draw keep using layout coordinates.
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, so it must be cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Draw(p, devicePixelRatio, full);
    return picture;
}

void CTelemetryPanel::DrawFigure(QPainter& p, const QRect& box, Qt::Alignment align,
                                 const QColor& colour, const QString& text) {
    p.setPen(colour);
    p.drawText(box, int(align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), text);
}

void CTelemetryPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QSize picture = PictureSize(FullWindow());
    // A panel 90 wide with a picture 180 wide gives 0.5.
    const qreal scale = picture.width() > 0 ? qreal(width()) / picture.width() : 1.0;
    // Near full size or larger, the picture is drawn unscaled from the top left corner.
    if (scale > 0.99 || scale <= 0.0) {
        p.drawPixmap(0, 0, Compose(devicePixelRatioF()));
        return;
    }
    // Placed smaller than its picture (the window's compact arrangement): the picture is
    // drawn through a scaled painter, so its figures and lines stay sharp.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    Draw(p, devicePixelRatioF(), FullWindow());
}

}  // namespace tavi
