// The main window feeding its panels: side data and event words as the engine posts
// them, the word it writes itself when a folder is opened, and the panels placed and
// painted in both arrangements.

#include <QTest>

#include <cstring>

#include "app/skin_layout.h"
#include "main_window_fixture.h"
#include "panels/accel_wnd.h"
#include "panels/event_wnd.h"
#include "panels/gps_wnd.h"
#include "panels/speed_wnd.h"
#include "panels/trigger_wnd.h"
#include "playback/window_messages.h"
#include "widget_test_main.h"

using namespace tavi;
using namespace tavi::test;

namespace {

template <std::size_t N>
void Fill(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(N, std::strlen(text)));
}

SideData Block(bool fix, int speed, const char* lat, const char* lon, const char* heading,
               int x = 0, int y = 0, int z = 0) {
    SideData b;
    b.gpsValid = fix ? 1 : 0;
    b.speed = std::uint16_t(speed);
    Fill(b.latitude, lat);
    Fill(b.longitude, lon);
    Fill(b.heading, heading);
    b.accelX = x;
    b.accelY = y;
    b.accelZ = z;
    return b;
}

void Send(MainWindow& w, const SideData& block) {
    QCoreApplication::postEvent(w.dlg.get(), new CPostedMessage(WM_SIDE_DATA, block));
    QCoreApplication::processEvents();
}

template <class Panel>
Panel* PanelOf(MainWindow& w, ChildWindow which) {
    auto* panel = qobject_cast<Panel*>(w.dlg->Child(which));
    if (!panel) qFatal("the main window has no panel of that kind in that place");
    return panel;
}

bool IsRed(QRgb c) { return qRed(c) > 120 && qRed(c) > 2 * qBlue(c); }

}  // namespace

class PanelRoutingTest : public QObject {
    Q_OBJECT
private slots:
    void sideDataReachesThePanels();
    void blocksWithoutAFixMoveOnlyTheAcceleration();
    void unterminatedTextsAreCutToTheirFields();
    void lampsFollowTheEventWord();
    void panelsInBothArrangements();
    void compactBandShowsTheWholePanels();
};

void PanelRoutingTest::sideDataReachesThePanels() {
    MainWindow w;
    auto* speed = PanelOf<CSpeedWnd>(w, ChildWindow::SpeedPanel);
    auto* gps = PanelOf<CGpsWnd>(w, ChildWindow::GpsPanel);
    auto* accel = PanelOf<CAccelWnd>(w, ChildWindow::AccelPanel);
    QCOMPARE(gps->Reading().LatitudeText(), std::string("N 00-00-00.0"));
    QCOMPARE(speed->Reading().SpeedText(), std::string("000"));

    Send(w, Block(true, 90, "3745.1234", "12701.5000", "90", 10, -5, 100));
    Send(w, Block(true, 100, "-3745.1234", "-12701.5000", "180", 1, 2, 3));
    QCOMPARE(gps->Reading().LatitudeText(), std::string("S 37-45-7.40"));
    QCOMPARE(gps->Reading().LongitudeText(), std::string("W 127-01-30.00"));
    QCOMPARE(gps->Reading().Heading(), 180);
    QCOMPARE(speed->Reading().SpeedText(), std::string("100"));
    QCOMPARE(speed->Reading().SpeedChangeText(), std::string("2.8"));
    QCOMPARE(accel->X(), 1);
    QCOMPARE(accel->Y(), 2);
    QCOMPARE(accel->Z(), 3);
}

void PanelRoutingTest::blocksWithoutAFixMoveOnlyTheAcceleration() {
    MainWindow w;
    auto* speed = PanelOf<CSpeedWnd>(w, ChildWindow::SpeedPanel);
    auto* gps = PanelOf<CGpsWnd>(w, ChildWindow::GpsPanel);
    auto* accel = PanelOf<CAccelWnd>(w, ChildWindow::AccelPanel);
    Send(w, Block(true, 90, "3745.1234", "12701.5000", "45"));
    Send(w, Block(false, 10, "0000.0000", "0000.0000", "0", -7, 8, 200));
    QCOMPARE(gps->Reading().LatitudeText(), std::string("N 37-45-7.40"));
    QCOMPARE(gps->Reading().Heading(), 45);
    QCOMPARE(speed->Reading().SpeedText(), std::string("090"));
    QCOMPARE(accel->X(), -7);
    QCOMPARE(accel->Z(), 200);
    // The change of speed is taken against the block before that had a fix.
    Send(w, Block(true, 100, "3745.1234", "12701.5000", "45"));
    QCOMPARE(speed->Reading().SpeedChangeText(), std::string("2.8"));
}

void PanelRoutingTest::unterminatedTextsAreCutToTheirFields() {
    MainWindow w;
    auto* gps = PanelOf<CGpsWnd>(w, ChildWindow::GpsPanel);
    SideData block = Block(true, 50, "", "", "");
    // Every text field full to its last byte, no terminating zero anywhere; the
    // accelerations right behind hold digits too.
    std::memset(block.latitude, '1', sizeof block.latitude);
    std::memset(block.longitude, '2', sizeof block.longitude);
    std::memset(block.heading, '3', sizeof block.heading);
    block.accelX = 0x39393939;
    Send(w, block);
    QCOMPARE(w.dlg->GpsText().latitude, std::string(11, '1'));
    QCOMPARE(w.dlg->GpsText().longitude, std::string(11, '2'));
    QCOMPARE(w.dlg->GpsText().heading, std::string("333"));
    QCOMPARE(gps->Reading().Heading(), 333);
    QCOMPARE(gps->Reading().LatitudeText(), std::string("N 111111111-11-0.00"));

    // Garbage that is no number at all shows the zero position.
    std::memset(block.latitude, 0xFF, sizeof block.latitude);
    std::memset(block.longitude, '*', sizeof block.longitude);
    Send(w, block);
    QCOMPARE(gps->Reading().LatitudeText(), std::string("S 00-00-0.00"));
    QCOMPARE(gps->Reading().LongitudeText(), std::string("W 00-00-0.00"));
}

