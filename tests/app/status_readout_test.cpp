// The status read-out's texts: every playback state, the measured speed of the trick
// modes, the store's name, and the window title, with and without a store and picture.

#include <QTest>

#include "app/status_readout.h"
#include "store/display_time.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;

Q_DECLARE_METATYPE(tavi::PlaybackState)

namespace {

DisplayTime At(const char* text) { return *ParseDisplayTime(text); }

// Feeds the read-out a picture time that moves `speed` recording seconds per second,
// sampled every 200 ms for `ms` milliseconds from tick `start`, as the window's poll does.
void Move(StatusReadout& r, DisplayTime from, double speed, std::int64_t start, int ms) {
    for (int t = 0; t <= ms; t += 200)
        r.SetPictureTime(from + DisplayTime(speed * t / 1000.0), start + t);
}

}  // namespace

class StatusReadoutTest : public QObject {
    Q_OBJECT
private slots:
    void modeTexts_data();
    void modeTexts();
    void measuredSpeed_data();
    void measuredSpeed();
    void speedStartsAgainWithEveryMode();
    void noStoreNoPicture();
    void titleAndReadout();
    void storeNames_data();
    void storeNames();
};

void StatusReadoutTest::modeTexts_data() {
    QTest::addColumn<PlaybackState>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("at end") << AtEnd << "End";
    QTest::newRow("play") << Play << "Play";
    QTest::newRow("reverse") << ReversePlay << "Reverse";
    QTest::newRow("step forward") << StepForward << "Step forward";
    QTest::newRow("step backward") << StepBackward << "Step backward";
    QTest::newRow("fast forward") << FastForward << "Fast";
    QTest::newRow("fast backward") << FastBackward << "Fast reverse";
    QTest::newRow("slow forward") << SlowForward << "Slow";
    QTest::newRow("slow backward") << SlowBackward << "Slow reverse";
    QTest::newRow("stopped") << Stopped << "Stopped";
    QTest::newRow("paused") << Paused << "Paused";
}

// Before the pictures have moved for two seconds, no speed is claimed.
void StatusReadoutTest::modeTexts() {
    QFETCH(PlaybackState, state);
    QFETCH(QString, text);
    StatusReadout r;
    r.SetMode(state == Stopped ? Play : Stopped);
    r.SetMode(state);
    r.SetPictureTime(At("2026-03-02 08:59:52"), 100);
    QCOMPARE(QString::fromStdString(r.ModeText()), text);
    QCOMPARE(r.Mode(), state);
}

void StatusReadoutTest::measuredSpeed_data() {
    QTest::addColumn<PlaybackState>("state");
    QTest::addColumn<double>("speed");  // recording seconds per second, backwards too
    QTest::addColumn<QString>("text");
    QTest::newRow("fast x4") << FastForward << 4.0 << "Fast x4";
    QTest::newRow("fast x10") << FastForward << 10.0 << "Fast x10";
    QTest::newRow("fast reverse x8") << FastBackward << -8.0 << "Fast reverse x8";
    QTest::newRow("slow x0.5") << SlowForward << 0.5 << "Slow x0.5";
    QTest::newRow("slow x1.5") << SlowForward << 1.5 << "Slow x1.5";
    QTest::newRow("slow reverse x0.5") << SlowBackward << -0.5 << "Slow reverse x0.5";
    QTest::newRow("reverse x2") << ReversePlay << -2.0 << "Reverse x2";
    QTest::newRow("reverse x1") << ReversePlay << -1.0 << "Reverse x1";
    // Normal play runs at the recording's pace by definition: no figure.
    QTest::newRow("play") << Play << 1.0 << "Play";
    // A mode whose pictures stand still claims no speed.
    QTest::newRow("fast at a standstill") << FastForward << 0.0 << "Fast";
}

void StatusReadoutTest::measuredSpeed() {
    QFETCH(PlaybackState, state);
    QFETCH(double, speed);
    QFETCH(QString, text);
    StatusReadout r;
    r.SetStoreName("STORE");
    r.SetMode(state);
    Move(r, At("2026-03-02 09:00:00"), speed, 0, 5000);
    QCOMPARE(QString::fromStdString(r.ModeText()), text);
}

