// The file-backup command of the main window and the backup dialog it opens.

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>

#include "app/backup_dlg.h"
#include "base/verified_file_writer.h"
#include "export/backup_verifier.h"
#include "main_window_fixture.h"
#include "navigation/fi_calendar.h"
#include "navigation/navigation_look.h"
#include "playback/window_messages.h"
#include "tools/storewriter/store_generator.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;
using Calls = std::vector<std::string>;
using tavi::test::MainWindow;

namespace {

// An empty marker file is enough to make the folder count as a store. Opening it for writing
// creates it, and the QFile closes it on return. The folder lives only as long as the
// QTemporaryDir passed in.
QString MakeMarkedFolder(const QTemporaryDir& dir, const QString& name) {
    QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    QFile marker(QDir(folder).filePath(QStringLiteral("bktmgr.udf")));
    marker.open(QIODevice::WriteOnly);
    return folder;
}

// The state is forced before the message is posted, so that a handler asking for the state already
// finds Play.
void StartPlaying(MainWindow& w) {
    w.playback->ForceState(Play);
    w.Post(WM_PLAYBACK_STARTED);
}

// One small channel recorded for two minutes at each of the given times.
QString MakeStore(const QTemporaryDir& dir, const std::vector<CalendarTime>& starts) {
    StorePlan p;
    p.channels = 1;
    p.width = 16;
    p.height = 16;
    p.framesPerSecond = 2;
    p.audioTracks = 0;
    for (const CalendarTime& start : starts) p.recordings.push_back({start, 120});
    QString folder = dir.filePath(QStringLiteral("card"));
    StoreGenerator(p).Generate(folder.toStdString());
    return folder;
}

// Three recorded days of March 2026.
QString MakeStore(const QTemporaryDir& dir) {
    return MakeStore(dir,
                     {{2026, 3, 1, 10, 0, 0}, {2026, 3, 2, 10, 0, 0}, {2026, 3, 3, 11, 30, 0}});
}

using Days = std::vector<std::string>;

// Gives the first cell showing this day of the month on view, or -1 when there is none, as for day
// 30 in February. The callers pass the result straight on to the grid, so they must ask only for
// days of the month shown.
int CellOfDay(const CFICalendar& calendar, int day) {
    for (int i = 0; i < CMonthGrid::kCells; ++i)
        if (calendar.Grid().Cell(i).day == day) return i;
    return -1;
}

// The grid's rectangles are in its own client coordinates. The middle of the cell is taken there
// and then mapped by FromClient to the widget position that QTest clicks.
QPoint DayPoint(const CFICalendar& calendar, int day) {
    const PixelRect& r = calendar.Grid().Cell(CellOfDay(calendar, day)).rect;
    return CFICalendar::FromClient(QPoint((r.x + r.Right()) / 2, (r.y + r.Bottom()) / 2));
}

void ClickDay(CBackupDlg& dlg, int day) {
    QTest::mouseClick(dlg.Calendar(), Qt::LeftButton, {}, DayPoint(*dlg.Calendar(), day));
}

void ClickMonthButton(CBackupDlg& dlg, const PixelRect& r) {
    QTest::mouseClick(
        dlg.Calendar(), Qt::LeftButton, {},
        CFICalendar::FromClient(QPoint((r.x + r.Right()) / 2, (r.y + r.Bottom()) / 2)));
}

// Counts in subfolders too, since a backup also writes below rdb. The iterator throws when the
// folder does not exist, so call this only once the destination has been created.
int TemporaryFiles(const QString& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.toStdString()))
        if (VerifiedFileWriter::IsTemporaryName(e.path().filename().string())) ++n;
    return n;
}

}  // namespace

// The first four tests press the backup command of the main window, whose fixture notes each
// requested backup in `backups` as a folder and a latest time. The other four build the dialog
// itself, three of them over generated stores, so that real files are read and copied. Each test
// has its own temporary folder and shares nothing with the others.
class BackupDlgTest : public QObject {
    Q_OBJECT
private slots:
    void backupOfTheOpenStoreResumesPlay() {
        QTemporaryDir dir;
        MainWindow w;
        const QString card = MakeMarkedFolder(dir, QStringLiteral("card"));
        w.dlg->OpenPath(card);
        StartPlaying(w);
        w.store->latest = 1234567;
        // Drops the calls made by opening and starting, so that the comparison below sees only
        // what the backup command causes.
        w.TakeCalls();
        w.browser.answer = card;
        w.Click(kIdFileBackup);
        QCOMPARE(w.browser.titles.last(), QStringLiteral("Select file directory ..."));
        // The pause comes before the folder is asked for, and normal play is set again once the
        // backup is over. No "Stop" may appear, because the chosen folder is the one already open.
        QCOMPARE(w.TakeCalls(), (Calls{"Pause", "SetState 1"}));
        QCOMPARE(w.backups.size(), std::size_t(1));
        QCOMPARE(w.backups[0].first, card);
        QCOMPARE(w.backups[0].second, DisplayTime(1234567));
        QCOMPARE(w.dlg->Mirror(), int(Play));
        QCOMPARE(w.MarkedTransport(), std::vector<int>{kIdForwardPlay});
        QCOMPARE(w.dlg->CurrentTime(), DisplayTime(1234567));
    }

