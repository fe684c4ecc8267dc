// The main window's commands and messages against a fake engine: which transport
// commands are taken in which state, the marked buttons, opening stores, dropped
// files, layouts and channels, the pointer's requests, and the messages the engine posts.

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "app/keyboard_shortcuts.h"
#include "app/playback_area.h"
#include "app/window_command.h"
#include "main_window_fixture.h"
#include "playback/window_messages.h"
#include "tests/recorder_time.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;
using Calls = std::vector<std::string>;
using tavi::test::MainWindow;

// Checks what reaches the engine, which state the window mirrors and which buttons it marks after
// a click, a key, a drop or a posted message. The fixture supplies fakes for playback, store,
// folder browser and message boxes. A typical test brings the window to a state, calls TakeCalls
// to empty the list of recorded engine calls, performs one action and compares the list again. The
// engine's own state and the window's mirror are set separately here, so a test can let them
// differ on purpose. Calls is declared a metatype because test data columns carry it.
Q_DECLARE_METATYPE(Calls)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Brings the window's mirror to a state the way a user would.
void Reach(MainWindow& w, PlaybackState mirror) {
    // A new window is already stopped, so there is nothing to send.
    if (mirror == Stopped) return;
    // Clicking play would not work here, because play is refused while stopped. The engine's state
    // is forced instead, and the started message then moves the mirror to Play.
    w.playback->ForceState(Play);
    w.Post(WM_PLAYBACK_STARTED);
    if (mirror == Play) return;
    // Modes that have a button are entered from Play. The map has no entry for AtEnd, so asking
    // for it makes at() throw; the test that needs AtEnd forces the engine's state itself.
    static const std::map<PlaybackState, int> kButtonFor = {
        {ReversePlay, kIdReversePlay},   {StepForward, kIdStepForward},
        {StepBackward, kIdStepBackward}, {FastForward, kIdFastForward},
        {FastBackward, kIdFastBackward}, {SlowForward, kIdSlowForward},
        {SlowBackward, kIdSlowBackward}, {Paused, kIdPause}};
    w.Click(kButtonFor.at(mirror));
    // A failed compare returns from this helper only. The calling test is marked as failed but
    // still runs on.
    QCOMPARE(w.dlg->Mirror(), int(mirror));
}

// Sends a drag and a drop of local paths to the widget. Both events are delivered synchronously,
// so the mime data on the stack outlives them. The paths become file URLs and need not exist on
// disk.
void Drop(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    // A drop goes to the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

using test::At;
using test::MakeStoreFolder;

}  // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row. Tests that need a window build
// their own, so no state passes from one to the next.
class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void transportCommands_data();
    void transportCommands();
    void fastForwardAtTheEndKeepsItsMark();
    void playbackMessagesMoveTheMirror();
    void openFolder_data();
    void openFolder();
    void openStoreWithNothingRecorded();
    void droppedFiles_data();
    void droppedFiles();
    void pathFromTheCommandLine();
    void changeLayoutAndChannels();
    void selectChannelMessage();
    void doubleClickOnThePlaybackArea();
    void wheelZooms_data();
    void wheelZooms();
    void sideDataAndEventFlags();
    void skippedStretchOnTheReadout();
    void seekRecordedMinute_data();
    void seekRecordedMinute();
    void everyButtonAndKeyRunsATableCommand();
};

