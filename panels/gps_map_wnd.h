#pragma once
// The map panel: a street map of the recorded position on a web page of our own (or
// the store owner's googleMap.html), re-centred on every GPS fix. It checks once at
// creation whether the map service can be reached; offline it stays dark with a
// message and never loads the page.

#include <QFont>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "panels/web_page.h"
#include "store/store_format.h"

namespace tavi {

class CWebBrowser2;

struct MapPanelServices {
    // Runs the connectivity test; null means offline.
    std::function<bool()> checkConnection;
    // Where the page is; used only when online.
    std::function<QUrl()> locatePage;
    // True while the main window follows a drag of its body (nothing is painted).
    std::function<bool()> isParentMoving;
};

class CGpsMapWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kZoom = "15";

    CGpsMapWnd(MapPanelServices services, QWidget* parent);

    // Creates the fonts, runs the connectivity test and, online, the browser.
    void OnCreate();
    // Navigates to the page once; does nothing offline.
    void LoadMapPage();
    // Shows the map on the first fix and centres it on every fix.
    void UpdateMap(const SideData& block);
    // Back to the dark panel until the next fix; the page forgets its track.
    void ResetMap();

    bool IsOnline() const { return online_; }
    bool IsPageReady() const { return pageReady_; }
    bool IsBrowserShown() const { return browserShown_; }
    CWebBrowser2* Browser() const { return browser_; }
    CWebPage& Page() { return page_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void ShowBrowser();

    MapPanelServices services_;
    CWebBrowser2* browser_ = nullptr;
    CWebPage page_;
    bool pageReady_ = false;
    bool online_ = false;
    bool browserShown_ = false;
    QFont messageFont_;
};

}  // namespace tavi