    void backupOfAnotherStoreEndsThePlaybackFirst() {
        QTemporaryDir dir;
        MainWindow w;
        w.dlg->OpenPath(MakeMarkedFolder(dir, QStringLiteral("playing")));
        StartPlaying(w);
        w.TakeCalls();
        const QString other = MakeMarkedFolder(dir, QStringLiteral("other"));
        w.browser.answer = other;
        w.Click(kIdFileBackup);
        // Choosing a different store gives up the old playback for good, so "Stop" follows the
        // pause and no "SetState 1" comes after it.
        QCOMPARE(w.TakeCalls(), (Calls{"Pause", "Stop"}));
        // The store receives the path with the platform's separators, while OpenedPath keeps Qt's
        // form with forward slashes, hence the two different comparisons.
        QCOMPARE(QString::fromStdString(w.store->roots.back()), QDir::toNativeSeparators(other));
        QCOMPARE(w.backups.size(), std::size_t(1));
        QCOMPARE(w.dlg->OpenedPath(), other);
    }

    void cancelledOrRefusedFolders() {
        QTemporaryDir dir;
        MainWindow w;
        w.dlg->OpenPath(MakeMarkedFolder(dir, QStringLiteral("card")));
        StartPlaying(w);
        w.TakeCalls();
        // Cancelling the folder browser resumes play.
        w.browser.answer.reset();
        // The browser has no answer now, which stands for a cancelled choice. Play is resumed by
        // it, and the second half of the test relies on that to see a new "Pause".
        w.Click(kIdFileBackup);
        QCOMPARE(w.TakeCalls(), (Calls{"Pause", "SetState 1"}));
        QVERIFY(w.backups.empty());

        // A folder that is not a store is refused and playback stays paused.
        const QString plain = dir.filePath(QStringLiteral("plain"));
        QDir().mkpath(plain);
        w.browser.answer = plain;
        w.Click(kIdFileBackup);
        QCOMPARE(w.TakeCalls(), (Calls{"Pause"}));
        QCOMPARE(
            w.boxes.texts.last(),
            QStringLiteral("There is no valid recorded files.\nThe folder holds no bktmgr.udf."));
        QCOMPARE(w.dlg->Mirror(), int(Paused));
        QVERIFY(w.backups.empty());
    }

    // No store is opened beforehand, so the chosen folder is new to the window and one "Stop" is
    // expected even though nothing plays. The backup must still be requested.
    void whileStoppedNothingIsPausedOrResumed() {
        QTemporaryDir dir;
        MainWindow w;
        const QString card = MakeMarkedFolder(dir, QStringLiteral("card"));
        w.browser.answer = card;
        w.Click(kIdFileBackup);
        QCOMPARE(w.TakeCalls(), (Calls{"Stop"}));
        QCOMPARE(w.backups.size(), std::size_t(1));
        QCOMPARE(w.dlg->Mirror(), int(Stopped));
    }

