// Outside control against a fake engine: malformed requests, request ids, every
// transport command answered and carried out exactly as its button, the two outside
// messages, opening stores, the status, the engine's messages as events, what the
// desktop's media controls are shown, and the command line that names the socket.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include "app/engine_message_tap.h"
#include "app/mpris_bridge.h"
#include "app/outside_commands.h"
#include "app/player_options.h"
#include "app/window_command.h"
#include "main_window_fixture.h"
#include "playback/window_messages.h"
#include "tests/recorder_time.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;
using Calls = std::vector<std::string>;
using tavi::test::MainWindow;

namespace {

using test::At;
using test::MakeStoreFolder;

// Brings the window's mirror to a state the way a user would.
void Reach(MainWindow& w, PlaybackState mirror) {
    // The window starts out stopped, so there is nothing to do. The engine's state is not touched
    // either, which matters to tests that opened a store first.
    if (mirror == Stopped) return;
    // The engine and the window keep separate states. ForceState sets the fake engine's, and the
    // started message then brings the window's mirror to Play.
    w.playback->ForceState(Play);
    w.Post(WM_PLAYBACK_STARTED);
    if (mirror == Play) return;
    // The other states are reached by a button from Play, since a stopped window refuses these
    // buttons. A state without an entry makes at() throw, so a test that needs a new one has to
    // add its button here.
    static const std::map<PlaybackState, int> kButtonFor = {
        {ReversePlay, kIdReversePlay}, {FastForward, kIdFastForward}, {Paused, kIdPause}};
    w.Click(kButtonFor.at(mirror));
}

// The reply is what the callback received. The flag is what Handle returned, true for an accepted
// observe request.
struct Answer {
    QJsonObject reply;
    bool observe = false;
};

// The reply to one line; opening a path answers from the event loop.
Answer Handle(COutsideCommands& commands, const QByteArray& line) {
    Answer answer;
    bool replied = false;
    answer.observe = commands.Handle(line, [&](const QJsonObject& reply) {
        answer.reply = reply;
        replied = true;
    });
    // Returns at once if the reply has already come, and otherwise runs the event loop for up to
    // ten seconds. A missing reply becomes an error text that matches no expectation, so the test
    // fails with a readable reason instead of hanging.
    if (!QTest::qWaitFor([&] { return replied; }, 10000)) answer.reply = {{"error", "(no reply)"}};
    return answer;
}

QJsonObject Ask(COutsideCommands& commands, const QByteArray& line) {
    return Handle(commands, line).reply;
}

// The "error" field is present on good replies too, with the text "success". A reply without it
// gives an empty string, which equals neither success nor a refusal.
QString ErrorOf(const QJsonObject& reply) {
    return reply.value(QStringLiteral("error")).toString();
}

// Builds the request through the JSON classes, so quotes or backslashes in a path are escaped
// properly. The malformed requests are written out by hand instead, because this helper can only
// produce well-formed ones.
QJsonObject Command(COutsideCommands& commands, const QJsonArray& command) {
    return Ask(commands, QJsonDocument(QJsonObject{{QStringLiteral("command"), command}}).toJson());
}

}  // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row. Tests that need a window build their own, so no engine calls, boxes or open store carry
// over from one to the next.
class OutsideCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void malformedRequests_data();
    void malformedRequests();
    void requestIdIsEchoed();
    void transportAnswersAsItsButton();
    void layoutCaptureAndQuit();
    void selectChannel();
    void seekRecordedMinute_data();
    void seekRecordedMinute();
    void open();
    void refusedOpensAnswerAtOnceWithoutABox_data();
    void refusedOpensAnswerAtOnceWithoutABox();
    void quitClosesEveryBox();
    void statusShowsTheWindow();
    void engineMessagesBecomeEvents();
    void mediaControlsFollowTheMirror();
    void mediaNextAndPreviousSeekRecordedMinutes();
    void seek_data();
    void seek();
    void seekNeedsAStoreFolder();
    void programsReachOnlyTheirCommands();
    void commandsPostNoMessages();
    void commandLine_data();
    void commandLine();
};

// The error column holds only the beginning of the expected reason, as malformedRequests compares
// with startsWith. That lets the seek rows share one stem.
void OutsideCommandsTest::malformedRequests_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error");
    const QString notArray = QStringLiteral("\"command\" must be an array");
    const QString channel = QStringLiteral("select-channel takes a channel number from 1 to 6");
    const QString seek = QStringLiteral("seek-recorded-minute takes a time");
    QTest::newRow("not JSON") << QByteArray("pause") << QStringLiteral("invalid JSON");
    QTest::newRow("truncated") << QByteArray("{\"command\": [\"pau")
                               << QStringLiteral("invalid JSON");
    // The length is given because the third byte is zero, where a QByteArray made from a plain
    // character pointer would end.
    QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01", 4) << QStringLiteral("invalid JSON");
    QTest::newRow("array") << QByteArray("[\"pause\"]")
                           << QStringLiteral("a request is a JSON object");
    // The key is misspelt in this row, so the object has no "command" at all. That gets the same
    // answer as a command of the wrong type.
    QTest::newRow("no command") << QByteArray("{\"comand\": [\"pause\"]}") << notArray;
    QTest::newRow("command as text") << QByteArray("{\"command\": \"pause\"}") << notArray;
    QTest::newRow("empty command") << QByteArray("{\"command\": []}") << notArray;
    QTest::newRow("name not text") << QByteArray("{\"command\": [5]}") << notArray;
    QTest::newRow("unknown") << QByteArray("{\"command\": [\"dance\"]}")
                             << QStringLiteral("unknown command \"dance\"");
    QTest::newRow("extra argument") << QByteArray("{\"command\": [\"pause\", 1]}")
                                    << QStringLiteral("pause takes no arguments");
    QTest::newRow("observe with argument") << QByteArray("{\"command\": [\"observe\", true]}")
                                           << QStringLiteral("observe takes no arguments");
    // A number written as text is not converted, even though 3 would be a valid channel.
    QTest::newRow("channel as text")
        << QByteArray("{\"command\": [\"select-channel\", \"3\"]}") << channel;
    // 0 and 7 are the first values outside the range of 1 to 6 on either side. The 2.5 below lies
    // within it but is not a whole number.
    QTest::newRow("channel 0") << QByteArray("{\"command\": [\"select-channel\", 0]}") << channel;
    QTest::newRow("channel 7") << QByteArray("{\"command\": [\"select-channel\", 7]}") << channel;
    QTest::newRow("channel 2.5") << QByteArray("{\"command\": [\"select-channel\", 2.5]}")
                                 << channel;
    QTest::newRow("channel missing")
        << QByteArray("{\"command\": [\"select-channel\"]}") << channel;
    QTest::newRow("time not a time")
        << QByteArray("{\"command\": [\"seek-recorded-minute\", \"yesterday\", \"forward\"]}")
        << seek;
    // The one seek row that spells out the whole reason: what the command takes, and then the text
    // that could not be read as a time.
    QTest::newRow("time cut short")
        << QByteArray("{\"command\": [\"seek-recorded-minute\", \"2026-03-14 09:2\", \"forward\"]}")
        << seek + QStringLiteral(
                      " (\"YYYY-MM-DD HH:MM:SS\" or a display time) and \"forward\" or "
                      "\"backward\": \"2026-03-14 09:2\" is not a time");
    QTest::newRow("date alone")
        << QByteArray("{\"command\": [\"seek-recorded-minute\", \"2026-03-14\", \"backward\"]}")
        << seek;
    // A display time may be given as a number, but only a whole one that is not negative.
    QTest::newRow("negative time")
        << QByteArray("{\"command\": [\"seek-recorded-minute\", -5, \"forward\"]}") << seek;
    QTest::newRow("fractional time")
        << QByteArray("{\"command\": [\"seek-recorded-minute\", 1500000000.5, \"forward\"]}")
        << seek;
    // The time is valid here and in the next row, so only the direction can be the cause of the
    // refusal.
    QTest::newRow("no direction")
        << QByteArray("{\"command\": [\"seek-recorded-minute\", \"2026-03-14 09:27:00\"]}") << seek;
    QTest::newRow("sideways")
        << QByteArray(
               "{\"command\": [\"seek-recorded-minute\", \"2026-03-14 09:27:00\", \"sideways\"]}")
        << seek;
    QTest::newRow("open without path")
        << QByteArray("{\"command\": [\"open\"]}") << QStringLiteral("open takes the path");
    QTest::newRow("open a number")
        << QByteArray("{\"command\": [\"open\", 3]}") << QStringLiteral("open takes the path");
    // The path is well formed but does not exist, and the reason repeats it so that the program
    // sees which path was meant.
    QTest::newRow("open nothing there")
        << QByteArray("{\"command\": [\"open\", \"/no/such/store\"]}")
        << QStringLiteral("no such file or folder: /no/such/store");
}

