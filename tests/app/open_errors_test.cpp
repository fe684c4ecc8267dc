// What the window says when a path cannot be opened: from the command line, the folder
// button and drops. Every refusal names the path and the reason in a message box and
// on one line of standard error; playback stays as it was.

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <unistd.h>
#include <cstdio>

#include "main_window_fixture.h"
#include "widget_test_main.h"

using namespace tavi;
using Calls = std::vector<std::string>;
using tavi::test::MainWindow;

Q_DECLARE_METATYPE(Calls)

namespace {

// The temporary QFile closes at the end of the statement and leaves an empty file behind. Opening
// creates the file but not its folder, so callers make the folder first.
void Touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }

// Sends the enter event and then the drop, both synchronously. The events only point at the mime
// data, so it can live on the stack here, but it could not if they were posted.
void Drop(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // A drop goes to the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(500, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Standard error of this process while it lives, read back as text.
class CapturedStderr {
public:
    // Flushing first sends text that is already buffered to the old target. The old descriptor is
    // kept in saved_ before descriptor 2 is turned to the temporary file, which must be open to
    // have a handle.
    CapturedStderr() {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(file_.handle(), 2);
    }
    // Covers a test that returns early from a failed QVERIFY, before Take has run.
    ~CapturedStderr() { Restore(); }
    // Ends the capture before reading: Restore flushes the last text into the file, and the seek
    // goes back to its start.
    QString Take() {
        Restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void Restore() {
        // A negative saved_ means the stream is already back, so the destructor does nothing after
        // Take.
        if (saved_ < 0) return;
        // Has to come before dup2, while descriptor 2 still leads to the file, or buffered text
        // would miss the capture.
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

}  // namespace

class OpenErrorsTest : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void droppedStoreFolderOpens();
};

// Each row names a path below the folder tree that refusals() builds, and the exact reason
// expected both in the box and on standard error.
void OpenErrorsTest::refusals_data() {
    QTest::addColumn<QString>("how");   // "command line" or "drop"
    QTest::addColumn<QString>("name");  // under the temporary folder
    QTest::addColumn<QString>("reason");
    const QString notAStore = QStringLiteral("Not a recording store folder or a .bkt data file.");
    // The fixed text, and the reason on a line of its own.
    const QString noRecordings =
        QStringLiteral("There is no valid recorded files.\nThe folder holds no bktmgr.udf.");
    QTest::newRow("missing path") << "command line"
                                  << "gone"
                                  << "No such file or folder.";
    QTest::newRow("folder without marker") << "command line"
                                           << "plain" << noRecordings;
    QTest::newRow("other file") << "command line"
                                << "notes.txt" << notAStore;
    QTest::newRow("refused data file") << "command line"
                                       << "store/00000002.bkt"
                                       << "The data file cannot be played: it holds no recorded "
                                          "frame the player reads (damaged, or not a data file "
                                          "of this recorder).";
    // This data file is the one refusals() makes without an .idx beside it. 00000002 has one, so
    // its row gets the other reason.
    QTest::newRow("data file without index") << "command line"
                                             << "store/00000003.bkt"
                                             << "The data file cannot be played: its index file "
                                                "00000003.idx is missing.";
    QTest::newRow("dropped folder without marker") << "drop"
                                                   << "plain" << noRecordings;
    QTest::newRow("dropped other file") << "drop"
                                        << "notes.txt" << notAStore;
    QTest::newRow("dropped refused data file") << "drop"
                                               << "store/00000002.bkt"
                                               << "The data file cannot be played: it holds no "
                                                  "recorded frame the player reads (damaged, or "
                                                  "not a data file of this recorder).";
}

void OpenErrorsTest::refusals() {
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("plain"));
    QDir(dir.path()).mkpath(QStringLiteral("store"));
    Touch(dir.filePath(QStringLiteral("notes.txt")));
    Touch(dir.filePath(QStringLiteral("store/bktmgr.udf")));
    Touch(dir.filePath(QStringLiteral("store/00000002.bkt")));
    Touch(dir.filePath(QStringLiteral("store/00000002.idx")));
    Touch(dir.filePath(QStringLiteral("store/00000003.bkt")));
    const QString path = dir.filePath(name);

    MainWindow w;
    w.playback->playFileResult = false;  // the reader takes none of these files
    // Starts after the window is built, so output from its construction is not part of the
    // comparison.
    CapturedStderr err;
    if (how == QLatin1String("drop")) {
        Drop(w.dlg.get(), path);
    } else {
        QVERIFY(!w.dlg->OpenPath(path));
    }
    // Taken before the checks, so standard error is back in place when they report.
    const QString printed = err.Take();
    // Comparing the whole list also proves there was just one box. For "gone" its text is "No such
    // file or folder.", a line break and the full path.
    QCOMPARE(w.boxes.texts, QStringList{reason + '\n' + path});
    QCOMPARE(printed, QStringLiteral("tavi-player: %1: %2\n").arg(path, reason));
    // Nothing but the attempt itself reached the engine.
    const Calls calls = w.TakeCalls();
    // A path may be refused before the engine is asked, which leaves no calls, or after a single
    // PlayFile that returned false.
    QVERIFY(calls.empty() || calls == Calls{"PlayFile " + path.toStdString()});
    QCOMPARE(w.dlg->Mirror(), int(PlaybackState::Stopped));
    QCOMPARE(w.dlg->Readout().StoreName(), std::string());
}

// The counterpart of the refusals: an empty bktmgr.udf is enough for the folder to count as a
// store. Playback is stopped and then started at the catalogue's latest time, and the folder's own
// name, CARD, becomes the store name.
void OpenErrorsTest::droppedStoreFolderOpens() {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("CARD"));
    QDir().mkpath(store);
    Touch(QDir(store).filePath(QStringLiteral("bktmgr.udf")));
    MainWindow w;
    w.store->latest = 1'700'000'000;
    Drop(w.dlg.get(), store);
    QCOMPARE(w.TakeCalls(), (Calls{"Stop", "PlayFrom 1700000000 37"}));
    QVERIFY(w.boxes.texts.isEmpty());
    QCOMPARE(w.dlg->OpenedPath(), store);
    QCOMPARE(w.dlg->Readout().StoreName(), std::string("CARD"));
    QCOMPARE(w.dlg->LastFolder(), store);
}

TAVI_WIDGET_TEST_MAIN(OpenErrorsTest)
#include "open_errors_test.moc"
