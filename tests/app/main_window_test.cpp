// The main window as a window: layout of both arrangements, the painted skin, the
// border zones with their cursors, moving and resizing, the About box, set-up and
// closing.

#include <QMouseEvent>
#include <QTimer>

#include "app/about_box_dlg.h"
#include "app/skin_layout.h"
#include "app/status_readout_wnd.h"
#include "main_window_fixture.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;
using tavi::test::MainWindow;

// Lets the child column of childPlaces_data hold the enum.
Q_DECLARE_METATYPE(tavi::ChildWindow)

namespace {

// Hands the event straight to the widget, which has dealt with it by the time this returns. The
// global position is worked out from where the window is now.
void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses the left button at `from`, drags by `by` and releases.
void Drag(QWidget* w, QPoint from, QPoint by) {
    // Taken once, before the window can move, so every event of the drag shares the same starting
    // point.
    const QPoint global = w->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // Positions relative to the window as it was at the press; the drag follows the
    // global position.
    QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QCoreApplication::processEvents();
}

void ResizeTo(CTaviPlayDlg* dlg, int w, int h) {
    dlg->resize(w, h);
    QCoreApplication::processEvents();
    // A failed comparison returns only from this helper, so the calling test runs on but is
    // already marked as failed. A size under the window's minimum would fail here.
    QCOMPARE(dlg->size(), QSize(w, h));
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void setUpShowsWaitBoxWhileCreatingTheEngine();
    void buttonPlaces_data();
    void buttonPlaces();
    void childPlaces_data();
    void childPlaces();
    void arrangementsFitTheClientArea();
    void cannotBeMadeSmallerThanMinimum();
    void smallestWindowHasNothingOverlapping();
    void skinIsPaintedForTheArrangement();
    void borderCursors_data();
    void borderCursors();
    void dragMovesOrResizes_data();
    void dragMovesOrResizes();
    void maximisedWindowNeitherMovesNorResizes();
    void aboutBoxFromRightClick_data();
    void aboutBoxFromRightClick();
    void closingStopsPlaybackFirst_data();
    void closingStopsPlaybackFirst();
};

void MainWindowTest::setUpShowsWaitBoxWhileCreatingTheEngine() {
    MainWindow w;
    QVERIFY(w.waitShownWhileEngineCreated);
    QCOMPARE(w.waitText, QStringLiteral("Cheking internet..."));
    QVERIFY2(!w.dlg->WaitDialog()->isVisible(), "hidden once set-up is done");
    // The mouse positions and panel places in the other tests start from this size.
    QCOMPARE(w.dlg->size(), QSize(1020, 760));
    QVERIFY2(w.Button(kIdExport)->isHidden(), "the export button is never shown");
    QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdStop});
}

void MainWindowTest::buttonPlaces_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("id");
    QTest::addColumn<QRect>("place");
    // The title buttons hang on the right edge, each against the next. At 1400 wide, exit starts
    // at 1400 - 42 = 1358, maximise at 1358 - 25 = 1333, minimise at 1308 and full window at 1283.
    // The tool strip's open button keeps its x of 30 at that width.
    QTest::newRow("exit") << 1020 << int(kIdExit) << QRect(978, 0, 42, 18);
    QTest::newRow("exit on a wide window") << 1400 << int(kIdExit) << QRect(1358, 0, 42, 18);
    QTest::newRow("maximise") << 1400 << int(kIdMaximise) << QRect(1333, 0, 25, 18);
    QTest::newRow("minimise") << 1400 << int(kIdMinimise) << QRect(1308, 0, 25, 18);
    QTest::newRow("full window") << 1400 << int(kIdFullWindow) << QRect(1283, 0, 25, 18);
    QTest::newRow("open stays put") << 1400 << int(kIdOpenFolder) << QRect(30, 35, 30, 30);
    QTest::newRow("channel 2") << 1020 << 1004 << QRect(270, 35, 30, 30);
    QTest::newRow("forward play") << 1020 << int(kIdForwardPlay) << QRect(485, 35, 30, 30);
    QTest::newRow("stop") << 1020 << int(kIdStop) << QRect(606, 38, 24, 24);
    QTest::newRow("slow forward") << 1020 << int(kIdSlowForward) << QRect(724, 38, 24, 24);
    QTest::newRow("fast forward") << 1020 << int(kIdFastForward) << QRect(697, 38, 24, 24);
}

