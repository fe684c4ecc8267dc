// The map panel offline and online, on a real web view showing a page that records
// the script calls it receives; and where the page is looked for.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebEnginePage>

#include <cstring>
#include <optional>

#include "panels/gps_map_wnd.h"
#include "panels/map_page_locator.h"
#include "panels/web_browser2.h"
#include "web_widget_test_main.h"

namespace tavi {

namespace {

// The arguments are stored untouched, so a test can see whether the panel passed text or numbers.
// The names must match the functions the panel calls.
const char* kRecordingPage = R"(<html><body><script>
  var calls = [], headings = [], cleared = 0;
  function ChangeTo(lat, lon, zoom) { calls.push([lat, lon, zoom]); }
  function SetHeading(degrees) { headings.push(degrees); }
  function ClearTrack() { cleared++; }
</script></body></html>)";

// The validity is a number and not a bool, so that values other than 0 and 1 can be tried. Each
// text is cut one byte short of its field.
SideData Fix(std::uint8_t gpsValid, const char* latitude, const char* longitude) {
    SideData block;
    block.gpsValid = gpsValid;
    std::strncpy(block.latitude, latitude, sizeof block.latitude - 1);
    std::strncpy(block.longitude, longitude, sizeof block.longitude - 1);
    std::memcpy(block.heading, "090", 3);  // the rest of the field stays zero
    return block;
}

// A failed QVERIFY here records the failure but returns only from this helper, so the calling test
// goes on. The file is closed when the function ends.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Qt Test runs each private slot as a test; Evaluate stays outside that section because it is a
// helper.
class GpsMapWndTest : public QObject {
    Q_OBJECT

    QVariant Evaluate(CGpsMapWnd& panel, const QString& script) {
        // The script runs in the page's own process and its answer arrives through the event loop,
        // so the wait has to keep events running. An empty optional means no answer yet, which
        // differs from an answer that is itself an invalid value; after ten seconds the result is
        // an invalid QVariant.
        std::optional<QVariant> answer;
        panel.Browser()->page()->runJavaScript(script, [&](const QVariant& v) { answer = v; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000)) return {};
        return *answer;
    }

private slots:
    void offlinePanelIsDarkWithItsMessageAndNoBrowser() {
        bool asked = false;
        // The comma expression notes that the online check was called and then returns false.
        CGpsMapWnd panel({[&] { return asked = true, false; }, [] { return QUrl(); }, {}}, nullptr);
        panel.resize(350, 430);
        panel.OnCreate();
        panel.LoadMapPage();
        QVERIFY(asked);
        QVERIFY(!panel.IsOnline());
        QVERIFY(!panel.IsPageReady());
        QVERIFY(!panel.Browser());
        panel.UpdateMap(Fix(1, "-3745.1234", "12701.5000"));
        QVERIFY(!panel.IsBrowserShown());

        const QImage picture = panel.grab().toImage();
        QCOMPARE(picture.pixelColor(5, 5), QColor(30, 30, 30));
        // Counting pure white pixels in the message's area avoids depending on the font; more than
        // 50 of the 200 x 30 pixels is enough to prove that text was drawn.
        int white = 0;
        for (int y = 200; y < 230; ++y)
            for (int x = 70; x < 270; ++x) white += picture.pixelColor(x, y) == Qt::white;
        QVERIFY2(white > 50, "the offline message is not drawn");
    }

    // Being online is not enough: with an empty page address the panel never becomes ready, and
    // even a valid fix leaves it dark.
    void onlineWithoutAPageStaysDark() {
        CGpsMapWnd panel({[] { return true; }, [] { return QUrl(); }, {}}, nullptr);
        panel.resize(350, 430);
        panel.OnCreate();
        panel.LoadMapPage();
        QVERIFY(panel.IsOnline());
        QVERIFY(!panel.IsPageReady());
        panel.UpdateMap(Fix(1, "-3745.1234", "12701.5000"));
        QVERIFY(!panel.IsBrowserShown());
        QCOMPARE(panel.grab().toImage().pixelColor(175, 250), QColor(30, 30, 30));
    }

