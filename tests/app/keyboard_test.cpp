// Keyboard control of the main window: every shortcut reaches its command through the
// same checks as a click, no skin button takes the keyboard (so Space never presses the
// button clicked last), the tooltips name the keys, and the read-out follows the engine.

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

#include "app/keyboard_shortcuts.h"
#include "app/shortcut_list_dlg.h"
#include "app/status_readout_wnd.h"
#include "main_window_fixture.h"
#include "playback/window_messages.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;
using Calls = std::vector<std::string>;
using tavi::test::MainWindow;

// Registers the log type with Qt's meta-type system, which lets a data column carry it from
// shortcuts_data to shortcuts. It stands outside the namespaces because the macro specialises a
// template in the global one.
Q_DECLARE_METATYPE(Calls)

namespace {

// A window that plays (mirror and engine), shown and active so that its shortcuts work.
struct PlayingWindow : MainWindow {
    PlayingWindow() {
        dlg->activateWindow();
        (void)QTest::qWaitForWindowActive(dlg.get());
        // The engine must already be playing when the message arrives, because Post has it handled
        // before it returns.
        playback->ForceState(Play);
        Post(WM_PLAYBACK_STARTED);
        // Drops whatever showing the window and starting play have logged, so a test compares only
        // the calls it causes itself.
        TakeCalls();
    }
};

// Counts the clicks of every skin button.
struct ClickCounter {
    // Runs parallel to ids: entry i of both belongs to the same button. The spies are held by
    // pointer because a QSignalSpy cannot be copied into a growing vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    std::vector<int> ids;
    explicit ClickCounter(const MainWindow& w) {
        for (const SkinButtonPlace& place : SkinButtonPlaces()) {
            spies.push_back(
                std::make_unique<QSignalSpy>(w.Button(place.id), &QAbstractButton::clicked));
            ids.push_back(place.id);
        }
    }
    // Gives each clicked button once, in the order of SkinButtonPlaces, however often it was
    // clicked.
    std::vector<int> Clicked() const {
        std::vector<int> clicked;
        for (std::size_t i = 0; i < spies.size(); ++i)
            if (!spies[i]->isEmpty()) clicked.push_back(ids[i]);
        return clicked;
    }
};

// A key press as the keyboard delivers it: to the widget with the focus, else the window.
void Press(const MainWindow& w, int key, int modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : w.dlg.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Runs what the key press has queued, so a caller can compare the log and the commands
    // straight away.
    QCoreApplication::processEvents();
}

// Takes the first argument of each recorded signal, the command id, in the order issued. A command
// issued twice appears twice.
std::vector<int> Commands(const QSignalSpy& spy) {
    std::vector<int> ids;
    for (const QList<QVariant>& args : spy) ids.push_back(args.at(0).toInt());
    return ids;
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void shortcuts_data();
    void shortcuts();
    void spaceAfterMinimiseClickPauses();
    void spaceResumesAfterAStep();
    void spaceWhileStoppedIsRefused();
    void fullWindowAndShortcutList();
    void escapeStillCloses();
    void keysReachThePlayerFromAChildThatKeepsKeys();
    void textFieldsKeepTheirKeys();
    void everyKeyIsListed();
    void buttonsTakeNoFocusAndTipsNameKeys();
    void readoutFollowsTheEngine();
};

// Each row names a key and the two traces it must leave, the button command and the engine log.
// They are separate columns because one can come without the other: the zoom keys reach the engine
// with no command, and Ctrl+O issues a command with no engine call.
void KeyboardTest::shortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("singleView");  // one channel shown before the key
    QTest::addColumn<int>("command");      // the button command reached; 0: none
    QTest::addColumn<Calls>("calls");      // what the engine was asked to do
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("space pauses") << int(Qt::Key_Space) << none << false << int(kIdPause)
                                  << Calls{"Pause"};
    // The digit after the call name is the number of the PlaybackState passed, as the fake logs
    // it.
    QTest::newRow("right steps forward")
        << int(Qt::Key_Right) << none << false << int(kIdStepForward) << Calls{"Step 3"};
    QTest::newRow("left steps backward")
        << int(Qt::Key_Left) << none << false << int(kIdStepBackward) << Calls{"Step 4"};
    QTest::newRow("shift+right fast forward")
        << int(Qt::Key_Right) << shift << false << int(kIdFastForward) << Calls{"SetTrickState 5"};
    QTest::newRow("shift+left fast backward")
        << int(Qt::Key_Left) << shift << false << int(kIdFastBackward) << Calls{"SetTrickState 6"};
    QTest::newRow("ctrl+right slow forward")
        << int(Qt::Key_Right) << ctrl << false << int(kIdSlowForward) << Calls{"SetTrickState 7"};
    QTest::newRow("ctrl+left slow backward")
        << int(Qt::Key_Left) << ctrl << false << int(kIdSlowBackward) << Calls{"SetTrickState 8"};
    QTest::newRow("r reverse") << int(Qt::Key_R) << none << false << int(kIdReversePlay)
                               << Calls{"SetState 2"};
    QTest::newRow("s stop") << int(Qt::Key_S) << none << false << int(kIdStop) << Calls{"Stop"};
    // The key is counted from 1 but the engine's channel from 0. For channel 4 the key is 4, the
    // command is kIdChannel1 + 3 and the log is "SelectChannel 3" and then "Relayout 1": the
    // channel is chosen before the layout changes.
    for (int channel = 1; channel <= kPlayerChannels; ++channel) {
        QTest::newRow(qPrintable(QStringLiteral("%1 channel").arg(channel)))
            << int(Qt::Key_0) + channel << none << false << kIdChannel1 + channel - 1
            << Calls{"SelectChannel " + std::to_string(channel - 1), "Relayout 1"};
    }
    QTest::newRow("0 back to six tiles")
        << int(Qt::Key_0) << none << true << int(kIdChangeLayout) << Calls{"Relayout 6"};
    QTest::newRow("tab back to six tiles")
        << int(Qt::Key_Tab) << none << true << int(kIdChangeLayout) << Calls{"Relayout 6"};
    // With nothing to go back to, the key must issue no command at all, not merely one that the
    // engine ignores.
    QTest::newRow("0 with six tiles shown does nothing")
        << int(Qt::Key_0) << none << false << 0 << Calls{};
    // The scripted browser has no answer set, so no folder is opened and the engine log stays
    // empty.
    QTest::newRow("ctrl+o open folder")
        << int(Qt::Key_O) << ctrl << false << int(kIdOpenFolder) << Calls{};
    // The calendar pauses, and resumes play when its dialog closes without a choice.
    QTest::newRow("c calendar") << int(Qt::Key_C) << none << false << int(kIdCalendarSearch)
                                << Calls{"Pause", "SetState 1"};
    QTest::newRow("p image capture")
        << int(Qt::Key_P) << none << false << int(kIdImageCapture) << Calls{"RequestCapture"};
    QTest::newRow("+ zooms in") << int(Qt::Key_Plus) << none << false << 0 << Calls{"ZoomIn 0"};
    QTest::newRow("= zooms in") << int(Qt::Key_Equal) << none << false << 0 << Calls{"ZoomIn 0"};
    QTest::newRow("- zooms out") << int(Qt::Key_Minus) << none << false << 0 << Calls{"ZoomOut 0"};
    // The preceding click has selected channel index 3, so the zoom goes there; with six tiles
    // shown the fake's selected channel is 0, as in the rows above.
    QTest::newRow("+ zooms the channel shown alone")
        << int(Qt::Key_Plus) << none << true << 0 << Calls{"ZoomIn 3"};
}

