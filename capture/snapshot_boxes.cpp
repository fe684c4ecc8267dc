/*
 * Keeps one finished pixmap per channel and paints them next to each other. SetPicture does the
 * scaling or draws the placeholder once, so that a repaint only copies pixmaps. BoxRect answers in
 * dialog coordinates, and paintEvent subtracts kOrigin, the widget's own place in the dialog, to
 * get back to widget coordinates.
 */
#include "capture/snapshot_boxes.h"

#include <QPainter>

#include "display/osd_fonts.h"

namespace tavi {

namespace {

bool IsLarge(int channel) { return channel < 2; }

}  // namespace

CSnapshotBoxes::CSnapshotBoxes(QWidget* parent) : QWidget(parent) {
    setGeometry(QRect(kOrigin, QSize(640, 360)));
    // Qt then skips erasing the background, which is right only while the boxes cover the whole
    // 640 x 360 area without a gap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int channel = 0; channel < kPlayerChannels; ++channel) SetPicture(channel, QImage());
}

QRect CSnapshotBoxes::BoxRect(int channel) {
    if (IsLarge(channel)) return QRect(10 + 320 * channel, 20, 320, 240);
    // Channel 3 gives x = 10 + 160 * 1 = 170, the second box of the lower row.
    return QRect(10 + 160 * (channel - 2), 260, 160, 120);
}

void CSnapshotBoxes::SetPicture(int channel, const QImage& picture) {
    const QSize size = BoxRect(channel).size();
    if (!picture.isNull()) {
        // The whole picture fills the box, smoothed, whatever its shape.
        boxes_[channel] = QPixmap::fromImage(
            picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        QPixmap empty(size);
        empty.fill(Qt::black);
        QPainter painter(&empty);
        painter.setFont(OsdFonts::Status());
        painter.setPen(Qt::white);
        // Relative to the box's own pixmap, not to the dialog.
        const QRect text = IsLarge(channel) ? QRect(115, 105, 100, 25) : QRect(35, 45, 100, 25);
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                         QStringLiteral("No Image"));
        boxes_[channel] = empty;
    }
    update();
}

void CSnapshotBoxes::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int channel = 0; channel < kPlayerChannels; ++channel) {
        painter.drawPixmap(BoxRect(channel).topLeft() - kOrigin, boxes_[channel]);
    }
}

}  // namespace tavi