// A row gives the mirror before the click, the button, then the mirror, the engine calls and the
// one marked button expected after it. In a refused row the call list is empty and mirror and mark
// stay as they were.
void CommandsTest::transportCommands_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("mirror");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<int>("marked");
    QTest::newRow("play refused while stopped")
        << int(Stopped) << int(kIdForwardPlay) << int(Stopped) << Calls{} << int(kIdStop);
    QTest::newRow("play refused while playing")
        << int(Play) << int(kIdForwardPlay) << int(Play) << Calls{} << int(kIdForwardPlay);
    QTest::newRow("pause refused while stopped")
        << int(Stopped) << int(kIdPause) << int(Stopped) << Calls{} << int(kIdStop);
    QTest::newRow("pause") << int(Play) << int(kIdPause) << int(Paused) << Calls{"Pause"}
                           << int(kIdPause);
    // Leaving pause uses SetState, just as play after fast forward does further down. Steps go
    // through Step, and the fast and slow modes through SetTrickState.
    QTest::newRow("play after pause") << int(Paused) << int(kIdForwardPlay) << int(Play)
                                      << Calls{"SetState 1"} << int(kIdForwardPlay);
    QTest::newRow("reverse") << int(Play) << int(kIdReversePlay) << int(ReversePlay)
                             << Calls{"SetState 2"} << int(kIdReversePlay);
    // After Stop nothing would move: the modes are refused, so that play stays refused.
    for (const int button : {kIdReversePlay, kIdStepForward, kIdStepBackward, kIdFastForward,
                             kIdFastBackward, kIdSlowForward, kIdSlowBackward}) {
        // Makes one row for each button in the list; the id in the row's name tells which one
        // failed.
        QTest::addRow("button %d refused while stopped", button)
            << int(Stopped) << button << int(Stopped) << Calls{} << int(kIdStop);
    }
    QTest::newRow("step forward") << int(Play) << int(kIdStepForward) << int(StepForward)
                                  << Calls{"Step 3"} << int(kIdStepForward);
    // Stepping is taken from pause as well as from play, and goes straight to the engine without a
    // call to resume first.
    QTest::newRow("step backward from pause")
        << int(Paused) << int(kIdStepBackward) << int(StepBackward) << Calls{"Step 4"}
        << int(kIdStepBackward);
    QTest::newRow("fast forward") << int(Play) << int(kIdFastForward) << int(FastForward)
                                  << Calls{"SetTrickState 5"} << int(kIdFastForward);
    QTest::newRow("fast backward") << int(Play) << int(kIdFastBackward) << int(FastBackward)
                                   << Calls{"SetTrickState 6"} << int(kIdFastBackward);
    QTest::newRow("slow forward") << int(Play) << int(kIdSlowForward) << int(SlowForward)
                                  << Calls{"SetTrickState 7"} << int(kIdSlowForward);
    QTest::newRow("slow backward") << int(Play) << int(kIdSlowBackward) << int(SlowBackward)
                                   << Calls{"SetTrickState 8"} << int(kIdSlowBackward);
    QTest::newRow("play after fast forward") << int(FastForward) << int(kIdForwardPlay) << int(Play)
                                             << Calls{"SetState 1"} << int(kIdForwardPlay);
    QTest::newRow("stop") << int(Play) << int(kIdStop) << int(Stopped) << Calls{"Stop"}
                          << int(kIdStop);
}

void CommandsTest::transportCommands() {
    QFETCH(int, from);
    QFETCH(int, button);
    QFETCH(int, mirror);
    QFETCH(Calls, calls);
    QFETCH(int, marked);
    MainWindow w;
    Reach(w, PlaybackState(from));
    // Drops the calls made on the way to the starting state. From Paused, for example, the list
    // holds "Pause" from Reach, which would otherwise stand before the expected "SetState 1".
    w.TakeCalls();
    w.Click(button);
    QCOMPARE(w.dlg->Mirror(), mirror);
    QCOMPARE(w.TakeCalls(), calls);
    // The whole list is compared, so a previous button that kept its mark next to the new one
    // fails the row.
    QCOMPARE(w.MarkedTransport(), std::vector<int>{marked});
}

// Here the engine and the mirror disagree: the engine stands at AtEnd while the window still shows
// FastForward. No message tells the window, so its mark must stay until the user presses
// something.
void CommandsTest::fastForwardAtTheEndKeepsItsMark() {
    MainWindow w;
    Reach(w, FastForward);
    w.playback->ForceState(AtEnd);  // the engine ran out of key frames
    w.Click(kIdFastBackward);
    // Another fast mode moves the mirror and the mark but does not bring the engine out of AtEnd.
    QCOMPARE(int(w.playback->State()), int(AtEnd));
    QCOMPARE(w.dlg->Mirror(), int(FastBackward));
    // Play does bring the engine out of AtEnd, and afterwards both sides agree again.
    w.Click(kIdForwardPlay);
    QCOMPARE(int(w.playback->State()), int(Play));
    QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdForwardPlay});
}