void KeyboardTest::shortcuts() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, singleView);
    QFETCH(int, command);
    QFETCH(Calls, calls);
    PlayingWindow w;
    if (singleView) {
        // Shows channel 4, index 3, alone. The calls this causes are thrown away, and the spies
        // are made only afterwards, so the click counts neither as a command nor as a button press
        // of the key under test.
        w.Click(kIdChannel1 + 3);
        w.TakeCalls();
    }
    QSignalSpy commands(w.dlg.get(), &CTaviPlayDlg::commandIssued);
    ClickCounter clicks(w);
    // A command that opens a modal dialog (calendar search) gets it closed at once.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // The timer fires inside the dialog's own event loop while Press is still waiting for it to
    // close. It repeats every 10 ms, so it does not matter how long the dialog takes to appear.
    closer.start(10);
    Press(w, key, modifiers);
    closer.stop();
    // A command of 0 in the row stands for an empty list, so an unexpected command fails the test
    // as well as a wrong or repeated one.
    QCOMPARE(Commands(commands), command ? std::vector<int>{command} : std::vector<int>{});
    QCOMPARE(w.TakeCalls(), calls);
    // The command must arrive without a clicked signal from a button; otherwise the key would have
    // gone through a button that holds the focus.
    QCOMPARE(clicks.Clicked(), std::vector<int>{});
    if (command == kIdOpenFolder)
        QCOMPARE(w.browser.titles, QStringList{QStringLiteral("Select playback directory ...")});
}