void MainWindowTest::buttonPlaces() {
    QFETCH(int, width);
    QFETCH(int, id);
    QFETCH(QRect, place);
    MainWindow w;
    ResizeTo(w.dlg.get(), width, 800);
    QCOMPARE(w.Button(id)->geometry(), place);
    // The tip keeps its text; a keyboard shortcut is named after it.
    QVERIFY2(
        w.Button(id)->toolTip().startsWith(QString::fromLatin1(FindSkinButtonPlace(id)->toolTip)),
        qPrintable(w.Button(id)->toolTip()));
}

void MainWindowTest::childPlaces_data() {
    QTest::addColumn<bool>("fullWindow");
    QTest::addColumn<ChildWindow>("child");
    QTest::addColumn<QRect>("place");  // for a client of 1300 x 900
    // A border of 5 is left around the two views and the map is 350 wide. The map starts at 1300 -
    // 5 - 350 = 945, the playback area fills 5 to 945, which is 940, and both are 900 - 325 - 5 =
    // 570 high.
    QTest::newRow("playback") << false << ChildWindow::Playback << QRect(5, 325, 940, 570);
    QTest::newRow("map") << false << ChildWindow::Map << QRect(945, 325, 350, 570);
    // Wider than 1020: the panels' band is centred, (1300 - 1020) / 2 = 140 to the right.
    QTest::newRow("speed") << false << ChildWindow::SpeedPanel << QRect(390, 80, 180, 230);
    QTest::newRow("trigger") << false << ChildWindow::TriggerPanel << QRect(930, 130, 170, 133);
    // The playback area grows to 900 - 75 - 5 = 820 high and ends at 1185, leaving a column on the
    // right for the panels that start at 1190.
    QTest::newRow("full: playback") << true << ChildWindow::Playback << QRect(5, 75, 1180, 820);
    // The map is moved just past the right edge of the client, not hidden, so it still counts as
    // visible in the check at the end.
    QTest::newRow("full: map beyond the edge")
        << true << ChildWindow::Map << QRect(1300, 0, 350, 570);
    QTest::newRow("full: event") << true << ChildWindow::EventPanel << QRect(1190, 77, 100, 60);
    QTest::newRow("full: gps") << true << ChildWindow::GpsPanel << QRect(1194, 413, 94, 47);
}

void MainWindowTest::childPlaces() {
    QFETCH(bool, fullWindow);
    QFETCH(ChildWindow, child);
    QFETCH(QRect, place);
    MainWindow w;
    // The arrangement is switched before the resize, so the resize has to lay out the new one.
    if (fullWindow) w.Click(kIdFullWindow);
    QCOMPARE(w.dlg->IsFullWindow(), fullWindow);
    ResizeTo(w.dlg.get(), 1300, 900);
    QCOMPARE(w.dlg->Child(child)->geometry(), place);
    QVERIFY(w.dlg->Child(child)->isVisible());
}

void MainWindowTest::arrangementsFitTheClientArea() {
    MainWindow w;
    // The last size is the one the window was set up with, so shrinking is tested as well as
    // growing.
    for (const QSize size : {QSize(1111, 803), QSize(1920, 1080), QSize(1020, 760)}) {
        ResizeTo(w.dlg.get(), size.width(), size.height());
        const QRect client = w.dlg->rect();
        const QRect playback = w.dlg->Child(ChildWindow::Playback)->geometry();
        const QRect map = w.dlg->Child(ChildWindow::Map)->geometry();
        // QRect::right() is the last column inside the rectangle, left + width - 1, so one more is
        // where the map must begin: no gap and no overlap.
        QCOMPARE(playback.right() + 1, map.left());
        QCOMPARE(playback.bottom(), client.bottom() - 5);
        QCOMPARE(map.right(), client.right() - 5);
        QCOMPARE(w.Button(kIdExit)->geometry().right(), client.right());
        // The engine learns the playback area's new size.
        const std::string resize =
            "Resize " + std::to_string(playback.width()) + " " + std::to_string(playback.height());
        // The log is not cleared between sizes, so only its last entry counts; a playback area of
        // 940 x 570 would give "Resize 940 570". An empty log is turned into an empty text, which
        // fails the comparison without reading a missing element.
        QCOMPARE(w.playback->calls.empty() ? std::string() : w.playback->calls.back(), resize);
        // No two visible buttons overlap.
        for (const SkinButtonPlace& a : SkinButtonPlaces()) {
            for (const SkinButtonPlace& b : SkinButtonPlaces()) {
                // Comparing ids takes each pair once and never a button with itself. The export
                // button is left out because it is never shown.
                if (a.id < b.id && a.id != kIdExport && b.id != kIdExport)
                    QVERIFY2(!w.Button(a.id)->geometry().intersects(w.Button(b.id)->geometry()),
                             qPrintable(QStringLiteral("%1 and %2").arg(a.id).arg(b.id)));
            }
        }
    }
}

