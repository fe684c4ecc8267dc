/*
 * Calls functions of a loaded web page and reports their outcome. AttachDocument must succeed
 * first; CallScript then checks the name, builds an expression and hands it to the page. The
 * answer arrives later in a callback, which records an error text and passes the outcome to the
 * caller's handler.
 */
#include "panels/web_page.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QVariantMap>
#include <QWebEnginePage>

namespace tavi {

namespace {

bool IsScriptName(const QString& name) {
    // A dotted name such as "map.move" does not match, so calls are limited to names found
    // directly on window.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

// Every argument travels as a JSON string literal, so its text can never become code.
QString CallExpression(const QString& function, const QStringList& args) {
    // The name is wrapped in an array because a JSON document holds an array or object at its top;
    // the script takes it out again with [0].
    const QString name =
        QString::fromUtf8(QJsonDocument(QJsonArray{function}).toJson(QJsonDocument::Compact));
    const QString list = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(args)).toJson(QJsonDocument::Compact));
    // The wrapper catches script errors and returns an object with ok and a value or error,
    // turning undefined into null.
    return QStringLiteral(
               "(function (f, a) {"
               "  if (typeof f !== 'function') return {ok: false, error: 'Unknown name'};"
               "  try { var v = f.apply(null, a); return {ok: true, value: v === undefined ? null "
               ": v}; }"
               "  catch (e) { return {ok: false, error: String(e)}; }"
               "})(window[%1[0]], %2)")
        .arg(name, list);
}

}  // namespace

// Shared with the callbacks, so an answer that comes after this object is gone still has a string
// to write to.
CWebPage::CWebPage() : lastError_(std::make_shared<QString>()) {}

CWebPage::~CWebPage() = default;

bool CWebPage::AttachDocument(QObject* dispatch) {
    if (!dispatch) {
        *lastError_ = QStringLiteral("NULL pointer");
        return false;
    }
    // The cast gives null for an object of another type, and an earlier document is then no longer
    // attached.
    document_ = qobject_cast<QWebEnginePage*>(dispatch);
    if (!document_) {
        *lastError_ = QStringLiteral("Failed to get HTML document COM object");
        return false;
    }
    return true;
}

bool CWebPage::GetScriptObject(QWebEnginePage** script) {
    if (!document_) {
        *lastError_ = QStringLiteral("NULL pointer");
        return false;
    }
    *script = document_;
    return true;
}

bool CWebPage::CallScript(const QString& function, const QString& arg1, const QString& arg2,
                          const QString& arg3, ScriptResult result) {
    // Passes three arguments each time, even when some are empty.
    return CallScript(function, QStringList{arg1, arg2, arg3}, std::move(result));
}

bool CWebPage::CallScript(const QString& function, const QStringList& args, ScriptResult result) {
    QWebEnginePage* script = nullptr;
    if (!GetScriptObject(&script)) {
        *lastError_ = QStringLiteral("Cannot GetScript");
        return false;
    }
    if (!IsScriptName(function)) return false;
    // Runs asynchronously, so the true returned below means the call was handed over, not that it
    // succeeded.
    script->runJavaScript(
        CallExpression(function, args),
        [error = lastError_, result = std::move(result)](const QVariant& answer) {
            // An answer that is no object becomes an empty map, so ok reads as false and the
            // fallback text is used.
            const QVariantMap outcome = answer.toMap();
            const bool ok = outcome.value(QStringLiteral("ok")).toBool();
            if (!ok) {
                const QString why = outcome.value(QStringLiteral("error")).toString();
                *error = why.isEmpty() ? QStringLiteral("The page did not answer") : why;
            }
            // The handler may be empty; otherwise it is told of failures as well as successes.
            if (result) result(ok, outcome.value(QStringLiteral("value")));
        });
    return true;
}

}  // namespace tavi