void KeyboardTest::spaceAfterMinimiseClickPauses() {
    PlayingWindow w;
    // Makes the minimise button the one clicked last. Had it taken the focus, the Space below
    // would press it and minimise the window again instead of pausing.
    w.Click(kIdMinimise);
    QTRY_VERIFY(w.dlg->isMinimized());
    // The window has to be restored and active again before the key is sent, because shortcuts
    // work only in an active window.
    w.dlg->showNormal();
    w.dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    QSignalSpy commands(w.dlg.get(), &CTaviPlayDlg::commandIssued);
    ClickCounter clicks(w);
    Press(w, Qt::Key_Space);
    QCOMPARE(Commands(commands), std::vector<int>{kIdPause});
    QCOMPARE(clicks.Clicked(), std::vector<int>{});
    QVERIFY(!w.dlg->isMinimized());
    QCOMPARE(w.TakeCalls(), Calls{"Pause"});
    QCOMPARE(w.dlg->Mirror(), int(Paused));
    QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdPause});
    // Once more: play on.
    Press(w, Qt::Key_Space);
    // The same key now resumes: the first press left the engine paused, so the window asks for
    // Play, which is logged as 1.
    QCOMPARE(w.TakeCalls(), Calls{"SetState 1"});
    QCOMPARE(w.dlg->Mirror(), int(Play));
}

// A step leaves the engine paused while the buttons still show the step: Space plays on.
void KeyboardTest::spaceResumesAfterAStep() {
    PlayingWindow w;
    Press(w, Qt::Key_Right);
    // The fake stays in the step state after Step, so the test moves it to Paused by hand. No
    // message tells the window, whose buttons go on showing the step. TakeCalls then drops the
    // "Step 3" entry.
    w.playback->ForceState(Paused);
    w.TakeCalls();
    Press(w, Qt::Key_Space);
    QCOMPARE(w.TakeCalls(), Calls{"SetState 1"});
    QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdForwardPlay});
}

// Play is refused while stopped; so is pause. Space goes through the same checks.
void KeyboardTest::spaceWhileStoppedIsRefused() {
    // The plain fixture is used instead of PlayingWindow, so both engine and window start out
    // stopped.
    MainWindow w;
    w.dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
    QSignalSpy commands(w.dlg.get(), &CTaviPlayDlg::commandIssued);
    Press(w, Qt::Key_Space);
    Press(w, Qt::Key_Space);
    // Both presses are read as pause, since the refused first one changed nothing. The commands
    // are issued, but the check behind them keeps them from the engine, whose log stays empty.
    QCOMPARE(Commands(commands), (std::vector<int>{kIdPause, kIdPause}));
    QCOMPARE(w.TakeCalls(), Calls{});
    QCOMPARE(w.dlg->Mirror(), int(Stopped));
    QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdStop});
}

void KeyboardTest::fullWindowAndShortcutList() {
    PlayingWindow w;
    Press(w, Qt::Key_F);
    QVERIFY(w.dlg->IsFullWindow());
    Press(w, Qt::Key_F);
    QVERIFY(!w.dlg->IsFullWindow());

    // The list does not exist until F1 is first pressed, so the pointer is null here.
    QVERIFY(!w.dlg->ShortcutList());
    Press(w, Qt::Key_F1);
    QVERIFY(w.dlg->ShortcutList());
    QTRY_VERIFY(w.dlg->ShortcutList()->isVisible());
    const QStringList rows = w.dlg->ShortcutList()->Rows();
    // A row is the keys, a colon and the command's text; keys that share a command are joined in
    // one row, as in "0, Tab: Six tiles". On failure the message shows all the rows.
    QVERIFY2(rows.contains(QStringLiteral("Shift+Right: Fast forward")),
             qPrintable(rows.join('|')));
    QVERIFY(rows.contains(QStringLiteral("0, Tab: Six tiles")));
    QVERIFY(rows.contains(QStringLiteral("Esc: Close the player")));
    w.dlg->ShortcutList()->close();
}

