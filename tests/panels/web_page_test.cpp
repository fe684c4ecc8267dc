// Script calls into a real page: arguments arrive as given and in order, and a page
// that lacks the function or throws gives a failed call, never a crash or a hang.

#include <QSignalSpy>
#include <QWebEnginePage>

#include <optional>

#include "panels/web_page.h"
#include "web_widget_test_main.h"

namespace tavi {

namespace {

// The page reports back through plain strings and one global. ChangeTo joins its arguments with a
// bar, so a single returned string shows both their content and their order. The global injected
// turns true only if an argument is run as code rather than passed as data.
const char* kPage = R"(<html><body><script>
  var injected = false;
  function ChangeTo(a, b, c) { return [a, b, c].join('|'); }
  function Boom() { throw new Error('boom'); }
</script></body></html>)";

struct Outcome {
    bool ok = false;
    QVariant value;
};

}  // namespace

class WebPageTest : public QObject {
    Q_OBJECT

    QWebEnginePage* page_ = nullptr;
    // Empty until the callback has run, which keeps "no answer yet" apart from an answer with ok
    // false.
    std::optional<Outcome> outcome_;

    // Clears the last outcome while the arguments of CallScript are still being evaluated, so a
    // second wait in the same test cannot be satisfied by the first call's result. The returned
    // callback writes through this.
    CWebPage::ScriptResult Record() {
        outcome_.reset();
        return [this](bool ok, const QVariant& value) { outcome_ = Outcome{ok, value}; };
    }

private slots:
    void initTestCase() {
        page_ = new QWebEnginePage(this);
        // The spy has to be connected before setHtml, or a load that finishes early would go
        // unseen and the wait would run into its timeout.
        QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
        page_->setHtml(QString::fromUtf8(kPage));
        QVERIFY(loaded.wait(30000));
        QVERIFY(loaded.first().first().toBool());
    }

    void attachRefusesWhatIsNoPage() {
        CWebPage page;
        QVERIFY(!page.AttachDocument(nullptr));
        QCOMPARE(page.LastError(), QStringLiteral("NULL pointer"));
        QObject notAPage;
        QVERIFY(!page.AttachDocument(&notAPage));
        QCOMPARE(page.LastError(), QStringLiteral("Failed to get HTML document COM object"));
        // Both attaches above failed, so the page still has no document; the out pointer itself is
        // valid here.
        QWebEnginePage* script = nullptr;
        QVERIFY(!page.GetScriptObject(&script));
        QCOMPARE(page.LastError(), QStringLiteral("NULL pointer"));
    }

    void callWithoutDocumentFails() {
        CWebPage page;
        QVERIFY(!page.CallScript(QStringLiteral("ChangeTo"), "1", "2", "3"));
        QCOMPARE(page.LastError(), QStringLiteral("Cannot GetScript"));
    }

    void argumentsArriveVerbatimAndInOrder() {
        CWebPage page;
        QVERIFY(page.AttachDocument(page_));
        // Pasted into a single-quoted script literal, this text would close the literal and the
        // call, set injected and comment out the rest. The double quote and the backslash at its
        // end test escaping as well.
        const QString hostile = QStringLiteral("1');injected=true;//\"\\");
        QVERIFY(page.CallScript(QStringLiteral("ChangeTo"), hostile, "127.025002", "15", Record()));
        QTRY_VERIFY_WITH_TIMEOUT(outcome_.has_value(), 10000);
        QVERIFY(outcome_->ok);
        QCOMPARE(outcome_->value.toString(), hostile + QStringLiteral("|127.025002|15"));

        // The global is read by a separate script, since the joined result alone would not show a
        // side effect in the page.
        std::optional<bool> injected;
        page_->runJavaScript(QStringLiteral("injected"),
                             [&](const QVariant& v) { injected = v.toBool(); });
        QTRY_VERIFY_WITH_TIMEOUT(injected.has_value(), 10000);
        QVERIFY(!*injected);
    }

    void missingOrThrowingFunctionFails() {
        CWebPage page;
        QVERIFY(page.AttachDocument(page_));
        // A true return only means that the call was started; that the function is missing is
        // learned later, through the callback and LastError.
        QVERIFY(page.CallScript(QStringLiteral("Missing"), QStringList{"1"}, Record()));
        QTRY_VERIFY_WITH_TIMEOUT(outcome_.has_value(), 10000);
        QVERIFY(!outcome_->ok);
        QCOMPARE(page.LastError(), QStringLiteral("Unknown name"));

        QVERIFY(page.CallScript(QStringLiteral("Boom"), QStringList{}, Record()));
        QTRY_VERIFY_WITH_TIMEOUT(outcome_.has_value(), 10000);
        QVERIFY(!outcome_->ok);
        QVERIFY2(page.LastError().contains(QStringLiteral("boom")), qPrintable(page.LastError()));
    }

    void nameThatIsNoIdentifierIsNotCalled() {
        CWebPage page;
        QVERIFY(page.AttachDocument(page_));
        // Unlike a missing function, a malformed name is refused by the return value itself, so
        // there is no callback to wait for.
        QVERIFY(!page.CallScript(QStringLiteral("ChangeTo(1);x"), QStringList{}));
    }
};

}  // namespace tavi

TAVI_WEB_WIDGET_TEST_MAIN(tavi::WebPageTest)
#include "web_page_test.moc"
