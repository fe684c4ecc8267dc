// The About box's texts and the wait box.

#include <QLabel>
#include <QTest>

#include "app/about_box_dlg.h"
#include "app/wait_dlg.h"
#include "widget_test_main.h"

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void aboutTexts();
    void waitBoxShowsCentredAtOnce();
};

void DialogsTest::aboutTexts() {
    QWidget owner;
    tavi::CAboutBoxDlg about(&owner);
    QCOMPARE(about.windowTitle(), QStringLiteral("Tavi Player"));
    QCOMPARE(about.VersionText(), QStringLiteral("Tavi Player Version 1.03.01"));
    QCOMPARE(about.UpdateText(), QStringLiteral("Latest Update 2016. Build 0826"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("version"));
    QVERIFY(version);
    QVERIFY2(version->width() >= version->sizeHint().width(), "the text is not cut off");
    // Below them the one version the programs print for --version and write into every
    // manifest: the project's version.
    QCOMPARE(about.ProgramVersionText(), QStringLiteral("tavi-player " TAVI_EXPECTED_VERSION));
    auto* program = about.findChild<QLabel*>(QStringLiteral("program version"));
    QVERIFY(program && program->isVisibleTo(&about));
    QVERIFY(program->geometry().bottom() < about.height());
}

void DialogsTest::waitBoxShowsCentredAtOnce() {
    QWidget window;
    window.setGeometry(0, 0, 1020, 760);
    tavi::CWaitDlg wait;
    wait.SetText(QStringLiteral("Cheking internet..."));
    wait.ShowOver(window);
    // No event loop has run: showing it must have mapped and centred it already.
    QVERIFY(wait.isVisible());
    QCOMPARE(wait.frameGeometry().center(), window.frameGeometry().center());
    QCOMPARE(wait.Text(), QStringLiteral("Cheking internet..."));
}

TAVI_WIDGET_TEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