void OutsideCommandsTest::malformedRequests() {
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    MainWindow w;
    // The window plays before the request is sent. A pause or stop carried out by mistake would
    // then show up in the mirror or in the calls.
    Reach(w, Play);
    // TakeCalls hands over the recorded calls and empties the record, so what Reach caused is not
    // counted against the request.
    w.TakeCalls();
    COutsideCommands commands(*w.dlg);
    const Answer answer = Handle(commands, line);
    // On failure the message shows the reason that was actually given, which the bare condition
    // would not.
    QVERIFY2(ErrorOf(answer.reply).startsWith(error), qPrintable(ErrorOf(answer.reply)));
    QVERIFY(!answer.observe);
    // None of the rows carries an id, and the reply must not make one up.
    QVERIFY(!answer.reply.contains(QStringLiteral("request_id")));
    QCOMPARE(w.TakeCalls(), Calls{});
    QCOMPARE(w.dlg->Mirror(), int(Play));
}

// The id comes back with the type it was sent with, here a number, a text and an array, so a
// program may use whatever JSON value suits it.
void OutsideCommandsTest::requestIdIsEchoed() {
    MainWindow w;
    COutsideCommands commands(*w.dlg);
    QJsonObject reply = Ask(commands, R"({"command": ["get-status"], "request_id": 7})");
    QCOMPARE(reply.value(QStringLiteral("request_id")).toInt(), 7);
    QCOMPARE(ErrorOf(reply), QStringLiteral("success"));
    // A refused request echoes its id too, or a program could not tell which of its requests
    // failed.
    reply = Ask(commands, R"({"command": ["dance"], "request_id": "abc"})");
    QCOMPARE(reply.value(QStringLiteral("request_id")).toString(), QStringLiteral("abc"));
    QVERIFY(ErrorOf(reply).startsWith(QLatin1String("unknown command")));
    // Observe gets an ordinary reply as well, and is the request for which Handle returns true.
    const Answer observe = Handle(commands, R"({"command": ["observe"], "request_id": [1]})");
    QVERIFY(observe.observe);
    QCOMPARE(observe.reply.value(QStringLiteral("request_id")).toArray(), QJsonArray{1});
}

// Every transport command from several states: the engine calls, mirror and marked
// buttons are those of a click on the button, and the reply is a refusal exactly when
// the button would do nothing.
void OutsideCommandsTest::transportAnswersAsItsButton() {
    // Pairs each command name with the button it must match. A new transport command belongs here,
    // and the count of refusals at the end may change with it.
    const std::map<QString, int> kCommands = {{"reverse", kIdReversePlay},
                                              {"play", kIdForwardPlay},
                                              {"step-backward", kIdStepBackward},
                                              {"step-forward", kIdStepForward},
                                              {"pause", kIdPause},
                                              {"stop", kIdStop},
                                              {"fast-backward", kIdFastBackward},
                                              {"slow-backward", kIdSlowBackward},
                                              {"slow-forward", kIdSlowForward},
                                              {"fast-forward", kIdFastForward}};
    int refusals = 0;
    // Four starting states and ten commands make forty rounds. Each uses two fresh windows, one
    // clicked and one sent the command, so no round depends on the one before.
    for (PlaybackState from : {Stopped, Play, Paused, FastForward}) {
        for (const auto& [name, button] : kCommands) {
            // Names the round in a failure message, since the condition alone would not tell which
            // of the forty it was.
            const QByteArray label = name.toLatin1() + " from " + PlaybackStateName(from);
            MainWindow clicked;
            Reach(clicked, from);
            // Drops the calls made on the way to the starting state, leaving only those of the
            // click to compare.
            clicked.TakeCalls();
            clicked.Click(button);

            MainWindow sent;
            // Reached in the same way as the clicked window, so any later difference comes from
            // how the command was given.
            Reach(sent, from);
            sent.TakeCalls();
            COutsideCommands commands(*sent.dlg);
            const QJsonObject reply = Command(commands, {name});

            QVERIFY2(sent.TakeCalls() == clicked.TakeCalls(), label.constData());
            QVERIFY2(sent.dlg->Mirror() == clicked.dlg->Mirror(), label.constData());
            QVERIFY2(sent.MarkedTransport() == clicked.MarkedTransport(), label.constData());
            const bool refused = ErrorOf(reply).startsWith(QLatin1String("refused: "));
            const bool unchanged =
                clicked.dlg->Mirror() == int(from) && clicked.playback->calls.empty();
            if (refused) {
                ++refusals;
                QVERIFY2(unchanged, label.constData());
            } else {
                QVERIFY2(ErrorOf(reply) == QLatin1String("success"), label.constData());
                // A successful reply carries the state after the command, which must be the mirror
                // the window now has.
                QCOMPARE(reply[QStringLiteral("data")][QStringLiteral("state")].toInt(),
                         sent.dlg->Mirror());
            }
        }
    }
    // Stopped refuses everything but stop, Play refuses play: the table above.
    QCOMPARE(refusals, 10);
}

