#include "app/status_readout_wnd.h"

#include <QFontDatabase>
#include <QPainter>

#include "app/status_readout.h"

namespace tavi {
namespace {

// The last transport button ends at x = 748; the strip is y = 30..70.
constexpr int kLeft = 760;
constexpr int kTop = 33;
constexpr int kHeight = 34;
constexpr int kRightMargin = 12;

// Shown in place of the time while no picture is on screen, so the strip keeps its look.
const QString kNoTime = QStringLiteral("----/--/-- --:--:--");

}  // namespace

CStatusReadoutWnd::CStatusReadoutWnd(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Status Readout"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QRect CStatusReadoutWnd::PlaceIn(int clientWidth) {
    return QRect(kLeft, kTop, std::max(0, clientWidth - kRightMargin - kLeft), kHeight);
}

void CStatusReadoutWnd::Show(const StatusReadout& readout) {
    const QString time = QString::fromStdString(readout.TimeText());
    // A notice (what playback passed over on a damaged card) stands in for the store's
    // name while it lasts.
    const QString detail =
        QString::fromStdString(readout.ModeText() + "  \u00b7  " +
                               (readout.Notice().empty() ? readout.StoreText() : readout.Notice()));
    if (time == timeLine_ && detail == detailLine_) return;
    timeLine_ = time;
    detailLine_ = detail;
    setToolTip(timeLine_.isEmpty() ? detailLine_ : timeLine_ + QLatin1Char('\n') + detailLine_);
    update();
}

void CStatusReadoutWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect area = rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(0x33, 0x39, 0x42));
    p.setBrush(QColor(0x0b, 0x0d, 0x10, 200));
    p.drawRoundedRect(area, 4, 4);

    const QRect inner = area.adjusted(8, 1, -8, -1);
    QFont timeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    timeFont.setPixelSize(15);
    timeFont.setBold(true);
    p.setFont(timeFont);
    p.setPen(timeLine_.isEmpty() ? QColor(0x5d, 0x66, 0x72) : QColor(0x8f, 0xd0, 0xff));
    const QRect top(inner.left(), inner.top(), inner.width(), inner.height() / 2 + 1);
    p.drawText(top, Qt::AlignVCenter | Qt::AlignLeft, timeLine_.isEmpty() ? kNoTime : timeLine_);

    QFont detailFont = font();
    detailFont.setPixelSize(12);
    p.setFont(detailFont);
    p.setPen(QColor(0xdc, 0xe2, 0xea));
    const QRect bottom(inner.left(), top.bottom(), inner.width(), inner.bottom() - top.bottom());
    p.drawText(bottom, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(detailLine_, Qt::ElideMiddle, bottom.width()));
}

}  // namespace tavi