    void onlinePanelFollowsFixesAndResets() {
        QTemporaryDir startDir;
        WriteFile(startDir.filePath("googleMap.html"), kRecordingPage);
        CGpsMapWnd panel(
            {[] { return true; }, [&] { return LocateMapPage({}, startDir.path(), {}); }, {}},
            nullptr);
        panel.resize(350, 430);
        panel.show();
        panel.OnCreate();
        // The order matters: the browser is there only after OnCreate, and the spy must be
        // listening before LoadMapPage starts the load it waits for.
        QSignalSpy loaded(panel.Browser()->page(), &QWebEnginePage::loadFinished);
        panel.LoadMapPage();
        QVERIFY(panel.IsPageReady());
        QVERIFY(loaded.wait(30000));

        // Blocks without a fix never bring the browser up.
        panel.UpdateMap(Fix(0, "-3745.1234", "12701.5000"));
        // A validity of 2 counts as no fix, just like 0, so a test for nonzero would be wrong.
        panel.UpdateMap(Fix(2, "-3745.1234", "12701.5000"));
        QVERIFY(!panel.IsBrowserShown());
        QCOMPARE(panel.Browser()->geometry().size(), QSize(0, 0));

        // A fix shows it over the panel; the same position again is passed again.
        panel.UpdateMap(Fix(1, "-3745.1234", "12701.5000"));
        panel.UpdateMap(Fix(1, "-3745.1234", "12701.5000"));
        QVERIFY(panel.IsBrowserShown());
        QCOMPARE(panel.Browser()->geometry(), QRect(1, 1, 349, 430));
        // Script calls finish later, so the page is asked again until both have arrived. Degrees
        // and minutes become degrees: 37 + 45.1234 / 60 = 37.752056, with the sign kept. The
        // longitude ends in 002 through float rounding, and all three arguments arrive as text.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(panel, "JSON.stringify(calls)").toString(),
                                  QStringLiteral(R"([["-37.752056","127.025002","15"],)"
                                                 R"(["-37.752056","127.025002","15"]])"),
                                  10000);
        QCOMPARE(Evaluate(panel, "headings.join()").toString(), QStringLiteral("90,90"));

        // A fix lost while shown leaves the map where it was.
        panel.UpdateMap(Fix(0, "0000.0000", "0000.0000"));
        QVERIFY(panel.IsBrowserShown());

        panel.ResetMap();
        QVERIFY(!panel.IsBrowserShown());
        QCOMPARE(panel.Browser()->geometry(), QRect(0, 0, 0, 0));
        // Exactly one call also shows that none of the updates before the reset cleared the track.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(panel, "cleared").toInt(), 1, 10000);
        const QImage picture = panel.grab().toImage();
        QCOMPARE(picture.pixelColor(175, 250), QColor(30, 30, 30));
    }

    void pageIsTheOwnersOrOursWithTheTileSettings() {
        QTemporaryDir startDir, dataDir;
        QVERIFY(QDir(dataDir.path()).mkpath("taviplayer/map"));
        WriteFile(dataDir.filePath("taviplayer/map/map.html"), "<html></html>");
        // The values hold characters with a meaning of their own in a query. Unless the ampersand
        // is encoded, "b=2" would split off as a separate item and the tile address would come
        // back cut short.
        const MapPageSettings settings{QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png?a=1&b=2"),
                                       QStringLiteral("&copy; <a href=\"x\">Maps</a>")};

        // The start folder has no page yet, and the first data folder does not exist, so the
        // search has to pass over both and go on to the second.
        const QUrl ours =
            LocateMapPage(settings, startDir.path(), {"/nonexistent", dataDir.path()});
        QCOMPARE(ours.toLocalFile(), dataDir.filePath("taviplayer/map/map.html"));
        const QUrlQuery query(ours);
        QCOMPARE(query.queryItemValue("tiles", QUrl::FullyDecoded), settings.tileUrl);
        QCOMPARE(query.queryItemValue("attribution", QUrl::FullyDecoded), settings.attribution);

        // Once the start folder has its own page, that page wins over the data folder and gets no
        // query, since the whole address is compared.
        WriteFile(startDir.filePath("googleMap.html"), "<html></html>");
        const QUrl owners = LocateMapPage(settings, startDir.path(), {dataDir.path()});
        QCOMPARE(owners, QUrl::fromLocalFile(startDir.filePath("googleMap.html")));

        // When no folder has a page the address is empty, the same answer that keeps an online
        // panel dark.
        QVERIFY(LocateMapPage(settings, dataDir.filePath("none"), {"/nonexistent"}).isEmpty());
    }
};

}  // namespace tavi

// The test class is declared in a .cpp file, so the moc file has to be included after it for its
// slots to be found.
TAVI_WEB_WIDGET_TEST_MAIN(tavi::GpsMapWndTest)
#include "gps_map_wnd_test.moc"