    void dialogBacksUpTheChosenDaysAndSaysVerified() {
        QTemporaryDir dir;
        const QString card = MakeStore(dir);
        test::ScriptedFolderBrowser browser;
        // The latest time falls on the last recorded day, so it decides both the month shown and
        // the day chosen at the start.
        const DisplayTime latest = *FromCalendar(CalendarTime{2026, 3, 3, 11, 30, 0});
        CBackupDlg dlg(card, latest, browser);
        dlg.show();

        // The latest day's month, its recorded days marked, the latest day chosen.
        CFICalendar& calendar = *dlg.Calendar();
        QCOMPARE(calendar.HeaderText(), QStringLiteral("March / 2026"));
        for (int day = 1; day <= 5; ++day)
            QCOMPARE(calendar.Grid().Cell(CellOfDay(calendar, day)).hasData, day <= 3);
        QCOMPARE(calendar.Grid().SelectedCell(), CellOfDay(calendar, 3));
        QCOMPARE(dlg.ChosenDays(), Days{"20260303"});
        QCOMPARE(dlg.ChosenDaysText(), QStringLiteral("Chosen (1): 2026-03-03"));
        QVERIFY(dlg.SizeText().contains(QStringLiteral("1 day(s)")));
        QVERIFY(!dlg.StartButton()->isEnabled());  // no destination yet

        // Clicks add days and take them out again, the selected day included; a day
        // without recordings is not taken.
        ClickDay(dlg, 1);
        QCOMPARE(dlg.ChosenDays(), (Days{"20260301", "20260303"}));
        QCOMPARE(dlg.ChosenDaysText(), QStringLiteral("Chosen (2): 2026-03-01, 2026-03-03"));
        QVERIFY(dlg.SizeText().contains(QStringLiteral("2 day(s)")));
        ClickDay(dlg, 2);
        // Days without a gap are joined into a range: the 1st and 3rd were listed with a comma
        // above, and adding the 2nd turns them into "to".
        QCOMPARE(dlg.ChosenDaysText(), QStringLiteral("Chosen (3): 2026-03-01 to 2026-03-03"));
        ClickDay(dlg, 2);  // now the selected day
        QCOMPARE(dlg.ChosenDays(), (Days{"20260301", "20260303"}));
        ClickDay(dlg, 5);
        QCOMPARE(dlg.ChosenDays(), (Days{"20260301", "20260303"}));
        // The marks in the grid must agree with the list: neither the 2nd, taken out again, nor
        // the 5th, which was refused, may stay marked.
        for (int day = 1; day <= 5; ++day)
            QCOMPARE(calendar.IsChosenCell(CellOfDay(calendar, day)), day == 1 || day == 3);

        // A destination inside the store is refused before anything starts.
        browser.answer = QDir(card).filePath(QStringLiteral("copy"));
        dlg.OnChooseDestination();
        QVERIFY(dlg.SizeText().contains(QStringLiteral("lies inside the store")));
        QVERIFY(!dlg.StartButton()->isEnabled());

        // The test only names this folder and does not create it. The dialog must still be able to
        // tell the free space there and allow the start.
        const QString dest = dir.filePath(QStringLiteral("backup"));
        browser.answer = dest;
        dlg.OnChooseDestination();
        QCOMPARE(browser.titles.last(), QStringLiteral("Select backup destination ..."));
        QVERIFY2(dlg.SizeText().contains(QStringLiteral("Free at the destination")),
                 qPrintable(dlg.SizeText()));
        QVERIFY(dlg.StartButton()->isEnabled());

        QTest::mouseClick(dlg.StartButton(), Qt::LeftButton);
        QVERIFY(dlg.IsRunning());
        QVERIFY(dlg.CancelButton()->isEnabled());
        // The macro keeps processing events while it waits, so the dialog can show progress and
        // finish in the meantime.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 60000);
        QVERIFY2(dlg.SummaryText().startsWith(QStringLiteral("Verified")),
                 qPrintable(dlg.SummaryText()));
        QCOMPARE(dlg.ProgressPercent(), 100);
        QVERIFY(!dlg.CancelButton()->isEnabled());
        // Checks the files on disk apart from what the dialog says. The day maps below then show
        // that the choice was respected: the 1st was copied, the 2nd was not.
        QVERIFY(BackupVerifier::Verify(dest.toStdString()).ok);
        QVERIFY(QFile::exists(QDir(dest).filePath(QStringLiteral("rdb/20260301"))));
        QVERIFY(!QFile::exists(QDir(dest).filePath(QStringLiteral("rdb/20260302"))));
        // The estimate is worked out anew after the run, and as the chosen days are now at the
        // destination, nothing is left to copy.
        QVERIFY(dlg.SizeText().contains(QStringLiteral("Still to copy: 0.0 MB")));
        // The window has grown for the summary's lines instead of pressing them over the calendar.
        QVERIFY(dlg.layout()->totalHeightForWidth(dlg.width()) <= dlg.height());
        // For a look at the finished dialog: backup_dlg.png beside the test.
        dlg.grab().save(QStringLiteral("backup_dlg.png"));
    }

    void closingARunningBackupCancelsItFirst() {
        QTemporaryDir dir;
        const QString card = MakeStore(dir);
        test::ScriptedFolderBrowser browser;
        CBackupDlg dlg(card, 0, browser);
        dlg.show();
        QTest::mouseClick(dlg.AllDaysButton(), Qt::LeftButton);
        QCOMPARE(dlg.ChosenDays().size(), std::size_t(3));
        const QString dest = dir.filePath(QStringLiteral("backup"));
        dlg.SetDestination(dest);
        dlg.OnStart();
        QVERIFY(dlg.IsRunning());
        QVERIFY(!dlg.Calendar()->isEnabled());
        QVERIFY(!dlg.AllDaysButton()->isEnabled());
        dlg.reject();
        // The close request may return while the work is still stopping, or after it has stopped.
        // Both are accepted here, but a hidden dialog with a running backup is not.
        QVERIFY(dlg.isVisible() || !dlg.IsRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 60000);
        QVERIFY(!dlg.IsRunning());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY2(dlg.SummaryText().contains(QStringLiteral("cancelled")),
                 qPrintable(dlg.SummaryText()));
        // A cancelled backup must leave neither temporary files nor a SHA256SUMS list at the
        // destination.
        QCOMPARE(TemporaryFiles(dest), 0);
        QVERIFY(!QFile::exists(QDir(dest).filePath(QStringLiteral("SHA256SUMS"))));
    }