void OutsideCommandsTest::layoutCaptureAndQuit() {
    MainWindow w;
    COutsideCommands commands(*w.dlg);
    QJsonObject reply = Command(commands, {QStringLiteral("layout")});
    QCOMPARE(reply[QStringLiteral("data")][QStringLiteral("layout")].toInt(), 1);
    // Marks the layout button and the first channel's button, unlike select-channel, which leaves
    // the channel buttons unmarked.
    QCOMPARE(w.MarkedLayout(), (std::vector<int>{kIdChangeLayout, kIdChannel1}));
    QCOMPARE(w.TakeCalls(), Calls{"Relayout 1"});

    // Image capture while stopped does nothing.
    reply = Command(commands, {QStringLiteral("capture")});
    QVERIFY(ErrorOf(reply).startsWith(QLatin1String("refused: ")));
    Reach(w, Play);
    // The reply only says that the capture was accepted. RequestCapture is called later, from the
    // event loop, and is checked at the end of this test.
    QCOMPARE(ErrorOf(Command(commands, {QStringLiteral("capture")})), QStringLiteral("success"));

    // Quit closes a box the window has open, which would keep its Exit button out of reach.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tavi Player"),
                    QStringLiteral("a refusal"), QMessageBox::Ok, w.dlg.get());
    // Shown with show() and not exec(), which would hold the test in the box's own event loop
    // until somebody closed it.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    // Makes sure the box really blocks the window, or the quit below would prove nothing.
    QCOMPARE(QApplication::activeModalWidget(), &box);
    // Clears the earlier calls but not the capture, which has not reached the engine yet. Running
    // the event loop before this line would lose RequestCapture from the final comparison.
    w.TakeCalls();
    QCOMPARE(ErrorOf(Command(commands, {QStringLiteral("quit")})), QStringLiteral("success"));
    // The window closes after the reply has gone out, so its closing has to be waited for.
    QTRY_VERIFY(!w.dlg->isVisible());
    QVERIFY(!box.isVisible());
    // The capture is pressed once its reply is out: the engine is asked for stills.
    QCOMPARE(w.TakeCalls(), (Calls{"RequestCapture", "Stop"}));
}

void OutsideCommandsTest::selectChannel() {
    MainWindow w;
    COutsideCommands commands(*w.dlg);
    // Requests count channels from 1 and the engine counts from 0. Channel 4 therefore arrives as
    // "SelectChannel 3", while the reply repeats the 4.
    const QJsonObject reply = Command(commands, {QStringLiteral("select-channel"), 4});
    QCOMPARE(ErrorOf(reply), QStringLiteral("success"));
    QCOMPARE(reply[QStringLiteral("data")][QStringLiteral("channel")].toInt(), 4);
    QCOMPARE(w.TakeCalls(), (Calls{"SelectChannel 3", "Relayout 1"}));
    QCOMPARE(w.dlg->LayoutCode(), 1);
    // As the outside message does: the layout button, but no channel button, marked.
    QCOMPARE(w.MarkedLayout(), std::vector<int>{kIdChangeLayout});
}

void OutsideCommandsTest::seekRecordedMinute_data() {
    QTest::addColumn<QJsonValue>("time");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QString>("error");
    // The two targets are minutes that seekRecordedMinute marks as recorded: 09:40 on the 14th,
    // and 23:00 on the 2nd of the same month.
    const std::string next = std::to_string(At(2026, 3, 14, 9, 40));
    const std::string earlier = std::to_string(At(2026, 3, 2, 23, 0));
    const QString success = QStringLiteral("success");
    // From 09:27 the recorded minute 09:26 already lies behind, so the next one forward is 09:40.
    QTest::newRow("forwards from a text time")
        << QJsonValue(QStringLiteral("2026-03-14 09:27:00")) << QStringLiteral("forward")
        << Calls{"Pause", "SeekTo " + next + " 37"} << success;
    QTest::newRow("forwards from a time written with a T")
        << QJsonValue(QStringLiteral("2026-03-14T09:27:00")) << QStringLiteral("forward")
        << Calls{"Pause", "SeekTo " + next + " 37"} << success;
    // Given as a number. Nothing on the 14th lies before 09:00, so the search goes back through
    // the month to 23:00 on the 2nd.
    QTest::newRow("backwards from a display time")
        << QJsonValue(qint64(At(2026, 3, 14, 9, 0))) << QStringLiteral("backward")
        << Calls{"Pause", "SeekTo " + earlier + " 37"} << success;
    // The search looks strictly after the given time, so 09:40 does not find itself. Nothing later
    // is recorded in March, and by then playback has been paused, so it ends in a stop and the
    // reply says so.
    QTest::newRow("nothing later stops")
        << QJsonValue(QStringLiteral("2026-03-14 09:40:00")) << QStringLiteral("forward")
        << Calls{"Pause", "Stop"}
        << QStringLiteral(
               "no recorded minute after 2026-03-14 09:40:00 in its month: playback is stopped");
}

void OutsideCommandsTest::seekRecordedMinute() {
    QFETCH(QJsonValue, time);
    QFETCH(QString, direction);
    QFETCH(Calls, calls);
    QFETCH(QString, error);
    QTemporaryDir dir;
    MainWindow w;
    // The catalogue is filled before the store is opened. Three minutes are recorded in all: 09:26
    // and 09:40 on the 14th, and 23:00 on the 2nd.
    auto& fourteenth = w.store->days[test::FakeStoreCatalogue::Key(2026, 3, 14)];
    fourteenth.Mark(0, 9, 26, 0x01);
    fourteenth.Mark(2, 9, 40, 0x20);
    w.store->days[test::FakeStoreCatalogue::Key(2026, 3, 2)].Mark(1, 23, 0, 0x04);
    w.store->latest = At(2026, 3, 14, 9, 26);
    // With true, MakeStoreFolder makes a folder that opens as a store. With false, as in open(),
    // the folder is refused.
    w.dlg->OpenPath(MakeStoreFolder(dir, QStringLiteral("store"), true));
    w.Post(WM_PLAYBACK_STARTED);  // a running playback is moved, a stopped one started
    // Opening the store made calls of its own, which are dropped here so that only the seek is
    // compared.
    w.TakeCalls();
    COutsideCommands commands(*w.dlg);
    const QJsonObject reply =
        Command(commands, {QStringLiteral("seek-recorded-minute"), time, direction});
    QCOMPARE(w.TakeCalls(), calls);
    QCOMPARE(ErrorOf(reply), error);
}

