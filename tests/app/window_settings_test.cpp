// What the player remembers between runs: a window put back where it was left (and
// onto a screen that is still there), the layout, the arrangement and the folder the
// browser starts in; unreadable values fall back to the defaults without a message.

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "app/window_settings.h"
#include "desktop/settings_store.h"
#include "main_window_fixture.h"
#include "widget_test_main.h"

using namespace tavi;
using tavi::test::MainWindow;

namespace {

// Path of the file that QSettings picks for the current organisation and application names. It
// changes with those names, so initTestCase() calls SetRegistryKey() before asking for it.
QString SettingsFile() {
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .fileName();
}

}  // namespace

// Most tests work in two stages: one window is changed and closed, which stores its state, then a
// second one is created and told to restore it. The settings file is the only link between the two
// windows, and init() removes it so that no test starts with values left by another.
class WindowSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void placeOnScreens_data();
    void placeOnScreens();
    void windowComesBackAsLeft();
    void maximisedKeepsItsNormalPlace();
    void browserStartsInTheLastFolder();
    void unreadableValuesGiveDefaults();
};

void WindowSettingsTest::initTestCase() {
    CSettingsStore::SetRegistryKey(QStringLiteral("TaviPlayer"));
    // Never the user's own settings.
    QVERIFY2(SettingsFile().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")),
             qPrintable(SettingsFile()));
}

// QtTest calls this before each test function, so a window without stored settings is the common
// starting point.
void WindowSettingsTest::init() { QFile::remove(SettingsFile()); }

void WindowSettingsTest::placeOnScreens_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");
    const QSize least(1020, 760);
    const QRect hd(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    QTest::newRow("on the screen")
        << QRect(100, 50, 1100, 800) << QList<QRect>{hd} << QRect(100, 50, 1100, 800);
    // The size is kept and the window is pushed left until it fits: 1920 - 1100 = 820. The y of
    // 100 already fits and stays.
    QTest::newRow("on a screen that is gone")
        << QRect(2500, 100, 1100, 800) << QList<QRect>{hd} << QRect(820, 100, 1100, 800);
    // Both directions are pulled in: 1920 - 1020 = 900 and 1080 - 760 = 320.
    QTest::newRow("half off the bottom right")
        << QRect(1500, 700, 1020, 760) << QList<QRect>{hd} << QRect(900, 320, 1020, 760);
    QTest::newRow("above and left of the screen")
        << QRect(-300, -50, 1020, 760) << QList<QRect>{hd} << QRect(0, 0, 1020, 760);
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 2500, 1500) << QList<QRect>{hd} << QRect(0, 0, 1920, 1080);
    // The least size wins over the screen's size. The window then sticks out to the right and
    // below, with its top left corner on the screen.
    QTest::newRow("screen smaller than the least size")
        << QRect(40, 40, 1020, 760) << QList<QRect>{QRect(0, 0, 800, 600)}
        << QRect(0, 0, 1020, 760);
    // The saved place covers x from 1800 to 2900: 120 columns on the first screen, 980 on the
    // second. The second is chosen and x moves up to its left edge at 1920.
    QTest::newRow("the screen it overlaps most")
        << QRect(1800, 100, 1100, 800) << QList<QRect>{hd, right} << QRect(1920, 100, 1100, 800);
    QTest::newRow("second screen")
        << QRect(2000, 50, 1100, 800) << QList<QRect>{hd, right} << QRect(2000, 50, 1100, 800);
}

void WindowSettingsTest::placeOnScreens() {
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceOnScreens(saved, screens, QSize(1020, 760)), std::optional<QRect>(placed));
    // Without a screen there is no place to give, whatever was saved.
    QVERIFY(!PlaceOnScreens(saved, {}, QSize(1020, 760)));
}

