// The export dialog: its prefilled range, an export that runs off the window's thread,
// Cancel, and the hidden export command that opens it.

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/backup_dlg.h"
#include "app/export_dlg.h"
#include "main_window_fixture.h"
#include "playback/window_messages.h"
#include "tests/export/export_test_store.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"
#include "widget_test_main.h"

using namespace tavi;

// Exports from a generated store through the real dialog, and also opens that dialog from the main
// window and the backup dialog. The store is built once and shared, and the tests write to
// separate folders beside it, so they must leave the store itself unchanged. Exports run in the
// background: a test starts one, checks IsRunning and then waits with the event loop running until
// it ends. The outcome is read from the status text and from the files on disk.
class ExportDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void prefillsTheMinuteBeingPlayed();
    void exportRunsOffTheWindowThread();
    void cancelLeavesNoClip();
    void aFolderInsideTheStoreIsRefused();
    void exportCommandStopsPlaybackAndOpensTheDialog();
    void backupDialogOpensTheExportDialog();

private:
    std::unique_ptr<test::TempFolder> folder_;
    QString store_;
    test::ScriptedFolderBrowser browser_;
};

// Qt Test calls this once before the other slots, so the store is generated a single time. The
// tests use times around the midnight between 1 and 2 March.
void ExportDlgTest::initTestCase() {
    folder_ = std::make_unique<test::TempFolder>();
    store_ = QString::fromStdString(*folder_ / "store");
    StoreGenerator(test::MidnightPlan()).Generate(store_.toStdString());
}

void ExportDlgTest::prefillsTheMinuteBeingPlayed() {
    CExportDlg dlg(store_, test::At("2026-03-01 23:59:41"), browser_);
    const ExportRequest r = dlg.Request();
    // The range is the whole minute around the playing time: 23:59:41 is cut down to 23:59:00, and
    // the end one minute later already falls on the next day.
    QCOMPARE(r.from, test::At("2026-03-01 23:59:00"));
    QCOMPARE(r.to, test::At("2026-03-02 00:00:00"));
    QCOMPARE(r.channels, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(QString::fromStdString(r.storeFolder), store_);
    // The track is optional and its index is 0, so presence and value are checked separately.
    QVERIFY(r.audioTrack && *r.audioTrack == 0);
    // Calendar fields go through unchanged, whatever zone Qt thinks it is in.
    QCOMPARE(CExportDlg::ToDateTime(test::At("2026-03-01 23:59:41"))
                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             QStringLiteral("2026-03-01 23:59:41"));
}

void ExportDlgTest::exportRunsOffTheWindowThread() {
    CExportDlg dlg(store_, test::At("2026-03-01 23:59:41"), browser_);
    const QString out = QString::fromStdString(*folder_ / "dialog-out");
    dlg.findChild<QLineEdit*>(QStringLiteral("destination"))->setText(out);
    dlg.show();
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("export")), Qt::LeftButton);
    // The click returned while the export goes on: it does not hold the window's thread.
    QVERIFY(dlg.IsRunning());
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("cancel"))->text(),
             QStringLiteral("Cancel"));
    // The wait keeps the event loop turning, which the dialog needs to learn that the export has
    // ended. Two minutes is only the upper limit.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 120000);
    QVERIFY2(dlg.StatusText().startsWith(QStringLiteral("Export finished")),
             qPrintable(dlg.StatusText()));
    QCOMPARE(dlg.ProgressValue(), 100);
    for (const char* name :
         {"ch1-1.mp4", "ch2-1.mp4", "telemetry.gpx", "manifest.json", "SHA256SUMS"})
        QVERIFY2(QFileInfo::exists(QDir(out).filePath(QLatin1String(name))), name);
}