// The engine's started and ended messages move the mirror without any click, and the playback area
// leaves and re-enters its idle look along with it.
void CommandsTest::playbackMessagesMoveTheMirror() {
    MainWindow w;
    auto* area = qobject_cast<CPlaybackArea*>(w.dlg->Child(ChildWindow::Playback));
    QVERIFY(area->IsIdle());
    w.Post(WM_PLAYBACK_STARTED);
    QCOMPARE(w.dlg->Mirror(), int(Play));
    QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdForwardPlay});
    QVERIFY(!area->IsIdle());
    // Pausing first makes the end message arrive in a state other than Play, and it must still
    // lead to Stopped.
    w.Click(kIdPause);
    // The end message also runs a layout pass: a displaced button goes back.
    w.Button(kIdOpenFolder)->move(400, 400);
    w.Post(WM_PLAYBACK_ENDED);
    QCOMPARE(w.dlg->Mirror(), int(Stopped));
    QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdStop});
    // This is the place the layout gives the button; the position (400, 400) set above must be
    // gone.
    QCOMPARE(w.Button(kIdOpenFolder)->pos(), QPoint(30, 35));
    QVERIFY(area->IsIdle());
}

// Only a folder made with the marker opens. The box column is the expected message without the
// folder name; when it is empty, no box may appear.
void CommandsTest::openFolder_data() {
    QTest::addColumn<QString>("choice");  // "" cancels; else a folder name under the temp dir
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("box");
    QTest::newRow("cancelled") << QString() << false << false << QString();
    QTest::newRow("folder without marker") << QStringLiteral("empty") << false << false
                                           << QStringLiteral(
                                                  "There is no valid recorded files.\n"
                                                  "The folder holds no bktmgr.udf.");
    QTest::newRow("store folder") << QStringLiteral("store") << true << true << QString();
    // The path must reach the store catalogue in one piece, spaces included.
    QTest::newRow("name with spaces") << QStringLiteral("my store") << true << true << QString();
}

// A first store is opened and set playing before the row's own choice, so that a refused choice
// has something to leave untouched and an accepted one has something to replace.
void CommandsTest::openFolder() {
    QFETCH(QString, choice);
    QFETCH(bool, marker);
    QFETCH(bool, opens);
    QFETCH(QString, box);
    QTemporaryDir dir;
    const QString previous = MakeStoreFolder(dir, QStringLiteral("previous"), true);
    MainWindow w;
    w.store->latest = At(2026, 3, 14, 9, 26);
    w.browser.answer = previous;
    w.Click(kIdOpenFolder);
    w.Post(WM_PLAYBACK_STARTED);
    // The posted word replaces the old one and is not merged into it: 37 is 0x25 and already
    // contains 0x04, so a merge would leave 37 and the 0x04 check below would fail.
    w.Post(WM_EVENT_FLAGS, 0x04);
    w.TakeCalls();
    // Together with TakeCalls this removes the traces of the first opening, so whatever is found
    // later comes from the second click.
    w.store->roots.clear();

    // A browser answer without a value stands for a cancelled dialog. In that row the box column
    // is empty, which keeps the comparison of box texts below from dereferencing the missing
    // answer.
    w.browser.answer.reset();
    if (!choice.isEmpty()) w.browser.answer = MakeStoreFolder(dir, choice, marker);
    w.Click(kIdOpenFolder);
    // The title is recorded in each row, so the folder dialog was shown even where it was then
    // cancelled.
    QCOMPARE(w.browser.titles.last(), QStringLiteral("Select playback directory ..."));
    // The box keeps its text and names the folder on a second line.
    QCOMPARE(w.boxes.texts,
             box.isEmpty() ? QStringList() : QStringList{box + '\n' + *w.browser.answer});
    if (opens) {
        // The old playback is stopped before the new one starts at the latest recorded time, with
        // event word 37.
        QCOMPARE(w.TakeCalls(),
                 (Calls{"Stop", "PlayFrom " + std::to_string(w.store->latest) + " 37"}));
        QCOMPARE(w.store->roots, std::vector<std::string>{w.browser.answer->toStdString()});
        QCOMPARE(w.dlg->OpenedPath(), *w.browser.answer);
        // The 0x04 posted for the previous store does not carry over; opening a store sets the
        // word to 37 again.
        QCOMPARE(w.dlg->EventWord(), 37u);
        QCOMPARE(w.dlg->CurrentTime(), w.store->latest);
    } else {
        // Playback, store and every field stay as they were.
        QCOMPARE(w.TakeCalls(), Calls{});
        QVERIFY(w.store->roots.empty());
        QCOMPARE(w.dlg->OpenedPath(), previous);
        QCOMPARE(w.dlg->EventWord(), 0x04u);
        QCOMPARE(w.dlg->Mirror(), int(Play));
    }
}

