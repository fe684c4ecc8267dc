/*
 * Paints the dark surface with a thin frame, and the centred hint while idle. SetIdle brings the
 * child widgets into view when idling ends, and a resize is passed on as a signal once the base
 * class has handled it.
 */
#include "app/playback_area.h"

#include <QPainter>

namespace tavi {

CPlaybackArea::CPlaybackArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Display Window"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPlaybackArea::SetIdle(bool idle) {
    if (idle_ == idle) return;
    idle_ = idle;
    if (!idle) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
    }
    update();
}

void CPlaybackArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x07, 0x08, 0x0a));
    p.setPen(QColor(0x33, 0x39, 0x42));
    // The outline is drawn one pixel past a rectangle's width and height, so the right and bottom
    // edges are pulled in to stay visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!idle_) return;
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(0x5d, 0x66, 0x72));
    p.drawText(rect(), Qt::AlignCenter, tr("Open a recording folder, or drop a .bkt file here"));
}

void CPlaybackArea::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    emit resized();
}

}  // namespace tavi
