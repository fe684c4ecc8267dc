#pragma once
// The web view the map panel hosts: navigates to a page and hands out the page's
// document for scripting. Script console lines go to standard error when
// TAVI_LOG_MAP is set, which is how tests and users see what the page did.

#include <QWebEngineView>

namespace tavi {

class CWebBrowser2 : public QWebEngineView {
    Q_OBJECT
public:
    explicit CWebBrowser2(QWidget* parent);

    void Navigate(const QUrl& url);
    // The loaded (or loading) page, ready to be attached to a CWebPage.
    QObject* Document() const;
};

}  // namespace tavi