// Closing by Esc must also stop the engine, and only once.
void KeyboardTest::escapeStillCloses() {
    PlayingWindow w;
    Press(w, Qt::Key_Escape);
    QTRY_VERIFY(!w.dlg->isVisible());
    QCOMPARE(w.TakeCalls(), Calls{"Stop"});
}

namespace {

// Stands in for the map's web view: it takes the focus and claims every key for its
// page, shortcut keys included.
class KeyKeeper : public QWidget {
public:
    explicit KeyKeeper(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    // Counts the presses that reached this widget, modifier keys left out.
    int keys = 0;

protected:
    bool event(QEvent* e) override {
        // Accepting this event tells Qt that the widget wants the key as an ordinary press, which
        // normally keeps a shortcut of the window from firing. The test needs this claim, since
        // without it the shortcuts would work anyway.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // The modifier keys themselves are no shortcut and stay the child's.
        const int k = e->key();
        if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta)
            ++keys;
        // An accepted press is not passed on to the parent, so the window cannot pick it up from
        // there.
        e->accept();
    }
};

}  // namespace

void KeyboardTest::keysReachThePlayerFromAChildThatKeepsKeys() {
    PlayingWindow w;
    // The map window is the parent and so owns the keeper, which is deleted with it.
    auto* keeper = new KeyKeeper(w.dlg->Child(ChildWindow::Map));
    keeper->setGeometry(0, 0, 50, 50);
    keeper->show();
    keeper->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), keeper);
    Press(w, Qt::Key_Space);
    QCOMPARE(w.TakeCalls(), Calls{"Pause"});
    Press(w, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(w.TakeCalls(), Calls{"SetTrickState 5"});
    // Shift+Right also delivers a press of Shift itself, but keyPressEvent leaves modifiers out,
    // so the count stays 0.
    QCOMPARE(keeper->keys, 0);
    // A key that is no shortcut stays the child's.
    Press(w, Qt::Key_A);
    QCOMPARE(keeper->keys, 1);
    Press(w, Qt::Key_Escape);
    QTRY_VERIFY(!w.dlg->isVisible());
    QCOMPARE(w.TakeCalls(), Calls{"Stop"});
}

// Here the focused child wins, unlike the one in the previous test. Space and S would pause and
// stop playback as shortcuts; instead the log must stay empty and the field must hold both
// characters in the order typed.
void KeyboardTest::textFieldsKeepTheirKeys() {
    PlayingWindow w;
    auto* field = new QLineEdit(w.dlg.get());
    field->setGeometry(400, 400, 100, 24);
    field->show();
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    Press(w, Qt::Key_Space);
    Press(w, Qt::Key_S);
    QCOMPARE(w.TakeCalls(), Calls{});
    QCOMPARE(field->text(), QStringLiteral(" s"));
    QVERIFY(w.dlg->isVisible());
}

// F1's list names every key of the table, the export's and the pan keys included.
void KeyboardTest::everyKeyIsListed() {
    PlayingWindow w;
    Press(w, Qt::Key_F1);
    // The pointer is tested first because the list may not exist yet; the whole condition is
    // retried until it holds.
    QTRY_VERIFY(w.dlg->ShortcutList() && w.dlg->ShortcutList()->isVisible());
    const QString rows = w.dlg->ShortcutList()->Rows().join('|');
    // Walks the shortcut table itself, so a key added there but absent from the list fails with
    // its own name in the message.
    for (const KeyboardShortcut& s : KeyboardShortcuts())
        QVERIFY2(rows.contains(KeysText(s)), qPrintable(KeysText(s)));
    QVERIFY(rows.contains(QStringLiteral("Ctrl+E: Export clips")));
    QVERIFY(rows.contains(QStringLiteral("Alt+Left: Move the zoomed picture left")));
    w.dlg->ShortcutList()->close();
}