// Runs several opens through one window, so the order counts: each step relies on the engine
// results and the latest time set before it, and on the calls having been taken.
void OutsideCommandsTest::open() {
    QTemporaryDir dir;
    MainWindow w;
    COutsideCommands commands(*w.dlg);
    const auto open = [&](const QString& path) {
        return Command(commands, {QStringLiteral("open"), path});
    };

    // Refused as the folder button refuses it, but with no box: the reason is the reply.
    QCOMPARE(ErrorOf(open(dir.filePath(QStringLiteral("gone")))),
             QStringLiteral("no such file or folder: ") + dir.filePath(QStringLiteral("gone")));
    const QString empty = MakeStoreFolder(dir, QStringLiteral("empty"), false);
    QCOMPARE(ErrorOf(open(empty)), QStringLiteral("There is no valid recorded files."));
    // Both paths were turned down before the engine was asked: no box, no calls, and nothing
    // counted as open.
    QCOMPARE(w.boxes.texts, QStringList{});
    QCOMPARE(w.TakeCalls(), Calls{});
    QCOMPARE(w.dlg->OpenedPath(), QString());

    const QString store = MakeStoreFolder(dir, QStringLiteral("store"), true);
    // The folder passes as a store this time, but the engine cannot start it. The catalogue has no
    // latest time yet, which is why the call below reads "PlayFrom 0".
    w.playback->playFromResult = false;  // as the engine finds nothing to open at time 0
    QCOMPARE(ErrorOf(open(store)), store + QStringLiteral(" cannot be opened: There is no valid "
                                                          "recorded files.\nThe folder holds no "
                                                          "data files (.bkt)."));
    // Put back for the opens that follow, which have to succeed.
    w.playback->playFromResult = true;
    // Playback is stopped before the new start is tried, so even this failed open ended whatever
    // was playing.
    QCOMPARE(w.TakeCalls(), (Calls{"Stop", "PlayFrom 0 37"}));

    // With a latest time in the catalogue the same store now opens there, and the reply gives that
    // time as text.
    w.store->latest = At(2026, 3, 14, 9, 26);
    const QJsonObject opened = open(store);
    QCOMPARE(ErrorOf(opened), QStringLiteral("success"));
    QCOMPARE(opened[QStringLiteral("data")][QStringLiteral("time_text")].toString(),
             QStringLiteral("2026-03-14 09:26:00"));
    QCOMPARE(w.TakeCalls(),
             (Calls{"Stop", "PlayFrom " + std::to_string(At(2026, 3, 14, 9, 26)) + " 37"}));

    // The file exists, so the refusal is about its kind and not about a missing path.
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    QVERIFY(ErrorOf(open(text.fileName())).startsWith(QLatin1String("only data files")));
    // An empty file is enough, since the fake engine decides by its playFileResult whether it
    // plays.
    QFile data(dir.filePath(QStringLiteral("000001.bkt")));
    QVERIFY(data.open(QIODevice::WriteOnly));
    w.TakeCalls();
    QCOMPARE(ErrorOf(open(data.fileName())), QStringLiteral("success"));
    // A single data file goes to PlayFile without a Stop before it, unlike a store.
    QCOMPARE(w.TakeCalls(), Calls{"PlayFile " + data.fileName().toStdString()});
}

// A "%1" in the error column stands for the full path, which is known only once the temporary
// folder exists.
void OutsideCommandsTest::refusedOpensAnswerAtOnceWithoutABox_data() {
    QTest::addColumn<QString>("name");      // in a temporary folder
    QTest::addColumn<QString>("kind");      // "store", "folder", "file"
    QTest::addColumn<bool>("engineTakes");  // whether the engine opens it
    QTest::addColumn<QString>("error");     // the start of the reply's reason
    // The engine would accept everything in this row and the two after it, bar the data file and
    // the last store, so these refusals come from the window's own checks.
    QTest::newRow("nothing there") << "gone"
                                   << "" << true << "no such file or folder";
    QTest::newRow("folder without a store")
        << "empty"
        << "folder" << true << "There is no valid recorded files.";
    QTest::newRow("not a data file") << "notes.txt"
                                     << "file" << true << "only data files";
    // Here and in the last row the path is acceptable and the engine is the one that refuses. The
    // reason then begins with the path.
    QTest::newRow("data file the engine refuses")
        << "000001.bkt"
        << "file" << false << "%1 cannot be opened: The data file cannot be played";
    QTest::newRow("store with no recorded day")
        << "store"
        << "store" << false << "%1 cannot be opened: There is no valid recorded files.";
}