// With a latest time of 0 the window still stops and asks the engine to play from 0. It is the
// engine's false result that leads to the box, and as no started message follows, the mirror stays
// at Stopped.
void CommandsTest::openStoreWithNothingRecorded() {
    QTemporaryDir dir;
    MainWindow w;
    w.store->latest = 0;
    w.playback->playFromResult = false;
    w.browser.answer = MakeStoreFolder(dir, QStringLiteral("blank"), true);
    w.Click(kIdOpenFolder);
    QCOMPARE(w.TakeCalls(), (Calls{"Stop", "PlayFrom 0 37"}));
    // Nothing plays, and the box says why: the fixed text, the reason, the folder.
    QCOMPARE(w.boxes.texts, QStringList{QStringLiteral("There is no valid recorded files.\n"
                                                       "The folder holds no data files (.bkt).\n") +
                                        *w.browser.answer});
    QCOMPARE(w.dlg->Mirror(), int(Stopped));
    QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdStop});
}

// A drop that is taken gives one PlayFile call and becomes the opened path. An empty opened column
// means that a refused drop clears the path, unlike a refused folder in openFolder, which keeps
// the previous one.
void CommandsTest::droppedFiles_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QString>("opened");
    QTest::newRow("data file") << QStringList{"/media/card/00000012.bkt"}
                               << Calls{"PlayFile /media/card/00000012.bkt"}
                               << QStringLiteral("/media/card/00000012.bkt");
    QTest::newRow("only the first counts")
        << QStringList{"/a/00000001.bkt", "/a/00000002.bkt"} << Calls{"PlayFile /a/00000001.bkt"}
        << QStringLiteral("/a/00000001.bkt");
    // The extension is matched by case: .bkt is taken, .BKT is not.
    QTest::newRow("upper-case extension") << QStringList{"/a/00000001.BKT"} << Calls{} << QString();
    QTest::newRow("index file") << QStringList{"/a/00000001.idx"} << Calls{} << QString();
    // Only the first path is looked at, so a data file behind another kind of file is not picked
    // up.
    QTest::newRow("first is not a data file")
        << QStringList{"/a/notes.txt", "/a/00000001.bkt"} << Calls{} << QString();
}

void CommandsTest::droppedFiles() {
    QFETCH(QStringList, names);
    QFETCH(Calls, calls);
    QFETCH(QString, opened);
    MainWindow w;
    QVERIFY(w.dlg->acceptDrops());
    // Opens a file first, so that the refused rows show the path being emptied and not merely
    // never set.
    Drop(w.dlg.get(), {QStringLiteral("/a/00000009.bkt")});
    w.TakeCalls();
    Drop(w.dlg.get(), names);
    QCOMPARE(w.TakeCalls(), calls);
    QCOMPARE(w.dlg->OpenedPath(), opened);
}