void MainWindowTest::cannotBeMadeSmallerThanMinimum() {
    MainWindow w;
    // Calls resize directly, because ResizeTo would insist on getting the size it asked for. Here
    // 800 x 500 is raised to 960 x 600.
    w.dlg->resize(800, 500);
    QCoreApplication::processEvents();
    QCOMPARE(w.dlg->size(), QSize(960, 600));
}

// At its smallest (a 1366 x 768 screen with a panel holds it) the window takes the
// compact arrangement: every child inside the client, nothing over anything else.
void MainWindowTest::smallestWindowHasNothingOverlapping() {
    MainWindow w;
    for (const QSize size :
         {QSize(960, 600), QSize(1366, 728), QSize(1020, 760), QSize(1920, 1050)}) {
        ResizeTo(w.dlg.get(), size.width(), size.height());
        QCOMPARE(w.dlg->size(), size);
        // Child windows, buttons and the read-out go into one list with their names, so an overlap
        // between different kinds is found too and the message can say which two collided and at
        // what size.
        std::vector<std::pair<QString, QRect>> placed;
        for (ChildWindow which : kChildWindows)
            placed.emplace_back(w.dlg->Child(which)->objectName(), w.dlg->Child(which)->geometry());
        for (const SkinButtonPlace& b : SkinButtonPlaces())
            if (b.id != kIdExport)
                placed.emplace_back(QString::number(b.id), w.Button(b.id)->geometry());
        placed.emplace_back(QStringLiteral("read-out"), w.dlg->ReadoutWindow()->geometry());
        const QRect client = w.dlg->rect();
        for (std::size_t i = 0; i < placed.size(); ++i) {
            QVERIFY2(client.contains(placed[i].second),
                     qPrintable(
                         placed[i].first +
                         QStringLiteral(" outside at %1x%2").arg(size.width()).arg(size.height())));
            // Starts after i, so each pair is tested once and nothing is tested against itself.
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                QVERIFY2(
                    !placed[i].second.intersects(placed[j].second),
                    qPrintable(placed[i].first + QStringLiteral(" over ") + placed[j].first +
                               QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height())));
            }
        }
        // The video gets what the band leaves: the whole height below it.
        const QRect playback = w.dlg->Child(ChildWindow::Playback)->geometry();
        const QRect band = w.dlg->Child(ChildWindow::GpsPanel)->geometry();
        QVERIFY(playback.top() > band.bottom());
        QCOMPARE(playback.bottom(), client.bottom() - 5);
        // The band is centred on a wide window.
        const QRect first = w.dlg->Child(ChildWindow::EventPanel)->geometry();
        const QRect last = w.dlg->Child(ChildWindow::TriggerPanel)->geometry();
        // Compares the free pixels on both sides of the band and allows a difference below 110.
        // The right side is the client width - 1 - right(): in a client 1300 wide a panel at 930
        // that is 170 wide has right() = 1099 and leaves 200.
        if (size.width() > 1100)
            QVERIFY(std::abs(first.left() - (client.width() - 1 - last.right())) < 110);
    }
    // The smallest window keeps the video a useful size.
    ResizeTo(w.dlg.get(), 960, 600);
    const QRect playback = w.dlg->Child(ChildWindow::Playback)->geometry();
    QVERIFY2(playback.height() >= 320, qPrintable(QString::number(playback.height())));
}

