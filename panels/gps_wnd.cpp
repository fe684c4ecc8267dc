/*
 * Paints the last GPS reading over a picture and keeps two context-menu actions in step with it.
 * UpdatePosition passes new texts to reading_, and the actions, tooltip, map address and drawing
 * take their values from that one object. PictureSize and Draw serve the base class's painting:
 * the full-window arrangement ends after the two coordinate lines, while the normal one goes on to
 * the details and the needle.
 */
#include "panels/gps_wnd.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPainter>

#include "panels/dial_needle.h"
#include "panels/panel_font.h"
#include "panels/panel_picture.h"

namespace tavi {
namespace {

constexpr int kCompassPicture = 136;        // 180 x 230: DIRECTION, compass rose, GPS box
constexpr int kPositionBox = 241;           // 94 x 47: box captioned GPS
const QColor kDetailColour{150, 215, 240};  // the decimal position and the heading

}  // namespace

CGpsWnd::CGpsWnd(PanelHost host, QWidget* parent) : CTelemetryPanel(std::move(host), parent) {
    copyPosition_ = new QAction(QStringLiteral("Copy position"), this);
    openInMap_ = new QAction(QStringLiteral("Open in map"), this);
    // The handlers read reading_ when the action fires, so they use the position of that moment
    // and need no rewiring after an update.
    connect(copyPosition_, &QAction::triggered, this, [this] {
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(reading_.DecimalPositionText()));
    });
    connect(openInMap_, &QAction::triggered, this, [this] { QDesktopServices::openUrl(MapUrl()); });
    addAction(copyPosition_);
    addAction(openInMap_);
    // With this policy Qt builds the menu from the widget's own action list, which the two
    // addAction calls fill.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // A new QAction starts enabled, so its state must be set from the reading before any update
    // comes.
    RefreshActions();
}

void CGpsWnd::UpdatePosition(const std::string& latitude, const std::string& longitude,
                             const std::string& heading) {
    reading_.Update(latitude, longitude, heading);
    // Must follow reading_.Update, because the enabled states and the tooltip are worked out from
    // the new reading.
    RefreshActions();
    update();
}

void CGpsWnd::RefreshActions() {
    copyPosition_->setEnabled(reading_.HasFix());
    openInMap_->setEnabled(reading_.HasFix());
    setToolTip(reading_.HasFix() ? QString::fromStdString(reading_.DecimalPositionText() + "  " +
                                                          reading_.HeadingText())
                                 : QString());
}

QUrl CGpsWnd::MapUrl() const {
    // Fixed notation with six decimals; QString::number ignores the user's locale, so the decimal
    // sign in the address stays a point.
    const QString lat = QString::number(reading_.LatitudeDegrees(), 'f', 6);
    const QString lon = QString::number(reading_.LongitudeDegrees(), 'f', 6);
    // Each placeholder stands twice in the address and arg fills both places, so the marker and
    // the map centre get the same position.
    return QUrl(QStringLiteral("https://www.openstreetmap.org/?mlat=%1&mlon=%2#map=17/%1/%2")
                    .arg(lat, lon));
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
    if (reading_.HasFix()) {
        // Beside the box's caption the position in decimal degrees; right of the two
        // lines the heading in degrees over its compass point.
        p.setFont(PanelFont(9));
        DrawFigure(p, QRect(40, 186, 128, 12), Qt::AlignRight, kDetailColour,
                   QString::fromStdString(reading_.DecimalPositionText()));
        const QString heading = QString::fromStdString(reading_.HeadingText());
        // The text is split at its first space: what stands before it goes on the upper line, the
        // rest on the lower.
        const qsizetype space = heading.indexOf(QLatin1Char(' '));
        p.setFont(PanelFont(10));
        DrawFigure(p, QRect(128, 199, 40, 15), Qt::AlignRight, kDetailColour, heading.left(space));
        DrawFigure(p, QRect(128, 212, 40, 15), Qt::AlignRight, kDetailColour,
                   heading.mid(space + 1));
    }
    // The needle belongs to the picture, whatever size the panel is placed at.
    const QSize picture = PictureSize(false);
    // Outside the HasFix test, so the needle is drawn without a fix too, and last, so it lies over
    // the picture.
    DrawDialNeedle(p, NeedleFor(picture.width(), picture.height(), reading_.NeedleDegrees()));
}

}  // namespace tavi