// OpenPath sorts a path into three cases: a store folder plays from its latest time, a data file
// is played by itself, and a path that does not exist gives a box and no engine call.
void CommandsTest::pathFromTheCommandLine() {
    QTemporaryDir dir;
    const QString store = MakeStoreFolder(dir, QStringLiteral("store"), true);
    MainWindow w;
    w.store->latest = At(2026, 3, 14, 9, 26);
    w.dlg->OpenPath(store);
    QCOMPARE(w.TakeCalls(), (Calls{"Stop", "PlayFrom " + std::to_string(w.store->latest) + " 37"}));
    QVERIFY2(w.browser.titles.isEmpty(), "no folder dialog");
    const QString file = QDir(store).filePath(QStringLiteral("00000001.bkt"));
    // The file stays empty, since it only has to exist: OpenPath reports a missing path before it
    // calls the engine. The temporary QFile closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    w.dlg->OpenPath(file);
    QCOMPARE(w.TakeCalls(), Calls{"PlayFile " + file.toStdString()});
    QVERIFY(w.boxes.texts.isEmpty());
    const QString missing = dir.filePath(QStringLiteral("missing"));
    w.dlg->OpenPath(missing);
    QCOMPARE(w.TakeCalls(), Calls{});
    QCOMPARE(w.boxes.texts, QStringList{"No such file or folder.\n" + missing});
}

// The window starts with six tiles, and the layout button switches between codes 6 and 1. The
// number in a Relayout call is that same code.
void CommandsTest::changeLayoutAndChannels() {
    MainWindow w;
    w.Click(kIdChangeLayout);
    QCOMPARE(w.dlg->LayoutCode(), 1);
    QVERIFY(w.dlg->SingleView());
    // Single view marks two buttons, the layout button and that of the channel shown. With six
    // tiles neither is marked.
    QCOMPARE(w.MarkedLayout(), (std::vector<int>{kIdChangeLayout, kIdChannel1}));
    QCOMPARE(w.TakeCalls(), Calls{"Relayout 1"});

    w.Click(kIdChangeLayout);
    QCOMPARE(w.dlg->LayoutCode(), 6);
    QCOMPARE(w.MarkedLayout(), std::vector<int>{});
    QCOMPARE(w.TakeCalls(), Calls{"Relayout 6"});

    // Channel buttons have consecutive ids and the window counts channels from 0: 1004 is index 1
    // and 1006 is index 3. The channel is selected before the relayout, because the single layout
    // shows whichever channel is selected.
    w.Click(1006);  // channel 4 from six tiles
    QCOMPARE(w.dlg->SelectedChannel(), 3);
    QCOMPARE(w.MarkedLayout(), (std::vector<int>{kIdChangeLayout, 1006}));
    QCOMPARE(w.TakeCalls(), (Calls{"SelectChannel 3", "Relayout 1"}));

    // The relayout is sent again even though the layout code stays 1.
    w.Click(1004);  // channel 2, already in single view
    QCOMPARE(w.MarkedLayout(), (std::vector<int>{kIdChangeLayout, 1004}));
    QCOMPARE(w.TakeCalls(), (Calls{"SelectChannel 1", "Relayout 1"}));

    // Going back to six tiles sets the selection to index 0 in the window and in the engine,
    // whichever channel was shown alone.
    w.Click(kIdChangeLayout);  // back to six tiles, channel 1 selected
    QCOMPARE(w.dlg->SelectedChannel(), 0);
    QCOMPARE(w.MarkedLayout(), std::vector<int>{});
    QCOMPARE(w.playback->SelectedChannel(), 0);
}