// A program waits for its answer, so a refusal is answered before the request returns
// and shows no box; a box for each would stack up in nested event loops, holding every
// reply behind the first until a person closes them.
void OutsideCommandsTest::refusedOpensAnswerAtOnceWithoutABox() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, engineTakes);
    QFETCH(QString, error);
    QTemporaryDir dir;
    MainWindow w;
    COutsideCommands commands(*w.dlg);
    QString path = dir.filePath(name);
    // The remaining kind, the empty one, creates nothing, and the path stays a name that does not
    // exist.
    if (kind == QLatin1String("store") || kind == QLatin1String("folder")) {
        path = MakeStoreFolder(dir, name, kind == QLatin1String("store"));
    } else if (kind == QLatin1String("file")) {
        // The file object ends with this block, which closes the file and leaves it empty on disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Both results are set, so one flag serves the rows with a data file as well as those with a
    // store.
    w.playback->playFileResult = engineTakes;
    w.playback->playFromResult = engineTakes;
    const QByteArray line = QJsonDocument(QJsonObject{{QStringLiteral("command"),
                                                       QJsonArray{QStringLiteral("open"), path}},
                                                      {QStringLiteral("request_id"), 9}})
                                .toJson(QJsonDocument::Compact);
    // Repeated because a box held open by the first request would only show its effect on the
    // requests after it. Each of the fifty has to be answered by itself.
    for (int request = 0; request < 50; ++request) {
        std::optional<QJsonObject> reply;
        // Calls Handle directly, as the Ask helper would run the event loop while waiting and so
        // hide a reply that came late.
        commands.Handle(line, [&](const QJsonObject& r) { reply = r; });
        // Answered before the event loop has run once.
        QVERIFY2(reply.has_value(), "no answer before the event loop ran");
        // For a reason without "%1", arg() leaves the text as it is, so the same line serves all
        // the rows.
        QVERIFY2(ErrorOf(*reply).startsWith(error.arg(path)), qPrintable(ErrorOf(*reply)));
        QCOMPARE((*reply)[QStringLiteral("request_id")].toInt(), 9);
    }
    // The desktop's media controls get the same answer, as their reply.
    CMprisBridge media(*w.dlg);
    // OpenUri takes a URL and not a plain path, and returns the reason as its result.
    const QString refusal = media.OpenUri(QUrl::fromLocalFile(path).toString());
    QVERIFY2(refusal.startsWith(error.arg(path)), qPrintable(refusal));
    // Gives a box that was only queued the chance to appear before the list is checked.
    QCoreApplication::processEvents();
    QCOMPARE(w.boxes.texts, QStringList{});
    // A store with nothing to play is open all the same; a refused path is not.
    QCOMPARE(w.dlg->OpenedPath(), kind == QLatin1String("store") ? path : QString());

    // A person who asks for the same path still gets one box.
    w.dlg->OpenPath(path);
    // One box after fifty-one silent refusals shows that the silence belongs to the outside
    // callers and not to the path.
    QCOMPARE(w.boxes.texts.size(), 1);
}

// Boxes and dialogs stacked over the window, more than any fixed number, are all closed
// and the window with them.
void OutsideCommandsTest::quitClosesEveryBox() {
    MainWindow w;
    COutsideCommands commands(*w.dlg);
    // The boxes are children of the window but belong to this vector. It is declared after the
    // window and so destroyed first, and each box leaves its parent as it goes, so none is deleted
    // twice.
    std::vector<std::unique_ptr<QMessageBox>> boxes;
    for (int i = 0; i < 12; ++i) {
        boxes.push_back(std::make_unique<QMessageBox>(
            QMessageBox::Warning, QStringLiteral("Tavi Player"),
            QStringLiteral("refusal %1").arg(i), QMessageBox::Ok, w.dlg.get()));
        boxes.back()->setWindowModality(Qt::ApplicationModal);
        boxes.back()->show();
    }
    // The box shown last is on top, with the other eleven blocked beneath it.
    QCOMPARE(QApplication::activeModalWidget(), boxes.back().get());
    QCOMPARE(ErrorOf(Command(commands, {QStringLiteral("quit")})), QStringLiteral("success"));
    QTRY_VERIFY(!w.dlg->isVisible());
    // Closing only hides a box and the vector still owns it, so its visibility and text can be
    // read here.
    for (const auto& box : boxes) QVERIFY2(!box->isVisible(), qPrintable(box->text()));
}

void OutsideCommandsTest::statusShowsTheWindow() {
    QTemporaryDir dir;
    MainWindow w;
    COutsideCommands commands(*w.dlg);
    // Before anything is opened, time and side data are null and not zero, so a program can tell
    // "none yet" from a real value. The store is an empty text.
    QJsonObject status =
        Command(commands, {QStringLiteral("get-status")})[QStringLiteral("data")].toObject();
    QCOMPARE(status[QStringLiteral("state")].toInt(), int(Stopped));
    QCOMPARE(status[QStringLiteral("state_name")].toString(), QStringLiteral("Stopped"));
    QVERIFY(status[QStringLiteral("time")].isNull());
    QVERIFY(status[QStringLiteral("side_data")].isNull());
    QCOMPARE(status[QStringLiteral("store")].toString(), QString());

    const QString store = MakeStoreFolder(dir, QStringLiteral("store"), true);
    w.store->latest = At(2026, 3, 14, 9, 26);
    w.dlg->OpenPath(store);
    w.Post(WM_PLAYBACK_STARTED);
    // Comes back below as event_word, the same number unchanged.
    w.Post(WM_EVENT_FLAGS, 0x21);
    SideData block;
    block.gpsValid = 1;
    block.speed = 87;
    // Nine characters and the end mark make the ten bytes copied.
    std::memcpy(block.latitude, "3723.4567", 10);
    // All twelve bytes are characters here. The status must not read past the field, so it keeps
    // the first eleven, and "-12158.12345" is expected as "-12158.1234".
    std::memcpy(block.longitude, "-12158.12345", 12);  // fills the field: no end mark
    std::memcpy(block.heading, "271", 4);
    block.accelX = -12;
    block.accelY = 3;
    block.accelZ = 1002;
    // Qt takes over a posted event and deletes it after delivery, so the message must be made with
    // new. The next line delivers it.
    QCoreApplication::postEvent(w.dlg.get(), new CPostedMessage(WM_SIDE_DATA, block));
    QCoreApplication::processEvents();
    Command(commands, {QStringLiteral("select-channel"), 2});
    w.Click(kIdFullWindow);
    // Pausing last gives the status a state other than the Play reached above, in the mirror and
    // in the engine's own state name.
    w.Click(kIdPause);

    status = Command(commands, {QStringLiteral("get-status")})[QStringLiteral("data")].toObject();
    QCOMPARE(status[QStringLiteral("state")].toInt(), int(Paused));
    QCOMPARE(status[QStringLiteral("engine_state_name")].toString(), QStringLiteral("Paused"));
    QCOMPARE(status[QStringLiteral("store")].toString(), store);
    QCOMPARE(status[QStringLiteral("layout")].toInt(), 1);
    // Counted from 1, as in the request, although the window and the engine count from 0.
    QCOMPARE(status[QStringLiteral("channel")].toInt(), 2);
    QCOMPARE(status[QStringLiteral("event_word")].toInt(), 0x21);
    QCOMPARE(status[QStringLiteral("full_window")].toBool(), true);
    // Compared as a whole object, so an extra or missing field fails as well as a wrong value.
    const QJsonObject expected{{"fix", true},
                               {"latitude", "3723.4567"},
                               {"longitude", "-12158.1234"},
                               {"heading", "271"},
                               {"speed", 87},
                               {"accel_x", -12},
                               {"accel_y", 3},
                               {"accel_z", 1002}};
    QCOMPARE(status[QStringLiteral("side_data")].toObject(), expected);

    // The time is the read-out's, which follows the picture on screen.
    w.playback->shownTime = At(2026, 3, 14, 9, 27) + 5;
    // The read-out takes up the new picture time only when the event loop runs, so the status is
    // asked for again until it matches. Five seconds past 09:27 must read 09:27:05.
    QTRY_COMPARE(
        Command(commands,
                {QStringLiteral("get-status")})[QStringLiteral("data")][QStringLiteral("time_text")]
            .toString(),
        QStringLiteral("2026-03-14 09:27:05"));
    status = Command(commands, {QStringLiteral("get-status")})[QStringLiteral("data")].toObject();
    QCOMPARE(status[QStringLiteral("time")].toInteger(), At(2026, 3, 14, 9, 27) + 5);
    QCOMPARE(status[QStringLiteral("mode_text")].toString(),
             QString::fromStdString(w.dlg->Readout().ModeText()));

    // The picture counts of each channel, in channel order, with what draws them.
    w.playback->videoOutput = {"none", {40, 41, 0, 43, 44, 45}, {}};
    status = Command(commands, {QStringLiteral("get-status")})[QStringLiteral("data")].toObject();
    QCOMPARE(status[QStringLiteral("renderer")].toString(), QStringLiteral("none"));
    QCOMPARE(status[QStringLiteral("pictures")].toArray(), (QJsonArray{40, 41, 0, 43, 44, 45}));
    QCOMPARE(status[QStringLiteral("pictures_drawn")].toArray(), (QJsonArray{0, 0, 0, 0, 0, 0}));
}

