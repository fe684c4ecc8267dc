/*
 * Shows recorded positions on a web map, or a dark panel while there is no map to show. OnCreate
 * decides once whether the panel is online and only then makes the browser; LoadMapPage must
 * follow it, and only after that do fixes reach the page. Three flags carry this state: online,
 * page ready and browser shown. The browser is hidden by giving it an empty rectangle, so the page
 * stays loaded while the dark panel is visible.
 */
#include "panels/gps_map_wnd.h"

#include <QPainter>
#include <QPixmap>

#include <cstdio>

#include "panels/map_coordinate.h"
#include "panels/web_browser2.h"

namespace tavi {

namespace {

const QColor kPanelColour(30, 30, 30);
const QRect kMessageRect(70, 200, 200, 100);

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CGpsMapWnd::CGpsMapWnd(MapPanelServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("GPS Map Window"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGpsMapWnd::OnCreate() {
    messageFont_ = QFont(QStringLiteral("DejaVu Sans"));
    messageFont_.setPixelSize(16);
    messageFont_.setBold(true);
    // A missing check counts as offline.
    online_ = services_.checkConnection && services_.checkConnection();
    // Offline the browser would never be shown, so it is not made at all.
    if (!online_) return;
    browser_ = new CWebBrowser2(this);
    browser_->setObjectName(QStringLiteral("Web Control"));
    browser_->setGeometry(0, 0, 0, 0);
}

void CGpsMapWnd::LoadMapPage() {
    // Being online also guarantees that browser_ exists, so it is used below without a null test.
    if (!online_ || !services_.locatePage) return;
    const QUrl page = services_.locatePage();
    if (page.isEmpty()) {
        // Without a page the panel stays dark rather than showing an empty browser.
        std::fprintf(stderr,
                     "tavi-player: no map page found (map.html is installed with the "
                     "program under share/taviplayer/map)\n");
        return;
    }
    browser_->Navigate(page);
    page_.AttachDocument(browser_->Document());
    pageReady_ = true;
}

void CGpsMapWnd::UpdateMap(const SideData& block) {
    if (!pageReady_) return;
    // A block without a valid fix leaves the map at its last position.
    if (block.gpsValid != 1) return;
    if (!browserShown_) ShowBrowser();
    browserShown_ = true;

    const float latitude = DegreeMinuteToDegrees(block.latitude, 11);
    const float longitude = DegreeMinuteToDegrees(block.longitude, 11);
    page_.CallScript(QStringLiteral("ChangeTo"), Text(FormatMapCoordinate(latitude)),
                     Text(FormatMapCoordinate(longitude)), QString::fromLatin1(kZoom));
    // Our page turns its marker to the heading; a page without SetHeading ignores it.
    if (const std::optional<int> heading = MapHeadingDegrees(block.heading, sizeof block.heading))
        page_.CallScript(QStringLiteral("SetHeading"), QStringList{QString::number(*heading)});
}

void CGpsMapWnd::ResetMap() {
    // Offline there is no browser, and a reset may still be asked for.
    if (browser_) browser_->setGeometry(0, 0, 0, 0);
    browserShown_ = false;
    if (pageReady_) page_.CallScript(QStringLiteral("ClearTrack"), QStringList{});
    update();
}

void CGpsMapWnd::ShowBrowser() { browser_->setGeometry(1, 1, width() - 1, height()); }

void CGpsMapWnd::resizeEvent(QResizeEvent*) {
    // A hidden browser must keep its empty rectangle; resizing it here would bring it up before a
    // fix.
    if (browserShown_) ShowBrowser();
    update();
}

// The empty override leaves the event accepted, so Qt does not pass it on to the parent widget.
void CGpsMapWnd::contextMenuEvent(QContextMenuEvent*) {}

void CGpsMapWnd::paintEvent(QPaintEvent*) {
    if (services_.isParentMoving && services_.isParentMoving()) return;
    if (browserShown_) return;
    // The widget is declared opaque, so Qt does not erase it first and the whole area has to be
    // filled here. Drawing goes to a pixmap that is copied in one step.
    QPixmap canvas(size());
    canvas.fill(kPanelColour);
    if (!online_) {
        QPainter p(&canvas);
        p.setPen(Qt::white);
        p.setFont(messageFont_);
        p.drawText(kMessageRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("Not connected to the Internet."));
    }
    QPainter(this).drawPixmap(0, 0, canvas);
}

}  // namespace tavi
