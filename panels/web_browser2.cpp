/*
 * Wraps a web engine view for the map, with a page class that can pass script console messages to
 * standard error. The constructor sets up the page before any address is loaded.
 */
#include "panels/web_browser2.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <cstdio>
#include <cstdlib>

namespace tavi {

namespace {

class ConsoleLoggingPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                  const QString& source) override {
        // Looked up for each message; when the variable is not set, the message is dropped.
        if (!std::getenv("TAVI_LOG_MAP")) return;
        std::fprintf(stderr, "tavi-player: map: %s (%s:%d)\n", qPrintable(message),
                     qPrintable(QUrl(source).fileName()), line);
    }
};

}  // namespace

CWebBrowser2::CWebBrowser2(QWidget* parent) : QWebEngineView(parent) {
    // The view is the page's parent, so Qt deletes the page with it.
    auto* page = new ConsoleLoggingPage(this);
    // The page is a local file that draws map tiles from the tile server.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CWebBrowser2::Navigate(const QUrl& url) { load(url); }

QObject* CWebBrowser2::Document() const { return page(); }

}  // namespace tavi