// The message carries a channel index counted from 0 and shows that channel alone, with the same
// two calls as a click on a channel button.
void CommandsTest::selectChannelMessage() {
    MainWindow w;
    w.Click(1005);
    // Clicking 1005 went to single view, so this click returns to six tiles and the message has a
    // layout to change.
    w.Click(kIdChangeLayout);
    w.TakeCalls();
    w.Post(WM_SELECT_CHANNEL, 4);
    QCOMPARE(w.dlg->LayoutCode(), 1);
    QCOMPARE(w.dlg->SelectedChannel(), 4);
    // For index 4 only the layout button is marked, whereas index 1 also marks its channel button,
    // 1004.
    QCOMPARE(w.MarkedLayout(), std::vector<int>{kIdChangeLayout});
    QCOMPARE(w.TakeCalls(), (Calls{"SelectChannel 4", "Relayout 1"}));

    // A channel the player does not have is ignored.
    w.Post(WM_SELECT_CHANNEL, 6);
    // 6 and -1 are the nearest values outside the valid range of 0 to 5.
    w.Post(WM_SELECT_CHANNEL, -1);
    QCOMPARE(w.TakeCalls(), Calls{});
    QCOMPARE(w.dlg->SelectedChannel(), 4);
}

// The pictures decide what a double click or the wheel hit (the display's tests pin
// that); the window runs the command they ask for.
void CommandsTest::doubleClickOnThePlaybackArea() {
    MainWindow w;
    auto* area = static_cast<CPlaybackArea*>(w.dlg->Child(ChildWindow::Playback));
    // Emits the area's signal directly, without a real mouse event, and then lets pending events
    // run so that their effects are in place before the compares.
    const auto request = [&](AreaRequest::Kind kind, int channel) {
        emit area->areaRequested(AreaRequest{kind, channel}, area->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::processEvents();
    };
    request(AreaRequest::Kind::kShowChannelAlone, 1);
    QCOMPARE(w.dlg->SelectedChannel(), 1);
    QCOMPARE(w.MarkedLayout(), (std::vector<int>{kIdChangeLayout, 1004}));
    QCOMPARE(w.TakeCalls(), (Calls{"SelectChannel 1", "Relayout 1"}));

    // The request for six tiles names no channel, hence -1. Only the relayout is sent, and the
    // selection falls back to 0 without a SelectChannel call.
    request(AreaRequest::Kind::kShowSixTiles, -1);
    QCOMPARE(w.dlg->LayoutCode(), 6);
    QCOMPARE(w.dlg->SelectedChannel(), 0);
    QCOMPARE(w.MarkedLayout(), std::vector<int>{});
    QCOMPARE(w.TakeCalls(), Calls{"Relayout 6"});

    // Six tiles already: going back to six changes nothing; no channel beyond the six.
    request(AreaRequest::Kind::kShowSixTiles, -1);
    request(AreaRequest::Kind::kShowChannelAlone, 6);
    // The kind decides: with kNothing even the valid channel 2 leads to no call.
    request(AreaRequest::Kind::kNothing, 2);
    QCOMPARE(w.TakeCalls(), Calls{});
    QCOMPARE(w.dlg->LayoutCode(), 6);
}

// The kind is stored as an int and cast back in the test. Channel 6 lies just past the last index,
// 5, so its row expects no call.
void CommandsTest::wheelZooms_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<Calls>("calls");
    QTest::newRow("towards the user zooms in")
        << int(AreaRequest::Kind::kZoomIn) << 0 << Calls{"ZoomIn 0"};
    QTest::newRow("away zooms out") << int(AreaRequest::Kind::kZoomOut) << 0 << Calls{"ZoomOut 0"};
    QTest::newRow("the tile asked for")
        << int(AreaRequest::Kind::kZoomIn) << 2 << Calls{"ZoomIn 2"};
    QTest::newRow("no such channel") << int(AreaRequest::Kind::kZoomIn) << 6 << Calls{};
}

void CommandsTest::wheelZooms() {
    QFETCH(int, kind);
    QFETCH(int, channel);
    QFETCH(Calls, calls);
    MainWindow w;
    auto* area = static_cast<CPlaybackArea*>(w.dlg->Child(ChildWindow::Playback));
    w.TakeCalls();
    // One point serves all rows, so the channel in the expected call comes from the request and is
    // not worked out from the pointer.
    const QPoint pointer = area->mapToGlobal(QPoint(10, 350));
    emit area->areaRequested(AreaRequest{AreaRequest::Kind(kind), channel}, pointer);
    QCOMPARE(w.TakeCalls(), calls);
    // The zoom is aimed at the pointer first.
    if (!calls.empty()) {
        QCOMPARE(w.playback->aimed.first, channel);
        // The engine receives the pointer in screen coordinates, exactly as the request gave it.
        QCOMPARE(w.playback->aimed.second, std::optional<QPoint>(pointer));
    }
}