void MainWindowTest::skinIsPaintedForTheArrangement() {
    MainWindow w;
    // Grabs the window afresh on each call, so a check after a click sees the new arrangement.
    const auto colourAt = [&](int x, int y) { return w.dlg->grab().toImage().pixelColor(x, y); };
    const QColor black(Qt::black);
    QVERIFY2(colourAt(500, 10) != black, "title strip");
    QVERIFY2(colourAt(800, 50) != black, "tool strip");
    QVERIFY2(colourAt(2, 150) != black, "panel backdrop in the normal arrangement");
    QCOMPARE(colourAt(500, 71), black);  // the gap between tool strip and backdrop
    w.Click(kIdFullWindow);
    QCOMPARE(colourAt(2, 150), black);  // left of the playback area: no backdrop
    // In a client 1300 wide, the full-window playback area ends 115 from the right edge and the
    // event panel starts 110 from it, so a point 112 from the edge shows the painted skin and no
    // child window.
    QVERIFY2(colourAt(1020 - 112, 300) != black, "side column in the full-window arrangement");
    // The second click goes back to the normal arrangement, where the backdrop must be painted
    // again.
    w.Click(kIdFullWindow);
    QVERIFY(!w.dlg->IsFullWindow());
    QVERIFY(colourAt(2, 150) != black);
}

void MainWindowTest::borderCursors_data() {
    // Negative coordinates count from the right or bottom edge of the client area.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("cursor");
    QTest::newRow("top-left") << QPoint(3, 3) << int(Qt::SizeFDiagCursor);
    // The top border does not react at x = 10, although (3, 3) in the same row does; dragging from
    // there moves the window, as dragMovesOrResizes checks.
    QTest::newRow("top at x = 10 is interior") << QPoint(10, 3) << int(Qt::ArrowCursor);
    QTest::newRow("bottom-left") << QPoint(3, -3) << int(Qt::SizeBDiagCursor);
    QTest::newRow("right") << QPoint(-5, 400) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom") << QPoint(500, -5) << int(Qt::SizeVerCursor);
    QTest::newRow("interior") << QPoint(500, 322) << int(Qt::ArrowCursor);
}

void MainWindowTest::borderCursors() {
    QFETCH(QPoint, at);
    QFETCH(int, cursor);
    MainWindow w;
    // Works the point out from the current size each time, so the second call still hits the
    // border after the window has been maximised. At a width of 1020, x = -5 becomes 1015.
    const auto moveTo = [&] {
        const QPoint p(at.x() < 0 ? w.dlg->width() + at.x() : at.x(),
                       at.y() < 0 ? w.dlg->height() + at.y() : at.y());
        // Start from a cursor no zone uses, so the move must set it.
        w.dlg->setCursor(Qt::CrossCursor);
        Mouse(w.dlg.get(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    };
    moveTo();
    QCOMPARE(int(w.dlg->cursor().shape()), cursor);
    // Maximised, the cursor still changes over the border.
    w.Click(kIdMaximise);
    moveTo();
    QCOMPARE(int(w.dlg->cursor().shape()), cursor);
}

void MainWindowTest::dragMovesOrResizes_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QRect>("expected");  // starting from (100, 50, 1020, 760)
    QTest::newRow("interior moves")
        << QPoint(500, 322) << QPoint(40, 25) << QRect(140, 75, 1020, 760);
    QTest::newRow("x = 10 in the top rows moves")
        << QPoint(10, 2) << QPoint(-30, 10) << QRect(70, 60, 1020, 760);
    // Only the width follows the drag, 1020 + 50 = 1070; the 9 pixels downwards are ignored on a
    // side edge.
    QTest::newRow("right edge widens")
        << QPoint(1016, 400) << QPoint(50, 9) << QRect(100, 50, 1070, 760);
    QTest::newRow("bottom-right grows both ways")
        << QPoint(1016, 756) << QPoint(20, 30) << QRect(100, 50, 1040, 790);
    // The opposite corner stays put: x goes from 100 to 80 while the width grows by 20, and y from
    // 50 to 40 while the height grows by 10.
    QTest::newRow("top-left grows up and left")
        << QPoint(2, 2) << QPoint(-20, -10) << QRect(80, 40, 1040, 770);
    // The full 100 pixels would leave a width of 920. The window stops at 960, so the left edge
    // moves by only 60, to 160, and the right edge stays at 1120 instead of being pushed along.
    QTest::newRow("left edge cannot shrink below minimum")
        << QPoint(2, 400) << QPoint(100, 0) << QRect(160, 50, 960, 760);
}

void MainWindowTest::dragMovesOrResizes() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, by);
    QFETCH(QRect, expected);
    MainWindow w;
    // Fixes the starting place, since the expected rectangles are absolute.
    w.dlg->setGeometry(100, 50, 1020, 760);
    QCoreApplication::processEvents();
    Drag(w.dlg.get(), from, by);
    QCOMPARE(w.dlg->geometry(), expected);
}

