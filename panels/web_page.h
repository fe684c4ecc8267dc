#pragma once
// The document of the page the map panel shows, and calls of the page's global script
// functions by name with string arguments. The web view runs scripts asynchronously:
// a call that could be started returns true at once and its outcome (the value, or
// why it failed: no such function, or what it threw) arrives later through the
// optional result callback and the last-error text.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;
class QWebEnginePage;

namespace tavi {

class CWebPage {
public:
    using ScriptResult = std::function<void(bool ok, const QVariant& value)>;

    CWebPage();
    virtual ~CWebPage();

    // Takes the page's document; false when it is none or not a web page.
    bool AttachDocument(QObject* dispatch);
    // The object scripts run in; false when no document is attached.
    bool GetScriptObject(QWebEnginePage** script);

    bool CallScript(const QString& function, const QString& arg1, const QString& arg2,
                    const QString& arg3, ScriptResult result = {});
    bool CallScript(const QString& function, const QStringList& args, ScriptResult result = {});

    // Why the last call failed; empty when none has.
    QString LastError() const { return *lastError_; }

private:
    QPointer<QWebEnginePage> document_;
    // Shared with calls in flight, so an outcome arriving after this page object has
    // gone writes nowhere harmful.
    std::shared_ptr<QString> lastError_;
};

}  // namespace tavi