void WindowSettingsTest::windowComesBackAsLeft() {
    const QRect where(120, 90, 1100, 780);
    {
        // The inner scope destroys the first window before the second is made, so what the second
        // knows can come from the settings alone.
        MainWindow w;
        w.dlg->setGeometry(where);
        w.Click(kIdChannel1 + 4);
        w.Click(kIdFullWindow);
        QCoreApplication::processEvents();
        w.dlg->reject();  // closing by any way remembers
    }
    QCOMPARE(WindowSettings::Read().geometry, std::optional<QRect>(where));
    MainWindow w;
    // Creating a window restores nothing by itself; it has its default layout 6 until
    // RestoreSettings() is called.
    QCOMPARE(w.dlg->LayoutCode(), 6);
    w.dlg->RestoreSettings();
    QCoreApplication::processEvents();
    // The test's screen may be smaller than the place saved: it is put onto it.
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    // The expected place comes from PlaceOnScreens() too. Its arithmetic is checked by
    // placeOnScreens(); what counts here is that the window uses it with the real screens.
    QCOMPARE(w.dlg->geometry(), *PlaceOnScreens(where, screens, QSize(960, 600)));
    QCOMPARE(w.dlg->LayoutCode(), 1);
    QCOMPARE(w.dlg->SelectedChannel(), 4);
    QCOMPARE(w.MarkedLayout(), (std::vector<int>{kIdChangeLayout, kIdChannel1 + 4}));
    std::vector<std::string> calls = w.TakeCalls();
    // Resize calls are dropped so that the list can be compared exactly: the channel must be
    // selected once, before the single relayout.
    std::erase_if(calls, [](const std::string& c) { return c.starts_with("Resize"); });
    QCOMPARE(calls, (std::vector<std::string>{"SelectChannel 4", "Relayout 1"}));
    QVERIFY(w.dlg->IsFullWindow());
    QVERIFY(!w.dlg->IsMaximised());
    QVERIFY(w.boxes.texts.isEmpty());
}

// A maximised window is remembered as maximised, with the place it goes back to.
void WindowSettingsTest::maximisedKeepsItsNormalPlace() {
    const QRect normal(10, 20, 1030, 770);
    {
        MainWindow w;
        w.dlg->setGeometry(normal);
        QCoreApplication::processEvents();
        w.Click(kIdMaximise);
        // Maximising goes through the window system and may take effect later, hence the polling;
        // closing before that would store the wrong state.
        QTRY_VERIFY(w.dlg->isMaximized());
        w.dlg->reject();
    }
    const WindowSettings saved = WindowSettings::Read();
    QVERIFY(saved.maximised);
    // The stored rectangle is the one from before maximising, so that a restored window still has
    // a normal size to return to.
    QCOMPARE(saved.geometry, std::optional<QRect>(normal));
    MainWindow w;
    w.dlg->RestoreSettings();
    QVERIFY(w.dlg->IsMaximised());
    QTRY_VERIFY(w.dlg->isMaximized());
}

void WindowSettingsTest::browserStartsInTheLastFolder() {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("CARD"));
    QDir().mkpath(store);
    // Opening for writing creates the file, and the temporary QFile closes it at once, leaving it
    // empty.
    QFile(QDir(store).filePath(QStringLiteral("bktmgr.udf"))).open(QIODevice::WriteOnly);
    {
        MainWindow w;
        w.browser.answer = store;
        w.Click(kIdOpenFolder);
        // Nothing has been stored yet, so the first browser is started without a folder.
        QCOMPARE(w.browser.StartFolder(), QString());
        // Leaves through accept(), where the tests above use reject(); both have to store the
        // settings.
        w.dlg->accept();
    }
    MainWindow w;
    w.dlg->RestoreSettings();
    w.Click(kIdOpenFolder);
    QCOMPARE(w.browser.StartFolder(), store);
}

void WindowSettingsTest::unreadableValuesGiveDefaults() {
    // init() removes the file but QFile does not create folders, so the path has to exist before
    // the file can be opened for writing.
    QDir().mkpath(QFileInfo(SettingsFile()).path());
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Different kinds of bad value are mixed: words and control characters for numbers, a negative
    // width, a height beyond 32 bits, and a channel that is a proper number but out of range. The
    // last line is not even a key with a value.
    file.write(
        "[Window]\nX=left\nY=\x01\x02\nWidth=-5\nHeight=99999999999\nLayout=banana\n"
        "Channel=9\nFullWindow=maybe\nMaximised=[[[\n\xff\xfe garbage\n");
    // Closing flushes the text to disk, which has to happen before Read() opens the same file.
    file.close();
    const WindowSettings s = WindowSettings::Read();
    QVERIFY(!s.geometry);
    QVERIFY(!s.singleChannel);
    QCOMPARE(s.channel, 0);
    QVERIFY(!s.fullWindow);
    QVERIFY(!s.maximised);
    QCOMPARE(s.lastFolder, QString());

    MainWindow w;
    const QRect before = w.dlg->geometry();
    w.dlg->RestoreSettings();
    // With no usable geometry the restore must leave the window exactly where it was.
    QCOMPARE(w.dlg->geometry(), before);
    QCOMPARE(w.dlg->LayoutCode(), 6);
    QVERIFY(w.boxes.texts.isEmpty());
}

TAVI_WIDGET_TEST_MAIN(WindowSettingsTest)
#include "window_settings_test.moc"