void PanelRoutingTest::lampsFollowTheEventWord() {
    MainWindow w;
    auto* events = PanelOf<CEventWnd>(w, ChildWindow::EventPanel);
    auto* triggers = PanelOf<CTriggerWnd>(w, ChildWindow::TriggerPanel);
    const auto lit = [](CLampColumnWnd* panel, int row) {
        const QImage image = panel->Compose(1.0).toImage();
        const QRect place = CLampColumnWnd::RowRect(row, false);
        return IsRed(image.pixel(place.right() - 8, place.center().y()));
    };
    QVERIFY(!lit(events, 0));

    // Opening a folder writes Always, Shock Event and Emergency into the word.
    QTemporaryDir store;
    QFile marker(store.filePath(QStringLiteral("bktmgr.udf")));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    w.dlg->OpenPath(store.path());
    QCOMPARE(w.dlg->EventWord(), 0x25u);
    QVERIFY(lit(events, 0));
    QVERIFY(lit(events, 1));
    QVERIFY(!lit(events, 2));

    w.Post(WM_EVENT_FLAGS, 0x7C0);
    for (int row = 0; row < 3; ++row) QVERIFY(!lit(events, row));
    for (int row = 0; row < 5; ++row) QVERIFY(lit(triggers, row));
}

void PanelRoutingTest::panelsInBothArrangements() {
    MainWindow w;
    Send(w, Block(true, 120, "3745.1234", "12701.5000", "90", 100, 100, 100));
    for (bool full : {false, true}) {
        if (full) w.Click(kIdFullWindow);
        QCOMPARE(w.dlg->IsFullWindow(), full);
        const QImage window = w.dlg->grab().toImage();
        for (ChildWindow which :
             {ChildWindow::EventPanel, ChildWindow::SpeedPanel, ChildWindow::AccelPanel,
              ChildWindow::GpsPanel, ChildWindow::TriggerPanel}) {
            QWidget* panel = w.dlg->Child(which);
            const QRect place = ChildRect(which, w.dlg->width(), w.dlg->height(), full);
            QCOMPARE(panel->geometry(), place);
            QVERIFY(panel->isVisible());
        }
        if (!full) {
            const int width = w.dlg->width();
            const int height = w.dlg->height();
            // The speedometer's needle at 120 km/h ends almost straight up.
            const QPoint end =
                ChildRect(ChildWindow::SpeedPanel, width, height, false).topLeft() + QPoint(78, 52);
            QVERIFY(IsRed(window.pixel(end)));
            // The compass needle at heading 90 ends at the E mark.
            const QPoint east =
                ChildRect(ChildWindow::GpsPanel, width, height, false).topLeft() + QPoint(140, 105);
            QVERIFY(IsRed(window.pixel(east)));
        } else {
            // No needle anywhere in the column, and the map's place is off the window.
            const QRect column(w.dlg->width() - 115, 75, 110, 405);
            int red = 0;
            for (int y = column.top(); y <= column.bottom(); ++y)
                for (int x = column.left(); x <= column.right(); ++x)
                    if (qRed(window.pixel(x, y)) > 220 && qGreen(window.pixel(x, y)) < 40) ++red;
            QCOMPARE(red, 0);
            QCOMPARE(w.dlg->Child(ChildWindow::Map)->x(), w.dlg->width());
        }
    }
}

// At the smallest window the panels are placed at three quarters of their size and
// draw their whole picture at that size: the needles end where the scaled dials put them.
void PanelRoutingTest::compactBandShowsTheWholePanels() {
    MainWindow w;
    w.dlg->resize(960, 600);
    QCoreApplication::processEvents();
    QCOMPARE(w.dlg->size(), QSize(960, 600));
    Send(w, Block(true, 120, "3745.1234", "12701.5000", "90", 100, 100, 100));
    const QImage window = w.dlg->grab().toImage();
    const auto redNear = [&](QPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (IsRed(window.pixel(p + QPoint(dx, dy)))) return true;
        return false;
    };
    const QRect gps = w.dlg->Child(ChildWindow::GpsPanel)->geometry();
    const QRect speed = w.dlg->Child(ChildWindow::SpeedPanel)->geometry();
    QCOMPARE(gps.size(), QSize(135, 173));
    // Heading 90: the needle ends at the E mark, (140, 105) of the full-size dial.
    QVERIFY(redNear(gps.topLeft() + QPoint(105, 79)));
    // 120 km/h: almost straight up, (78, 52) of the full-size dial.
    QVERIFY(redNear(speed.topLeft() + QPoint(58, 39)));
}

TAVI_WIDGET_TEST_MAIN(PanelRoutingTest)
#include "panel_routing_test.moc"