void OutsideCommandsTest::engineMessagesBecomeEvents() {
    MainWindow w;
    auto* tap = new CEngineMessageTap(*w.dlg);
    // Records each event the tap emits, with its JSON object as the first argument, and e.at(0)
    // below reads it from there.
    QSignalSpy events(tap, &CEngineMessageTap::messagePosted);
    SideData block;
    block.speed = 12;
    w.Post(WM_PLAYBACK_STARTED);
    w.Post(WM_EVENT_FLAGS, 0x04);
    // Qt delivers events posted to one receiver in order, so the side data keeps its place between
    // the flags and the end of playback.
    QCoreApplication::postEvent(w.dlg.get(), new CPostedMessage(WM_SIDE_DATA, block));
    w.Post(WM_SELECT_CHANNEL, 2);  // an outside request, not the engine's
    w.Post(WM_PLAYBACK_ENDED);
    QStringList names;
    for (const QList<QVariant>& e : events)
        names << e.at(0).toJsonObject()[QStringLiteral("event")].toString();
    // Five messages were posted and four events are expected, in the same order. The missing one
    // is the channel request.
    QCOMPARE(names,
             (QStringList{"playback-started", "event-flags", "side-data", "playback-ended"}));
    QCOMPARE(events.at(1).at(0).toJsonObject()[QStringLiteral("event_word")].toInt(), 4);
    QCOMPARE(
        events.at(2).at(0).toJsonObject()[QStringLiteral("data")][QStringLiteral("speed")].toInt(),
        12);
    // The window still handled every one of them.
    QCOMPARE(w.dlg->Mirror(), int(Stopped));
    QCOMPARE(w.dlg->EventWord(), 4u);
    // The channel message counts from 0, so its 2 is the window's 2. The select-channel command
    // would need a 3 for the same channel.
    QCOMPARE(w.dlg->SelectedChannel(), 2);
}

void OutsideCommandsTest::mediaControlsFollowTheMirror() {
    QTemporaryDir dir;
    MainWindow w;
    COutsideCommands commands(*w.dlg);
    CMprisBridge media(*w.dlg);
    MediaPlayerStatus status = media.Status();
    QCOMPARE(status.playbackStatus, QStringLiteral("Stopped"));
    // With nothing open the desktop is told that its buttons do nothing, and there is no track to
    // name.
    QVERIFY(!status.canPlay && !status.canPause && !status.canGoNext);
    QVERIFY(status.trackId.isEmpty());
    media.PlayPause();  // nothing to play: refused as the button is
    QCOMPARE(w.TakeCalls(), Calls{});

    w.store->latest = At(2026, 3, 14, 9, 26);
    w.dlg->OpenPath(MakeStoreFolder(dir, QStringLiteral("store"), true));
    w.Post(WM_PLAYBACK_STARTED);
    w.TakeCalls();
    status = media.Status();
    QCOMPARE(status.playbackStatus, QStringLiteral("Playing"));
    QVERIFY(status.canPlay && status.canPause);
    // The desktop's media interface names a track by a D-Bus object path, so the id is such a
    // path, and the folder itself appears in the URL.
    QVERIFY(status.trackId.startsWith(QLatin1String("/org/taviplayer/Store/")));
    QVERIFY(status.url.endsWith(QLatin1String("/store")));
    // The same call pauses a playing window and resumes a paused one. Resuming sets the engine's
    // state and does not open the store again, which the two calls below show.
    media.PlayPause();
    QCOMPARE(w.dlg->Mirror(), int(Paused));
    QCOMPARE(media.Status().playbackStatus, QStringLiteral("Paused"));
    media.PlayPause();
    QCOMPARE(w.dlg->Mirror(), int(Play));
    QCOMPARE(w.TakeCalls(), (Calls{"Pause", "SetState 1"}));
    media.Stop();
    QCOMPARE(w.TakeCalls(), Calls{"Stop"});
    // A URL that is no local file is refused with a reason, and the engine hears nothing of it.
    QVERIFY(!media.OpenUri(QStringLiteral("http://example.invalid/store")).isEmpty());
    QCOMPARE(w.TakeCalls(), Calls{});
}

// Next and Previous go from the picture on screen to the recorded minute after or before
// it, as seek-recorded-minute does.
void OutsideCommandsTest::mediaNextAndPreviousSeekRecordedMinutes() {
    QTemporaryDir dir;
    MainWindow w;
    auto& fourteenth = w.store->days[test::FakeStoreCatalogue::Key(2026, 3, 14)];
    fourteenth.Mark(0, 9, 26, 0x01);
    fourteenth.Mark(2, 9, 40, 0x20);
    w.store->latest = At(2026, 3, 14, 9, 26);
    w.dlg->OpenPath(MakeStoreFolder(dir, QStringLiteral("store"), true));
    w.Post(WM_PLAYBACK_STARTED);
    CMprisBridge media(*w.dlg);
    w.playback->shownTime = At(2026, 3, 14, 9, 27) + 5;
    // Next and Previous start from the read-out's picture time, so the test waits until the
    // read-out has taken over 09:27:05.
    QTRY_VERIFY(w.dlg->Readout().PictureTime() == w.playback->shownTime);
    w.TakeCalls();
    media.Next();
    // The first recorded minute after 09:27:05 is 09:40, since 09:26 already lies behind it.
    QCOMPARE(w.TakeCalls(),
             (Calls{"Pause", "SeekTo " + std::to_string(At(2026, 3, 14, 9, 40)) + " 37"}));
    // The fake picture time was left at 09:27:05, so the minute before it is 09:26.
    media.Previous();
    QCOMPARE(w.TakeCalls(),
             (Calls{"Pause", "SeekTo " + std::to_string(At(2026, 3, 14, 9, 26)) + " 37"}));
}