void CommandsTest::sideDataAndEventFlags() {
    MainWindow w;
    SideData block;
    block.gpsValid = 1;
    block.speed = 88;
    std::strcpy(block.latitude, "3723.2466");
    std::strcpy(block.longitude, "-12158.3891");
    std::strcpy(block.heading, "270");
    block.accelX = -12;
    // postEvent takes ownership of the event, which is why it is allocated with new and not
    // deleted here.
    QCoreApplication::postEvent(w.dlg.get(), new CPostedMessage(WM_SIDE_DATA, block));
    // The message carries its own copy: changing the sender's block now changes nothing.
    std::strcpy(block.latitude, "0000.0000");
    QCoreApplication::processEvents();
    QCOMPARE(QString::fromStdString(w.dlg->GpsText().latitude), QStringLiteral("3723.2466"));
    QCOMPARE(QString::fromStdString(w.dlg->GpsText().longitude), QStringLiteral("-12158.3891"));
    QCOMPARE(QString::fromStdString(w.dlg->GpsText().heading), QStringLiteral("270"));

    // Without a fix the position stays; the acceleration still comes through.
    SideData noFix;
    // gpsValid is left at its default, so the latitude set next must not replace 3723.2466.
    noFix.accelX = 5;
    std::strcpy(noFix.latitude, "9999.9999");
    QCoreApplication::postEvent(w.dlg.get(), new CPostedMessage(WM_SIDE_DATA, noFix));
    QCoreApplication::processEvents();
    QCOMPARE(QString::fromStdString(w.dlg->GpsText().latitude), QStringLiteral("3723.2466"));
    // The last block is kept whole even without a fix; only the position text holds on to older
    // values.
    QCOMPARE(w.dlg->LastSideData()->accelX, 5);

    w.Post(WM_EVENT_FLAGS, 0x41);
    QCOMPARE(w.dlg->EventWord(), 0x41u);
}

// What playback passed over on a damaged card: on the read-out for a few seconds and
// on standard error.
void CommandsTest::skippedStretchOnTheReadout() {
    MainWindow w;
    Reach(w, Play);
    // The end is given as a minute plus 30 seconds, so the notice has to show seconds: 14:30
    // becomes 14:30:30.
    const StoreGap gap{test::At(2026, 3, 1, 14, 29), test::At(2026, 3, 1, 14, 30) + 30, 2,
                       StoreDamage::NoIndex};
    QCoreApplication::postEvent(w.dlg.get(), new CPostedMessage(WM_PLAYBACK_SKIPPED, gap));
    QCoreApplication::processEvents();
    const QString text = QStringLiteral("skipped 14:29:00-14:30:30: file 2 has no index");
    QCOMPARE(QString::fromStdString(w.dlg->Readout().Notice()), text);
    QVERIFY(QString::fromStdString(w.dlg->Readout().ReadoutText()).endsWith(text));
    // A skipped stretch is only reported; playback counts as still running.
    QCOMPARE(w.dlg->Mirror(), int(Play));
    // The notice has to vanish by itself. The wait is its display time plus five seconds of slack
    // for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(w.dlg->Readout().Notice().empty(),
                             int(StatusReadout::kNoticeMs) + 5000);
}