void ExportDlgTest::cancelLeavesNoClip() {
    CExportDlg dlg(store_, test::At("2026-03-01 23:59:41"), browser_);
    const QString out = QString::fromStdString(*folder_ / "cancelled");
    dlg.findChild<QLineEdit*>(QStringLiteral("destination"))->setText(out);
    // Moves the end past midnight, so the range grows from 60 to 90 seconds and there is more work
    // left to cancel.
    dlg.findChild<QDateTimeEdit*>(QStringLiteral("to"))
        ->setDateTime(CExportDlg::ToDateTime(test::At("2026-03-02 00:00:30")));
    dlg.show();
    dlg.StartExport();
    QVERIFY(dlg.IsRunning());
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    // Cancel only asks the export to stop; it may still be running when the click returns, so the
    // end has to be awaited.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsRunning(), 120000);
    QVERIFY2(dlg.StatusText().contains(QStringLiteral("cancelled")), qPrintable(dlg.StatusText()));
    QVERIFY(dlg.isVisible());
    // No file of any kind may remain, neither a clip nor a manifest.
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
}

void ExportDlgTest::aFolderInsideTheStoreIsRefused() {
    const QString link = QString::fromStdString(*folder_ / "card");
    // A second way into the store: card is a link to it, so card/rdb/../clips is really the clips
    // folder inside the store, although the path does not begin with the store's name.
    QVERIFY(QFile::link(store_, link));
    const QStringList before = QDir(store_ + QStringLiteral("/rdb")).entryList(QDir::AllEntries);
    for (const QString& out :
         {store_ + QStringLiteral("/rdb"), store_, link + QStringLiteral("/rdb/../clips")}) {
        CExportDlg dlg(store_, test::At("2026-03-01 23:59:41"), browser_);
        dlg.findChild<QLineEdit*>(QStringLiteral("destination"))->setText(out);
        // With replacing allowed, files already in the folder cannot be the reason for the
        // refusal.
        dlg.findChild<QCheckBox*>(QStringLiteral("replace"))->setChecked(true);
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("export")), Qt::LeftButton);
        QVERIFY2(!dlg.IsRunning(), qPrintable(out));
        QVERIFY2(dlg.StatusText().contains(QStringLiteral("lies inside the store")),
                 qPrintable(dlg.StatusText()));
    }
    // The refusal has to come before the destination is created, otherwise an empty clips folder
    // would be left in the store.
    QVERIFY(!QFileInfo::exists(store_ + QStringLiteral("/clips")));
    QCOMPARE(QDir(store_ + QStringLiteral("/rdb")).entryList(QDir::AllEntries), before);
}

void ExportDlgTest::exportCommandStopsPlaybackAndOpensTheDialog() {
    test::MainWindow w;
    w.dlg->OpenPath(store_);
    w.Post(WM_PLAYBACK_STARTED);
    // The mirror's numbers are playback states: 1 is Play, and the 9 expected after the shortcut
    // is Stopped.
    QCOMPARE(w.dlg->Mirror(), 1);
    w.TakeCalls();
    QTest::keyClick(w.dlg.get(), Qt::Key_E, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(w.TakeCalls(), std::vector<std::string>{"Stop"});
    QCOMPARE(w.dlg->Mirror(), 9);
    // The dialog is a child of the window and is open while the test goes on, so the command does
    // not block until it is closed.
    auto* dialog = w.dlg->findChild<CExportDlg*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(QString::fromStdString(dialog->Request().storeFolder),
             QDir::toNativeSeparators(store_));
    dialog->close();
}

// The backup dialog hands on its store and its time, and the export dialog rounds that time
// itself: 23:59:30 gives a start of 23:59:00.
void ExportDlgTest::backupDialogOpensTheExportDialog() {
    CBackupDlg backup(store_, test::At("2026-03-01 23:59:30"), browser_);
    backup.show();
    QTest::mouseClick(backup.findChild<QPushButton*>(QStringLiteral("exportClips")),
                      Qt::LeftButton);
    auto* dialog = backup.findChild<CExportDlg*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(QString::fromStdString(dialog->Request().storeFolder), store_);
    QCOMPARE(dialog->Request().from, test::At("2026-03-01 23:59:00"));
    dialog->close();
}

TAVI_WIDGET_TEST_MAIN(ExportDlgTest)
#include "export_dlg_test.moc"