void KeyboardTest::buttonsTakeNoFocusAndTipsNameKeys() {
    PlayingWindow w;
    for (const SkinButtonPlace& place : SkinButtonPlaces())
        QCOMPARE(w.Button(place.id)->focusPolicy(), Qt::NoFocus);
    QVERIFY(w.dlg->testAttribute(Qt::WA_AlwaysShowToolTips));
    // The tip is the button's text followed by its keys in brackets. Pause and forward play both
    // name Space, because that key does one or the other depending on the state. Minimise and file
    // backup have no shortcut and show the plain text.
    const std::pair<int, const char*> tips[] = {
        {kIdPause, "Pause file (Space)"},
        {kIdForwardPlay, "Forward Play file (Space)"},
        {kIdStepForward, "Step forward (Right)"},
        {kIdFastBackward, "Fast backward (Shift+Left)"},
        {kIdSlowForward, "Slow forward (Ctrl+Right)"},
        {kIdChannel1 + 4, "Select channel 5 (5)"},
        {kIdChangeLayout, "Change layout (0, Tab)"},
        {kIdOpenFolder, "Basket file system open (Ctrl+O)"},
        {kIdExit, "Exit (Esc)"},
        {kIdMinimise, "Window minimize"},
        {kIdFileBackup, "File Backup"},
    };
    for (const auto& [id, tip] : tips) QCOMPARE(w.Button(id)->toolTip(), QString::fromLatin1(tip));
}

void KeyboardTest::readoutFollowsTheEngine() {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("CARD"));
    QDir().mkpath(store);
    // Opening for writing creates the marker file, and an empty one is enough. The unnamed QFile
    // closes it at the end of the statement.
    QFile(QDir(store).filePath(QStringLiteral("bktmgr.udf"))).open(QIODevice::WriteOnly);
    PlayingWindow w;
    QCOMPARE(w.dlg->windowTitle(), QStringLiteral("TaviPlayer"));
    QTRY_COMPARE(w.dlg->ReadoutWindow()->DetailLine(),
                 QStringLiteral("Play  \u00b7  No store open"));

    w.store->latest = *ParseDisplayTime("2026-03-02 08:59:00");
    w.dlg->OpenPath(store);
    // Differs from the catalogue's latest start time, 08:59:00, so the title and read-out below
    // can match only if they take the time from the engine's picture.
    w.playback->shownTime = *ParseDisplayTime("2026-03-02 08:59:52");
    // The read-out catches up with the engine a little later, hence the retry. The lines after it
    // can compare at once, because the title has already changed.
    QTRY_COMPARE(w.dlg->windowTitle(), QStringLiteral("TaviPlayer - CARD - 2026-03-02 08:59:52"));
    QCOMPARE(w.dlg->ReadoutWindow()->TimeLine(), QStringLiteral("2026-03-02 08:59:52"));
    QCOMPARE(w.dlg->ReadoutWindow()->DetailLine(), QStringLiteral("Play  \u00b7  CARD"));
    QVERIFY(w.dlg->ReadoutWindow()->isVisible());
    // Holds for the set-up width of 1020: the read-out begins 12 pixels after the slow forward
    // button, which ends at 748, and ends at 1008, 12 short of the right edge.
    QCOMPARE(w.dlg->ReadoutWindow()->geometry(), QRect(760, 33, 248, 34));

    w.playback->ForceState(AtEnd);
    QTRY_COMPARE(w.dlg->ReadoutWindow()->DetailLine(), QStringLiteral("End  \u00b7  CARD"));
    QCOMPARE(QString::fromStdString(w.dlg->Readout().ModeText()), QStringLiteral("End"));
    // With no picture shown the time vanishes from the title and the time line is empty, rather
    // than keeping the last value.
    w.playback->shownTime.reset();
    QTRY_COMPARE(w.dlg->windowTitle(), QStringLiteral("TaviPlayer - CARD"));
    QCOMPARE(w.dlg->ReadoutWindow()->TimeLine(), QString());
}

TAVI_WIDGET_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