void MainWindowTest::maximisedWindowNeitherMovesNorResizes() {
    MainWindow w;
    w.Click(kIdMaximise);
    QVERIFY(w.dlg->IsMaximised());
    const QRect before = w.dlg->geometry();
    Drag(w.dlg.get(), QPoint(500, 322), QPoint(40, 25));
    // The first drag would move a normal window and this one would widen it; maximised, neither
    // may change the geometry.
    Drag(w.dlg.get(), QPoint(w.dlg->width() - 3, 400), QPoint(50, 0));
    QCOMPARE(w.dlg->geometry(), before);
    w.Click(kIdMaximise);
    QVERIFY(!w.dlg->IsMaximised());
}

// The rows test both sides of each limit: x and y must be above 0, y below 30 and x below 1020.
// The x limit does not grow with the window, so at 1300 wide a click at 1020 opens nothing.
void MainWindowTest::aboutBoxFromRightClick_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("opens");
    QTest::newRow("title strip") << 1020 << QPoint(200, 15) << true;
    QTest::newRow("x = 0") << 1020 << QPoint(0, 15) << false;
    QTest::newRow("y = 0") << 1020 << QPoint(200, 0) << false;
    QTest::newRow("y = 29") << 1020 << QPoint(200, 29) << true;
    QTest::newRow("y = 30") << 1020 << QPoint(200, 30) << false;
    QTest::newRow("x = 1019 on a wide window") << 1300 << QPoint(1019, 20) << true;
    QTest::newRow("x = 1020 on a wide window") << 1300 << QPoint(1020, 20) << false;
}

void MainWindowTest::aboutBoxFromRightClick() {
    QFETCH(int, width);
    QFETCH(QPoint, at);
    QFETCH(bool, opens);
    MainWindow w;
    ResizeTo(w.dlg.get(), width, 760);
    QString shown;
    // Queued before the click because the About box keeps Mouse from returning until it closes, so
    // the callback has to run in the dialog's own event loop. If no box opens, it runs in
    // processEvents below, finds no modal widget and leaves shown empty.
    QTimer::singleShot(0, [&] {
        if (auto* about = qobject_cast<CAboutBoxDlg*>(QApplication::activeModalWidget())) {
            shown = about->VersionText();
            about->accept();
        }
    });
    Mouse(w.dlg.get(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    QCoreApplication::processEvents();
    // The text was read from the open box, so it is non-empty only if the box really appeared.
    QCOMPARE(!shown.isEmpty(), opens);
    if (opens) QCOMPARE(shown, QStringLiteral("Tavi Player Version 1.03.01"));
}

void MainWindowTest::closingStopsPlaybackFirst_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("exit while playing") << true << false;
    QTest::newRow("exit while stopped") << false << false;
    QTest::newRow("escape while playing") << true << true;
}

void MainWindowTest::closingStopsPlaybackFirst() {
    QFETCH(bool, playing);
    QFETCH(bool, byEscape);
    MainWindow w;
    if (playing) {
        // The state is forced before the message is posted, so the window meets an engine that is
        // already playing when it handles it.
        w.playback->ForceState(Play);
        w.Post(0x400 + 500);
    }
    w.TakeCalls();
    if (byEscape) {
        // The key goes to the window itself, whichever widget has the focus.
        QTest::keyClick(w.dlg.get(), Qt::Key_Escape);
    } else {
        w.Click(kIdExit);
    }
    QVERIFY(!w.dlg->isVisible());
    QCOMPARE(int(w.playback->State()), int(Stopped));
    // Exactly one Stop is expected in each row, even for an engine that was stopped from the
    // start.
    QCOMPARE(w.TakeCalls(), std::vector<std::string>{"Stop"});
}

TAVI_WIDGET_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
