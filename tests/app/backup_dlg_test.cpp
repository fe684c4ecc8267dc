// The file-backup command of the main window and the backup dialog it opens.

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>

#include "app/backup_dlg.h"
#include "export/atomic_file.h"
#include "export/backup_verifier.h"
#include "main_window_fixture.h"
#include "playback/window_messages.h"
#include "tools/storewriter/store_generator.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;
using Calls = std::vector<std::string>;
using tavi::test::MainWindow;

namespace {

QString MakeMarkedFolder(const QTemporaryDir& dir, const QString& name) {
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    QFile marker(QDir(folder).filePath(QStringLiteral("bktmgr.udf")));
    marker.open(QIODevice::WriteOnly);
    return folder;
}

void StartPlaying(MainWindow& w) {
    w.playback->ForceState(Play);
    w.Post(WM_PLAYBACK_STARTED);
}

// Three recorded days of one small channel.
QString MakeStore(const QTemporaryDir& dir) {
    StorePlan p;
    p.channels = 1;
    p.width = 16;
    p.height = 16;
    p.framesPerSecond = 2;
    p.audioTracks = 0;
    p.recordings = {{{2026, 3, 1, 10, 0, 0}, 120}, {{2026, 3, 2, 10, 0, 0}, 120}, {{2026, 3, 3, 11, 30, 0}, 120}};
    const QString folder = dir.filePath(QStringLiteral("card"));
    StoreGenerator(p).Generate(folder.toStdString());
    return folder;
}

std::vector<std::string> CheckedDays(const CBackupDlg& dlg) { return dlg.ChosenDays(); }

int TemporaryFiles(const QString& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.toStdString()))
        if (AtomicFile::IsTemporaryName(e.path().filename().string())) ++n;
    return n;
}

}  // namespace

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
        w.TakeCalls();
        w.browser.answer = card;
        w.Click(kIdFileBackup);
        QCOMPARE(w.browser.titles.last(), QStringLiteral("Select file directory ..."));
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
        QCOMPARE(w.TakeCalls(), (Calls{"Pause", "Stop"}));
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
        w.Click(kIdFileBackup);
        QCOMPARE(w.TakeCalls(), (Calls{"Pause", "SetState 1"}));
        QVERIFY(w.backups.empty());

        // A folder that is not a store is refused and playback stays paused.
        const QString plain = dir.filePath(QStringLiteral("plain"));
        QDir().mkpath(plain);
        w.browser.answer = plain;
        w.Click(kIdFileBackup);
        QCOMPARE(w.TakeCalls(), (Calls{"Pause"}));
        QCOMPARE(w.boxes.texts.last(), QStringLiteral("There is no valid recorded files."));
        QCOMPARE(w.dlg->Mirror(), int(Paused));
        QVERIFY(w.backups.empty());
    }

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
        const DisplayTime latest = *FromCalendar(CalendarTime{2026, 3, 3, 11, 30, 0});
        CBackupDlg dlg(card, latest, browser);
        dlg.show();

        QCOMPARE(dlg.DayList()->count(), 3);
        QVERIFY(dlg.DayList()->item(2)->text().startsWith(QStringLiteral("2026-03-03")));
        QCOMPARE(CheckedDays(dlg), std::vector<std::string>{"20260303"});
        QVERIFY(dlg.SizeText().contains(QStringLiteral("1 day(s)")));
        QVERIFY(!dlg.StartButton()->isEnabled());  // no destination yet

        dlg.DayList()->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(CheckedDays(dlg), (std::vector<std::string>{"20260301", "20260303"}));
        QVERIFY(dlg.SizeText().contains(QStringLiteral("2 day(s)")));

        // A destination inside the store is refused before anything starts.
        browser.answer = QDir(card).filePath(QStringLiteral("copy"));
        dlg.OnChooseDestination();
        QVERIFY(dlg.SizeText().contains(QStringLiteral("lies inside the store")));
        QVERIFY(!dlg.StartButton()->isEnabled());

        const QString dest = dir.filePath(QStringLiteral("backup"));
        browser.answer = dest;
        dlg.OnChooseDestination();
        QCOMPARE(browser.titles.last(), QStringLiteral("Select backup destination ..."));
        QVERIFY2(dlg.SizeText().contains(QStringLiteral("Free at the destination")), qPrintable(dlg.SizeText()));
        QVERIFY(dlg.StartButton()->isEnabled());

        QTest::mouseClick(dlg.StartButton(), Qt::LeftButton);
        QVERIFY(dlg.IsRunning());
        QVERIFY(dlg.CancelButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 60000);
        QVERIFY2(dlg.SummaryText().startsWith(QStringLiteral("Verified")), qPrintable(dlg.SummaryText()));
        QCOMPARE(dlg.ProgressPercent(), 100);
        QVERIFY(!dlg.CancelButton()->isEnabled());
        QVERIFY(BackupVerifier::Verify(dest.toStdString()).ok);
        QVERIFY(QFile::exists(QDir(dest).filePath(QStringLiteral("rdb/20260301"))));
        QVERIFY(!QFile::exists(QDir(dest).filePath(QStringLiteral("rdb/20260302"))));
        QVERIFY(dlg.SizeText().contains(QStringLiteral("Still to copy: 0.0 MB")));
    }

    void closingARunningBackupCancelsItFirst() {
        QTemporaryDir dir;
        const QString card = MakeStore(dir);
        test::ScriptedFolderBrowser browser;
        CBackupDlg dlg(card, 0, browser);
        dlg.show();
        for (int i = 0; i < dlg.DayList()->count(); ++i) dlg.DayList()->item(i)->setCheckState(Qt::Checked);
        const QString dest = dir.filePath(QStringLiteral("backup"));
        dlg.SetDestination(dest);
        dlg.OnStart();
        QVERIFY(dlg.IsRunning());
        dlg.reject();
        QVERIFY(dlg.isVisible() || !dlg.IsRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 60000);
        QVERIFY(!dlg.IsRunning());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY2(dlg.SummaryText().contains(QStringLiteral("cancelled")), qPrintable(dlg.SummaryText()));
        QCOMPARE(TemporaryFiles(dest), 0);
        QVERIFY(!QFile::exists(QDir(dest).filePath(QStringLiteral("SHA256SUMS"))));
    }
};

TAVI_WIDGET_TEST_MAIN(BackupDlgTest)
#include "backup_dlg_test.moc"