void StatusReadoutTest::speedStartsAgainWithEveryMode() {
    StatusReadout r;
    r.SetMode(FastForward);
    Move(r, At("2026-03-02 09:00:00"), 10.0, 0, 4000);
    QCOMPARE(QString::fromStdString(r.ModeText()), QStringLiteral("Fast x10"));
    // Slow forward from the position reached: the fast samples must not count.
    r.SetMode(SlowForward);
    Move(r, *r.PictureTime(), 0.5, 4000, 1000);
    QCOMPARE(QString::fromStdString(r.ModeText()), QStringLiteral("Slow"));
    Move(r, *r.PictureTime(), 0.5, 5000, 5000);
    QCOMPARE(QString::fromStdString(r.ModeText()), QStringLiteral("Slow x0.5"));
    // Going back to a mode already seen starts again too.
    r.SetMode(FastForward);
    QCOMPARE(QString::fromStdString(r.ModeText()), QStringLiteral("Fast"));
}

void StatusReadoutTest::noStoreNoPicture() {
    StatusReadout r;
    QCOMPARE(QString::fromStdString(r.TimeText()), QString());
    QCOMPARE(QString::fromStdString(r.ModeText()), QStringLiteral("Stopped"));
    QCOMPARE(QString::fromStdString(r.StoreText()), QStringLiteral("No store open"));
    QCOMPARE(QString::fromStdString(r.ReadoutText()), QStringLiteral("Stopped | No store open"));
    QCOMPARE(QString::fromStdString(r.TitleText()), QStringLiteral("TaviPlayer"));
    QVERIFY(!r.PictureTime());
    QVERIFY(!r.MeasuredSpeed());
}

void StatusReadoutTest::titleAndReadout() {
    StatusReadout r;
    r.SetStoreName("STORE");
    QCOMPARE(QString::fromStdString(r.TitleText()), QStringLiteral("TaviPlayer - STORE"));
    r.SetMode(Play);
    r.SetPictureTime(At("2026-03-02 08:59:52"), 0);
    QCOMPARE(QString::fromStdString(r.TitleText()),
             QStringLiteral("TaviPlayer - STORE - 2026-03-02 08:59:52"));
    QCOMPARE(QString::fromStdString(r.ReadoutText()),
             QStringLiteral("2026-03-02 08:59:52 | Play | STORE"));
    // The time follows the picture to the second.
    r.SetPictureTime(At("2026-03-02 08:59:53"), 1000);
    QCOMPARE(QString::fromStdString(r.TimeText()), QStringLiteral("2026-03-02 08:59:53"));
    // A new store with nothing decoded yet: no time of the old one.
    r.SetStoreName("OTHER");
    r.ClearPictureTime();
    QCOMPARE(QString::fromStdString(r.TitleText()), QStringLiteral("TaviPlayer - OTHER"));
    QCOMPARE(QString::fromStdString(r.ReadoutText()), QStringLiteral("Play | OTHER"));
    // A time without a calendar form is not shown as a date.
    r.SetPictureTime(-5, 2000);
    QCOMPARE(QString::fromStdString(r.TimeText()), QString());
}

void StatusReadoutTest::storeNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder") << "/media/card/STORE"
                            << "STORE";
    QTest::newRow("folder with a trailing slash") << "/media/card/STORE/"
                                                  << "STORE";
    QTest::newRow("data file") << "/media/card/STORE/00000001.bkt"
                               << "STORE/00000001.bkt";
    QTest::newRow("data file without a folder") << "00000001.bkt"
                                                << "00000001.bkt";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("nothing") << ""
                             << "";
}

void StatusReadoutTest::storeNames() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(StatusReadout::StoreNameOf(path.toStdString())), name);
}

TAVI_WIDGET_TEST_MAIN(StatusReadoutTest)
#include "status_readout_test.moc"