    void daysAreChosenAcrossMonths() {
        QTemporaryDir dir;
        const QString card = MakeStore(
            dir, {{2026, 2, 27, 9, 0, 0}, {2026, 2, 28, 9, 0, 0}, {2026, 3, 1, 10, 0, 0}});
        test::ScriptedFolderBrowser browser;
        // Without a latest start (no recorded minute marked) the last day is chosen.
        CBackupDlg dlg(card, 0, browser);
        dlg.show();
        CFICalendar& calendar = *dlg.Calendar();
        QCOMPARE(calendar.HeaderText(), QStringLiteral("March / 2026"));
        QCOMPARE(dlg.ChosenDays(), Days{"20260301"});

        ClickMonthButton(dlg, calendar.Grid().PrevRect());
        QCOMPARE(calendar.HeaderText(), QStringLiteral("February / 2026"));
        QVERIFY(calendar.Grid().Cell(CellOfDay(calendar, 28)).hasData);
        ClickDay(dlg, 28);
        // Space on the selected day takes it as a click would.
        calendar.setFocus();
        // The click left the 28th selected. The left key moves the selection to the 27th, and only
        // the space key then adds that day to the choice.
        QTest::keyClick(&calendar, Qt::Key_Left);
        QTest::keyClick(&calendar, Qt::Key_Space);
        QCOMPARE(dlg.ChosenDays(), (Days{"20260227", "20260228", "20260301"}));
        // February 2026 has 28 days, so 27 February to 1 March are three days in a row and form
        // one range across the month's end.
        QCOMPARE(dlg.ChosenDaysText(), QStringLiteral("Chosen (3): 2026-02-27 to 2026-03-01"));
        QVERIFY(dlg.SizeText().contains(QStringLiteral("3 day(s)")));

        // The chosen days carry a light frame around their green box.
        const QImage image = calendar.grab().toImage();
        // Reads a pixel just inside the cell's top left corner, where the frame of a chosen day
        // runs. The image was taken with February on view but the rectangle comes from the live
        // grid, so use this before the month changes. The 26th, neither recorded nor chosen, shows
        // the plain panel colour there.
        auto framePixel = [&](int day) {
            const PixelRect& r = calendar.Grid().Cell(CellOfDay(calendar, day)).rect;
            return image.pixelColor(CFICalendar::FromClient(QPoint(r.x + 2, r.y + 4)));
        };
        QCOMPARE(framePixel(28), look::kChosenDay);
        QCOMPARE(framePixel(26), look::kPanel);

        ClickMonthButton(dlg, calendar.Grid().NextRect());
        // The 1st was chosen before the month was turned back and forth, so its mark must come
        // from the kept choice and not from the grid on view.
        QVERIFY(calendar.IsChosenCell(CellOfDay(calendar, 1)));
        QTest::mouseClick(dlg.NoDayButton(), Qt::LeftButton);
        QVERIFY(dlg.ChosenDays().empty());
        QCOMPARE(dlg.ChosenDaysText(), QStringLiteral("No day chosen."));
        QCOMPARE(dlg.SizeText(), QStringLiteral("Choose the days to back up."));
        QVERIFY(!calendar.IsChosenCell(CellOfDay(calendar, 1)));
        // March is on view, yet the February days must come back as well: the button takes the
        // recorded days of the whole store.
        QTest::mouseClick(dlg.AllDaysButton(), Qt::LeftButton);
        QCOMPARE(dlg.ChosenDays(), (Days{"20260227", "20260228", "20260301"}));
    }

    // The folder exists but is empty, so it has no marker. The dialog must open all the same, say
    // something in its summary, and keep the start disabled even after all days are asked for.
    void aFolderThatIsNotAStoreOffersNoDay() {
        QTemporaryDir dir;
        test::ScriptedFolderBrowser browser;
        CBackupDlg dlg(dir.path(), 0, browser);
        QVERIFY(dlg.ChosenDays().empty());
        QVERIFY(!dlg.SummaryText().isEmpty());
        QTest::mouseClick(dlg.AllDaysButton(), Qt::LeftButton);
        QVERIFY(dlg.ChosenDays().empty());
        QVERIFY(!dlg.StartButton()->isEnabled());
    }
};

// The test class is declared in a .cpp file, so the code that moc generates for it has to be
// included after the class, as the last line does. Without it the program would not link.
TAVI_WIDGET_TEST_MAIN(BackupDlgTest)
#include "backup_dlg_test.moc"