void OutsideCommandsTest::seek_data() {
    QTest::addColumn<int>("mirror");  // the state reached before the request
    QTest::addColumn<bool>("atEnd");  // the engine ran out of pictures meanwhile
    QTest::addColumn<QJsonValue>("time");
    QTest::addColumn<Calls>("calls");  // what the engine is asked
    QTest::addColumn<QString>("error");
    // Twenty-five seconds into the recorded minute 09:40. The expected calls carry this exact
    // second, where seek-recorded-minute goes to the start of a minute.
    const std::string at = std::to_string(At(2026, 3, 14, 9, 40) + 25);
    const QString success = QStringLiteral("success");
    const QString usage =
        QStringLiteral("seek takes a time \"YYYY-MM-DD HH:MM:SS\" (or \"YYYY-MM-DDTHH:MM:SS\")");
    const QJsonValue text(QStringLiteral("2026-03-14 09:40:25"));
    QTest::newRow("stopped: playback starts there")
        << int(Stopped) << false << text << Calls{"PlayFromSecond " + at + " 37"} << success;
    QTest::newRow("playing: playback moves there")
        << int(Play) << false << text << Calls{"SeekToSecond " + at + " 37"} << success;
    QTest::newRow("paused: playback moves there")
        << int(Paused) << false << text << Calls{"SeekToSecond " + at + " 37"} << success;
    QTest::newRow("written with a T")
        << int(Play) << false << QJsonValue(QStringLiteral("2026-03-14T09:40:25"))
        << Calls{"SeekToSecond " + at + " 37"} << success;
    // The window still shows FastForward, but the engine has reached the end and there is no
    // running playback to move. It has to be started, as from Stopped.
    QTest::newRow("run out at the end: playback starts again")
        << int(FastForward) << true << text << Calls{"PlayFromSecond " + at + " 37"} << success;
    // Only 09:40 is marked in the catalogue. The time is looked up there first, so a refused seek
    // leaves the playback untouched.
    QTest::newRow("a minute with nothing recorded")
        << int(Play) << false << QJsonValue(QStringLiteral("2026-03-14 09:30:00")) << Calls{}
        << QStringLiteral("nothing is recorded at 2026-03-14 09:30:00");
    QTest::newRow("a day with nothing recorded")
        << int(Stopped) << false << QJsonValue(QStringLiteral("2026-03-15 09:40:25")) << Calls{}
        << QStringLiteral("nothing is recorded at 2026-03-15 09:40:25");
    // The detail after the colon comes from DisplayTimeError itself, so these rows follow its
    // wording if that changes.
    QTest::newRow("no second") << int(Play) << false
                               << QJsonValue(QStringLiteral("2026-03-14 09:40")) << Calls{}
                               << usage + QStringLiteral(": ") +
                                      QString::fromStdString(DisplayTimeError("2026-03-14 09:40"));
    QTest::newRow("no such hour") << int(Play) << false
                                  << QJsonValue(QStringLiteral("2026-03-14 25:40:00")) << Calls{}
                                  << usage + QStringLiteral(": ") +
                                         QString::fromStdString(
                                             DisplayTimeError("2026-03-14 25:40:00"));
    // Numbers are accepted by seek-recorded-minute but not here. The reply is the usage alone, as
    // there is no text to find fault with.
    QTest::newRow("a display time is not taken")
        << int(Play) << false << QJsonValue(qint64(At(2026, 3, 14, 9, 40))) << Calls{} << usage;
}

// A time to the second, in a store that is open: a stopped playback starts there, as
// from the calendar's chosen minute, a running one moves there.
void OutsideCommandsTest::seek() {
    QFETCH(int, mirror);
    QFETCH(bool, atEnd);
    QFETCH(QJsonValue, time);
    QFETCH(Calls, calls);
    QFETCH(QString, error);
    QTemporaryDir dir;
    MainWindow w;
    w.store->days[test::FakeStoreCatalogue::Key(2026, 3, 14)].Mark(2, 9, 40, 0x20);
    w.store->latest = At(2026, 3, 14, 9, 40);
    w.dlg->OpenPath(MakeStoreFolder(dir, QStringLiteral("store"), true));
    Reach(w, PlaybackState(mirror));
    // Reach returns at once for Stopped, so after the store was opened the engine's own state is
    // set here.
    if (mirror == int(Stopped)) w.playback->ForceState(Stopped);
    // Changes only the engine's state. The window's mirror stays as Reach left it.
    if (atEnd) w.playback->ForceState(AtEnd);
    w.TakeCalls();
    COutsideCommands commands(*w.dlg);
    const QJsonObject reply = Command(commands, {QStringLiteral("seek"), time});
    QCOMPARE(ErrorOf(reply), error);
    QCOMPARE(w.TakeCalls(), calls);
    if (error == QLatin1String("success")) {
        // The reply always writes the time with a space, also for the row that sent it with a T.
        QCOMPARE(reply[QStringLiteral("data")][QStringLiteral("time_text")].toString(),
                 QStringLiteral("2026-03-14 09:40:25"));
    }
}

void OutsideCommandsTest::seekNeedsAStoreFolder() {
    QTemporaryDir dir;
    MainWindow w;
    // The minute is recorded in the catalogue from the start, so the refusals below come from the
    // lack of an open folder and not from a missing recording.
    w.store->days[test::FakeStoreCatalogue::Key(2026, 3, 14)].Mark(0, 9, 40, 0x01);
    COutsideCommands commands(*w.dlg);
    const QJsonArray seek{QStringLiteral("seek"), QStringLiteral("2026-03-14 09:40:25")};
    const QString refusal = QStringLiteral("refused: seek needs an open store folder");
    QCOMPARE(ErrorOf(Command(commands, seek)), refusal);
    // A played data file has no store around it.
    QFile data(dir.filePath(QStringLiteral("000001.bkt")));
    QVERIFY(data.open(QIODevice::WriteOnly));
    QCOMPARE(ErrorOf(Command(commands, {QStringLiteral("open"), data.fileName()})),
             QStringLiteral("success"));
    w.TakeCalls();
    QCOMPARE(ErrorOf(Command(commands, seek)), refusal);
    QCOMPARE(w.TakeCalls(), Calls{});
    // A store the engine cannot play from there says so.
    w.dlg->OpenPath(MakeStoreFolder(dir, QStringLiteral("store"), true));
    w.TakeCalls();
    w.playback->ForceState(Stopped);
    // Set after the store was opened, or the open itself would fail. The engine is stopped, so the
    // seek has to start playback, and it is this start that is refused.
    w.playback->playFromResult = false;
    QCOMPARE(ErrorOf(Command(commands, seek)),
             QStringLiteral("2026-03-14 09:40:25 cannot be played from"));
}