// The expected times follow from the minutes marked in the test. Going forwards from 09:27 passes
// over 09:26 and finds 09:40. Going backwards from 09:00 finds nothing earlier on the 14th and
// reaches 23:00 on the 2nd.
void CommandsTest::seekRecordedMinute_data() {
    QTest::addColumn<DisplayTime>("from");
    QTest::addColumn<int>("direction");  // lParam
    QTest::addColumn<Calls>("calls");
    const DisplayTime next = At(2026, 3, 14, 9, 40);
    const DisplayTime earlier = At(2026, 3, 2, 23, 0);
    QTest::newRow("forwards") << At(2026, 3, 14, 9, 27) << 1
                              << Calls{"Pause", "SeekTo " + std::to_string(next) + " 37"};
    QTest::newRow("backwards to an earlier day")
        << At(2026, 3, 14, 9, 0) << 0
        << Calls{"Pause", "SeekTo " + std::to_string(earlier) + " 37"};
    QTest::newRow("any other lParam searches backwards")
        << At(2026, 3, 14, 9, 0) << 7
        << Calls{"Pause", "SeekTo " + std::to_string(earlier) + " 37"};
    // The search looks strictly after the starting minute, so 09:40 does not find itself, and
    // 09:50 does not count because of its event type.
    QTest::newRow("nothing later stops") << At(2026, 3, 14, 9, 40) << 1 << Calls{"Pause", "Stop"};
    QTest::newRow("a month without recordings stops")
        << At(2026, 4, 1, 0, 0) << 1 << Calls{"Pause", "Stop"};
}

void CommandsTest::seekRecordedMinute() {
    QFETCH(DisplayTime, from);
    QFETCH(int, direction);
    QFETCH(Calls, calls);
    QTemporaryDir dir;
    MainWindow w;
    // The event word 37 is 0x25, that is 0x20 + 0x04 + 0x01. Minutes marked with one of these bits
    // can be found; 0x02 is not among them.
    auto& fourteenth = w.store->days[test::FakeStoreCatalogue::Key(2026, 3, 14)];
    fourteenth.Mark(0, 9, 26, 0x01);
    fourteenth.Mark(2, 9, 40, 0x20);
    fourteenth.Mark(5, 9, 50, 0x02);  // a type the event word does not include
    w.store->days[test::FakeStoreCatalogue::Key(2026, 3, 2)].Mark(1, 23, 0, 0x04);
    w.store->latest = At(2026, 3, 14, 9, 26);
    w.dlg->OpenPath(MakeStoreFolder(dir, QStringLiteral("store"), true));
    w.Post(WM_PLAYBACK_STARTED);  // a running playback is moved, a stopped one started
    w.TakeCalls();
    // The starting time and the direction travel as the message's two parameters. The window
    // pauses before it searches, then either seeks to the minute found or stops.
    w.Post(WM_SEEK_RECORDED_MINUTE, from, direction);
    QCOMPARE(w.TakeCalls(), calls);
}

// Every skin button and every key names a command of the window's table, with the
// arguments it declares, and each button is the one its command stands for: a button
// or key that named no command would do nothing when pressed.
void CommandsTest::everyButtonAndKeyRunsATableCommand() {
    for (const SkinButtonPlace& place : SkinButtonPlaces()) {
        const QByteArray label = QByteArray::number(place.id);
        const ButtonCommand* button = CommandOfButton(place.id);
        QVERIFY2(button, label.constData());
        const WindowCommand* command = CTaviPlayDlg::FindCommand(button->command);
        QVERIFY2(command, button->command);
        QCOMPARE(ArgumentsOf(*button).size(), command->arguments.size());
        // Looking the button up again from its command and arguments must give the same id, so two
        // buttons may not share both.
        QCOMPARE(ButtonOfCommand(button->command, ArgumentsOf(*button)), place.id);
    }
    for (const KeyboardShortcut& key : KeyboardShortcuts()) {
        const WindowCommand* command = CTaviPlayDlg::FindCommand(key.command);
        QVERIFY2(command, key.command);
        // A key's argument counts only when it is above 0. A key with 0 must therefore name a
        // command that declares no arguments.
        QCOMPARE(std::size_t(key.argument > 0 ? 1 : 0), command->arguments.size());
    }
}

TAVI_WIDGET_TEST_MAIN(CommandsTest)
#include "commands_test.moc"