// The commands of the window's own buttons and keys that open a dialog, change the
// window or close it are not a program's: the socket does not know them, and nothing
// happens.
void OutsideCommandsTest::programsReachOnlyTheirCommands() {
    MainWindow w;
    Reach(w, Play);
    w.TakeCalls();
    COutsideCommands commands(*w.dlg);
    QStringList windowOnly;
    // Walks the window's own command table, so a command added there without forPrograms is
    // covered without a change here.
    for (const WindowCommand& command : CTaviPlayDlg::Commands()) {
        if (command.forPrograms) continue;
        windowOnly << QString::fromLatin1(command.name);
        const QJsonObject reply = Command(commands, {QString::fromLatin1(command.name)});
        // The answer is the same as for a name that does not exist, so it does not reveal that the
        // window has such a command.
        QCOMPARE(ErrorOf(reply),
                 QStringLiteral("unknown command \"%1\"").arg(QLatin1String(command.name)));
    }
    QCoreApplication::processEvents();
    // Two names that must be among those tried. Without this check the test would pass even if the
    // loop had skipped every command.
    QVERIFY(windowOnly.contains(QStringLiteral("open-folder")));
    QVERIFY(windowOnly.contains(QStringLiteral("close")));
    QCOMPARE(w.TakeCalls(), Calls{});
    // No folder dialog was opened. Together with the checks below this covers the three effects
    // such commands could have: a dialog, a changed window, a closed one.
    QCOMPARE(w.browser.titles, QStringList{});
    QVERIFY(w.dlg->isVisible());
    QVERIFY(!w.dlg->IsFullWindow());
    QCOMPARE(w.dlg->Mirror(), int(Play));
}

namespace {

// Counts the posted messages the window is given.
class PostedMessageCounter : public QObject {
public:
    int count = 0;

protected:
    // Returning false lets each event go on to the window, so counting does not alter what the
    // window does.
    bool eventFilter(QObject*, QEvent* event) override {
        if (CPostedMessage::From(event)) ++count;
        return false;
    }
};

}  // namespace

// A program's command is a call, not a message dressed as the engine's: the window gets
// none, so nothing that watches its messages has to tell them apart.
void OutsideCommandsTest::commandsPostNoMessages() {
    QTemporaryDir dir;
    MainWindow w;
    w.store->days[test::FakeStoreCatalogue::Key(2026, 3, 14)].Mark(0, 9, 26, 0x01);
    w.store->latest = At(2026, 3, 14, 9, 26);
    w.dlg->OpenPath(MakeStoreFolder(dir, QStringLiteral("store"), true));
    w.Post(WM_PLAYBACK_STARTED);
    PostedMessageCounter counter;
    // Installed only after the store is open and the started message was posted, so neither is
    // counted.
    w.dlg->installEventFilter(&counter);
    COutsideCommands commands(*w.dlg);
    QCOMPARE(ErrorOf(Command(commands, {QStringLiteral("select-channel"), 3})),
             QStringLiteral("success"));
    QCOMPARE(ErrorOf(Command(commands,
                             {QStringLiteral("seek-recorded-minute"),
                              QStringLiteral("2026-03-14 09:00:00"), QStringLiteral("forward")})),
             QStringLiteral("success"));
    // Delivers anything the commands had queued while the filter is still in place, so a late
    // message would be counted too.
    QCoreApplication::processEvents();
    w.dlg->removeEventFilter(&counter);
    QCOMPARE(counter.count, 0);
    // Channel 3 of the request is 2 in the window's own count. This shows that the command took
    // effect although no message was seen.
    QCOMPARE(w.dlg->SelectedChannel(), 2);
}

void OutsideCommandsTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("socket");
    QTest::addColumn<QString>("error");
    // In the rows that expect an error, path and socket stay empty and are not compared, since
    // there are no options to read them from.
    QTest::newRow("nothing") << QStringList{} << QString() << QString() << QString();
    QTest::newRow("store") << QStringList{"/s"} << "/s" << QString() << QString();
    QTest::newRow("socket after") << QStringList{"/s", "--ipc-server", "/run/c.sock"} << "/s"
                                  << "/run/c.sock" << QString();
    QTest::newRow("socket with =")
        << QStringList{"--ipc-server=/run/c.sock"} << QString() << "/run/c.sock" << QString();
    // The option comes last with nothing after it. An empty value after the equals sign, in the
    // next row, gets the same reason.
    QTest::newRow("socket without path")
        << QStringList{"/s", "--ipc-server"} << QString() << QString()
        << "--ipc-server needs the path of the socket to create";
    QTest::newRow("empty socket path") << QStringList{"--ipc-server="} << QString() << QString()
                                       << "--ipc-server needs the path of the socket to create";
    QTest::newRow("two paths") << QStringList{"/a", "/b"} << QString() << QString()
                               << "only one store folder or data file can be opened";
    // A shortened option name is not completed to --ipc-server but refused as unknown.
    QTest::newRow("unknown option")
        << QStringList{"--ipc"} << QString() << QString() << "unknown option --ipc";
}

void OutsideCommandsTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(QString, socket);
    QFETCH(QString, error);
    QString reason;
    // Parse either returns options and leaves the reason empty, or returns nothing and fills the
    // reason. The two comparisons below hold it to exactly that.
    const std::optional<PlayerOptions> options = PlayerOptions::Parse(arguments, reason);
    QCOMPARE(reason, error);
    QCOMPARE(options.has_value(), error.isEmpty());
    if (options) {
        QCOMPARE(options->path, path);
        QCOMPARE(options->ipcServer, socket);
    }
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// .moc has to be included below it for the slots to be found.
TAVI_WIDGET_TEST_MAIN(OutsideCommandsTest)
#include "outside_commands_test.moc"
