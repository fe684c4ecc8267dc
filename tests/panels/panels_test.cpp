// The telemetry panels painted on the offscreen platform from known values, in both
// arrangements and at two screen scales: needles, bars and lamps at their pixels.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <cstdint>

#include "panels/accel_wnd.h"
#include "panels/event_wnd.h"
#include "panels/gps_wnd.h"
#include "panels/lamp_rows.h"
#include "panels/panel_picture.h"
#include "panels/speed_wnd.h"
#include "panels/trigger_wnd.h"
#include "widget_test_main.h"

using namespace tavi;

namespace {

// Stands in for the main window: the arrangement and the event word the panels read.
struct Host {
    // Can be changed while a panel exists; the panel sees the new value the next time it calls
    // back.
    bool fullWindow = false;
    std::uint32_t eventWord = 0;
    // The callbacks hold a pointer to this Host and read its fields when called, not when the
    // panel is built. The Host must therefore outlive the panel, which the tests ensure by
    // declaring it first.
    PanelHost Panels() {
        return {[this] { return fullWindow; }, [this] { return eventWord; }};
    }
};

// The colour tests use ranges instead of exact values because the edges of lines and letters are
// blended with the background.
bool IsNeedleRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsWhite(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }
// The lower limit on green keeps needle red out, and the upper limits on green and blue keep white
// out.
bool IsAmber(QRgb c) {
    return qRed(c) > 200 && qGreen(c) > 100 && qGreen(c) < 180 && qBlue(c) < 60;
}
// Compares channels with each other instead of fixing a shade, so a lamp's shading does not
// matter. White and grey fail both this test and the next, as their red and blue are about equal.
bool LooksRed(QRgb c) { return qRed(c) > 2 * qBlue(c) && qRed(c) > 120; }
bool LooksBlue(QRgb c) { return qBlue(c) > 2 * qRed(c) && qBlue(c) > 50; }

// Takes a plain function pointer, so a lambda passed here must not capture anything. QRect's
// bottom() and right() are the last row and column inside the area, hence the <= in both loops.
int Count(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y))) ++n;
    return n;
}

// Composes the panel directly, without showing it, and converts to one fixed format so the pixel
// tests do not depend on how the platform stores pixmaps.
QImage Picture(const CTelemetryPanel& panel, qreal scale = 1.0) {
    return panel.Compose(scale).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A pixel of a composed picture by window coordinates, at any scale.
QRgb At(const QImage& image, int x, int y, int scale = 1) {
    // Takes the middle of the block of device pixels that stands for one window pixel: x = 85 at
    // scale 2 reads column 171, and at scale 1 column 85.
    return image.pixel(x * scale + scale / 2, y * scale + scale / 2);
}

}  // namespace

// Qt Test runs the private slots as tests and calls the slot with the same name plus _data first
// to fill its table. Renaming one of such a pair without the other breaks the link.
class PanelsTest : public QObject {
    Q_OBJECT
private slots:
    void everyPictureInBothSizes();
    void gpsNeedle_data();
    void gpsNeedle();
    void gpsFullWindowHasNoNeedle();
    void gpsBoxShowsHeadingAndDecimalPosition();
    void speedNeedle_data();
    void speedNeedle();
    void speedFullWindowShowsFourFiguresInWhite();
    void accelBars_data();
    void accelBars();
    void accelFullWindowShowsOnlyNumbers();
    void accelPeakStrip();
    void lamps_data();
    void lamps();
    void lampsReadTheWordWhenTheyPaint();
};

void PanelsTest::everyPictureInBothSizes() {
    struct Sized {
        int id;
        QSize size;
    };
    std::vector<Sized> pictures = {{134, {180, 230}}, {135, {120, 175}}, {136, {180, 230}},
                                   {240, {94, 47}},   {241, {94, 47}},   {242, {94, 47}},
                                   {243, {94, 47}}};
    // The four pictures of a lamp row come in two sizes, one per arrangement, so the numbers are
    // collected from the rows themselves and a new lamp is covered without touching this test.
    for (auto rows : {EventLampRows(), TriggerLampRows()}) {
        for (const LampRow& row : rows) {
            for (int id : {row.normalOff, row.normalOn})
                pictures.push_back({id, {kLampWidth, kLampHeight}});
            for (int id : {row.compactOff, row.compactOn})
                pictures.push_back({id, {kCompactLampWidth, kCompactLampHeight}});
        }
    }
    for (const Sized& p : pictures) {
        const QPixmap normal = PanelPicture(p.id, 1.0);
        const QPixmap large = PanelPicture(p.id, 2.0);
        // Comes before the size checks so that a picture which could not be loaded is reported by
        // its number; QVERIFY2 leaves the function on failure.
        QVERIFY2(!normal.isNull() && !large.isNull(), qPrintable(QString::number(p.id)));
        QCOMPARE(normal.size(), p.size);
        // At scale 2 the pixmap must have twice the pixels yet keep its logical size, which means
        // a device pixel ratio of 2. Without that ratio it would be painted at double size.
        QCOMPARE(large.size(), p.size * 2);
        QCOMPARE(large.deviceIndependentSize().toSize(), p.size);
    }
}

void PanelsTest::gpsNeedle_data() {
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QPoint>("end");
    // The rose has N at the top and E at the right: heading 0 points up, 90 right.
    QTest::newRow("before any fix") << QString() << QPoint(85, 51);
    // The ends are the same pixels that NeedleTest computes for these headings, so a failure here
    // alone points at the painting and not at the geometry.
    QTest::newRow("0") << QStringLiteral("0") << QPoint(85, 51);
    QTest::newRow("90") << QStringLiteral("90") << QPoint(140, 105);
    QTest::newRow("180") << QStringLiteral("180") << QPoint(86, 160);
    QTest::newRow("270") << QStringLiteral("270") << QPoint(31, 106);
    QTest::newRow("not a number") << QStringLiteral("x") << QPoint(85, 51);
}

void PanelsTest::gpsNeedle() {
    QFETCH(QString, heading);
    QFETCH(QPoint, end);
    Host host;
    CGpsWnd panel(host.Panels(), nullptr);
    panel.resize(180, 230);
    // A null heading stands for a panel that was never updated, and the initial reading is
    // painted. An empty string would not be null and would count as an update.
    if (!heading.isNull()) panel.UpdatePosition("3745.1234", "12701.5000", heading.toStdString());
    for (int scale : {1, 2}) {
        const QImage image = Picture(panel, scale);
        // The composed image is measured in device pixels, 360 x 460 at scale 2.
        QCOMPARE(image.size(), QSize(180, 230) * scale);
        QVERIFY2(IsNeedleRed(At(image, end.x(), end.y(), scale)),
                 qPrintable(QStringLiteral("needle end at scale %1").arg(scale)));
        // The needle is 54 pixels long: nothing red beyond its end on the same line.
        const QPoint beyond = end + (end - QPoint(86, 106)) / 5;
        // The point lies a fifth of the needle's length past its end. For heading 90 the end is
        // (140, 105), the offset from the centre is (54, -1), a fifth of it rounds to (11, 0), and
        // (151, 105) is tested.
        QVERIFY(!IsNeedleRed(At(image, beyond.x(), beyond.y(), scale)));
        // Position lines in white in the GPS box.
        QVERIFY(Count(image, QRect(45 * scale, 199 * scale, 80 * scale, 28 * scale), IsWhite) > 40);
    }
}

void PanelsTest::gpsFullWindowHasNoNeedle() {
    // True selects the full window arrangement, in which the panel shrinks to 94 x 47 and the rose
    // gives way to a small box of text.
    Host host{true, 0};
    CGpsWnd panel(host.Panels(), nullptr);
    panel.resize(94, 47);
    panel.UpdatePosition("-3745.1234", "-12701.5000", "90");
    // The reading still takes in the update as usual; the arrangement changes what is painted, not
    // what is stored.
    QCOMPARE(panel.Reading().LatitudeText(), std::string("S 37-45-7.40"));
    const QImage image = Picture(panel);
    QCOMPARE(image.size(), QSize(94, 47));
    // The heading was given, so a needle could be drawn; the whole picture is searched because it
    // must not appear anywhere.
    QCOMPARE(Count(image, image.rect(), IsNeedleRed), 0);
    // The latitude and longitude lines, 14 pixels apart.
    QVERIFY(Count(image, QRect(7, 19, 80, 14), IsWhite) > 30);
    QVERIFY(Count(image, QRect(7, 33, 80, 14), IsWhite) > 30);
}

void PanelsTest::gpsBoxShowsHeadingAndDecimalPosition() {
    Host host;
    CGpsWnd panel(host.Panels(), nullptr);
    panel.resize(180, 230);
    // Light blue, used for the added figures. The upper limit on red keeps out the white position
    // lines, which share the same box.
    const auto detail = [](QRgb c) { return qBlue(c) > 200 && qGreen(c) > 170 && qRed(c) < 190; };
    // Before a fix: no heading or decimal figures, and nothing to copy.
    const QImage before = Picture(panel);
    // These are the same areas that must hold figures after the update, so the empty result shows
    // that the text comes from the fix and not from the background picture.
    QCOMPARE(Count(before, QRect(128, 199, 40, 28), detail), 0);
    QCOMPARE(Count(before, QRect(40, 186, 128, 12), detail), 0);
    QVERIFY(!panel.CopyPositionAction()->isEnabled());

    panel.UpdatePosition("-3745.1234", "12701.5000", "225");
    const QImage after = Picture(panel);
    QVERIFY(Count(after, QRect(128, 199, 40, 14), detail) > 10);  // 225°
    QVERIFY(Count(after, QRect(128, 212, 40, 14), detail) > 8);   // SW
    QVERIFY(Count(after, QRect(40, 186, 128, 12), detail) > 40);  // -37.75206, 127.02500
    // The Part's lines stay where they were, in white.
    QVERIFY(Count(after, QRect(45, 199, 80, 14), IsWhite) > 30);

    // Checked before triggering, since a disabled action ignores trigger() and the clipboard check
    // would then fail without showing why.
    QVERIFY(panel.CopyPositionAction()->isEnabled());
    panel.CopyPositionAction()->trigger();
    // The copied text has five decimals, the map link below six.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-37.75206, 127.02500"));
    QCOMPARE(panel.MapUrl().toString(),
             QStringLiteral("https://www.openstreetmap.org/?mlat=-37.752056&mlon=127.025002#map=17/"
                            "-37.752056/127.025002"));
}

void PanelsTest::speedNeedle_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<QPoint>("end");
    // The dial has its zero at the lower left and turns clockwise one degree per km/h, so 180 km/h
    // lies half a turn from 0. The ends match the speedometer rows of NeedleTest.
    QTest::newRow("0") << 0 << QPoint(43, 139);
    QTest::newRow("60") << 60 << QPoint(35, 85);
    QTest::newRow("120") << 120 << QPoint(78, 52);
    QTest::newRow("180") << 180 << QPoint(128, 72);
    QTest::newRow("240") << 240 << QPoint(136, 126);
}

void PanelsTest::speedNeedle() {
    QFETCH(int, speed);
    QFETCH(QPoint, end);
    Host host;
    CSpeedWnd panel(host.Panels(), nullptr);
    panel.resize(180, 230);
    // A single update is enough for the needle, which depends on the current speed and not on the
    // change.
    panel.UpdateSpeed(speed);
    for (int scale : {1, 2}) {
        const QImage image = Picture(panel, scale);
        // Looked up in window coordinates, so one expected point serves both scales.
        QVERIFY2(IsNeedleRed(At(image, end.x(), end.y(), scale)),
                 qPrintable(QStringLiteral("needle end at scale %1").arg(scale)));
        // The km/h and mph figures in amber in their window.
        QVERIFY(Count(image, QRect(65 * scale, 141 * scale, 35 * scale, 26 * scale), IsAmber) > 20);
    }
}

void PanelsTest::speedFullWindowShowsFourFiguresInWhite() {
    Host host{true, 0};
    CSpeedWnd panel(host.Panels(), nullptr);
    panel.resize(94, 99);
    // Two updates, so that the speed change is a real figure, 2.8, and not the initial 0.0.
    panel.UpdateSpeed(90);
    panel.UpdateSpeed(100);
    const QImage image = Picture(panel);
    QCOMPARE(image.size(), QSize(94, 99));
    QCOMPARE(Count(image, image.rect(), IsNeedleRed), 0);
    // One area per figure: two lines in the upper box at y 19 and 33, two in the lower one at y 71
    // and 85.
    for (const QRect& figure : {QRect(20, 19, 30, 14), QRect(20, 33, 30, 14), QRect(15, 71, 35, 14),
                                QRect(15, 85, 35, 14)})
        QVERIFY2(Count(image, figure, IsWhite) > 15,
                 qPrintable(QStringLiteral("figure at y %1").arg(figure.y())));
    // The five rows between the two boxes are left to the window behind.
    QCOMPARE(qAlpha(image.pixel(47, 49)), 0);
}

void PanelsTest::accelBars_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("z");
    QTest::addColumn<QList<int>>("levels");    // lit in the panel colour
    QTest::addColumn<QList<int>>("negative");  // lit in the second colour
    // The level lists follow the axis order x, y, z. An axis lights at most one of the two
    // colours, so at least one of its two numbers is 0.
    QTest::newRow("nothing") << 0 << 0 << 0 << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
    QTest::newRow("first levels") << 1 << 19 << 20 << QList<int>{1, 1, 2} << QList<int>{0, 0, 0};
    // Both sides of a step: 160 / 20 + 1 and 179 / 20 + 1 are both 9 in whole numbers, 180 / 20 +
    // 1 is 10.
    QTest::newRow("high") << 160 << 179 << 180 << QList<int>{9, 9, 10} << QList<int>{0, 0, 0};
    QTest::newRow("beyond the top")
        << 1000 << 99 << 100 << QList<int>{10, 5, 6} << QList<int>{0, 0, 0};
    // Mixed signs in one update show that each axis picks its colour by itself: -179 lights nine
    // negative levels while z at 100 lights six positive ones.
    QTest::newRow("braking") << -179 << -5 << 100 << QList<int>{0, 0, 6} << QList<int>{9, 1, 0};
    QTest::newRow("far below") << -200 << -20 << -1 << QList<int>{0, 0, 0} << QList<int>{10, 2, 1};
}

void PanelsTest::accelBars() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, z);
    QFETCH(QList<int>, levels);
    QFETCH(QList<int>, negative);
    Host host;
    CAccelWnd panel(host.Panels(), nullptr);
    panel.resize(120, 201);
    panel.UpdateAcceleration(x, y, z);
    const QImage image = Picture(panel);
    // 175 rows are the bar picture, and the 26 below it hold the peak strip.
    QCOMPARE(image.size(), QSize(120, 175 + 26));
    const auto same = [](QRgb c, const QColor& colour) {
        // The mask drops the alpha byte, so only red, green and blue are compared. The match is
        // exact because bar cells are filled with a flat colour.
        return (c & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (int level = 0; level < 10; ++level) {
            // Each axis has two columns of cells that light together, so both are held to the same
            // expected level.
            for (int column = 0; column < 2; ++column) {
                const QRect cell = CAccelWnd::LevelCell(axis, column, level);
                int positive = 0, below = 0;
                for (int py = cell.top(); py <= cell.bottom(); ++py) {
                    for (int px = cell.left(); px <= cell.right(); ++px) {
                        positive += same(image.pixel(px, py), CAccelWnd::kPanelColour);
                        below += same(image.pixel(px, py), CAccelWnd::kNegativeColour);
                    }
                }
                const int area = cell.width() * cell.height();
                const QString where =
                    QStringLiteral("axis %1 column %2 level %3: %4 bar pixels, %5 negative")
                        .arg(axis)
                        .arg(column)
                        .arg(level)
                        .arg(positive)
                        .arg(below);
                // A lit cell must be filled to its last pixel and an unlit one must hold none of
                // the colour. With levels[axis] at 2, cells 0 and 1 are full and cells 2 to 9 are
                // not, which also catches a fill that spills into the next cell.
                QVERIFY2(positive == (level < levels[axis] ? area : 0), qPrintable(where));
                QVERIFY2(below == (level < negative[axis] ? area : 0), qPrintable(where));
            }
        }
    }
    // The numbers beside the stacked labels, in the panel colour.
    for (int axis = 0; axis < 3; ++axis) {
        // The lines are 14 pixels apart, at y 125, 139 and 153, near the bottom of the 175-row
        // picture.
        const QRect figure(45, 125 + 14 * axis, 40, 13);
        const int inks = Count(
            image, figure, [](QRgb c) { return qBlue(c) > 80 && qGreen(c) > 60 && qRed(c) < 90; });
        QVERIFY2(inks > 10, qPrintable(QStringLiteral("number of axis %1").arg(axis)));
    }
}

void PanelsTest::accelPeakStrip() {
    Host host;
    CAccelWnd panel(host.Panels(), nullptr);
    panel.resize(120, 201);
    // The larger value comes first, so the strip can pass only if it remembers earlier blocks: the
    // current x is 20 while its peak stays at -179.
    panel.UpdateAcceleration(-179, 10, 100);
    panel.UpdateAcceleration(20, -4, 101);
    QCOMPARE(panel.Peaks().Peak(0), -179);
    const QImage image = Picture(panel);
    // The X peak is a braking: printed in the negative colour's light tone; Z is positive.
    const auto warm = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 90 && qBlue(c) < 120; };
    // Light blue for a positive peak. It demands blue above 200 where the negative tone demands
    // blue below 120, so no pixel can count as both.
    const auto cool = [](QRgb c) { return qBlue(c) > 200 && qGreen(c) > 170 && qRed(c) < 190; };
    QVERIFY(Count(image, CAccelWnd::PeakRect(0), warm) > 10);
    // The x peak must not leave any positive colour behind, as it would if both tones were painted
    // over each other.
    QCOMPARE(Count(image, CAccelWnd::PeakRect(0), cool), 0);
    QVERIFY(Count(image, CAccelWnd::PeakRect(2), cool) > 10);
    // The unit line under the peaks.
    QVERIFY(Count(image, QRect(2, 188, 116, 11), [](QRgb c) { return qGray(c) > 120; }) > 20);
}

void PanelsTest::accelFullWindowShowsOnlyNumbers() {
    Host host{true, 0};
    CAccelWnd panel(host.Panels(), nullptr);
    panel.resize(94, 47);
    // Values with lit levels on each axis, so bars would show if this arrangement painted them.
    panel.UpdateAcceleration(200, -5, 1000);
    const QImage image = Picture(panel);
    QCOMPARE(image.size(), QSize(94, 47));
    for (int axis = 0; axis < 3; ++axis)
        QVERIFY(Count(image, QRect(30, 4 + 14 * axis, 40, 13), IsWhite) > 10);
    // The bar colour is compared exactly over the whole picture, because the bars would not have
    // their usual places in this smaller size.
    const int bars = Count(image, image.rect(), [](QRgb c) {
        return (c & 0xFFFFFF) == (CAccelWnd::kPanelColour.rgb() & 0xFFFFFF);
    });
    QCOMPARE(bars, 0);
}

void PanelsTest::lamps_data() {
    QTest::addColumn<bool>("fullWindow");
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QList<bool>>("events");    // Emergency, Shock, Video Loss
    QTest::addColumn<QList<bool>>("triggers");  // Trigger1..4, Tacho Trigger
    // The rows are repeated for both arrangements, as a word must light the same lamps whichever
    // pictures are used.
    for (bool full : {false, true}) {
        const char* arrangement = full ? "full window" : "normal";
        QTest::addRow("%s: 0", arrangement) << full << 0u << QList<bool>{false, false, false}
                                            << QList<bool>{false, false, false, false, false};
        QTest::addRow("%s: 0x24", arrangement) << full << 0x24u << QList<bool>{true, true, false}
                                               << QList<bool>{false, false, false, false, false};
        QTest::addRow("%s: 0x7C0", arrangement)
            << full << 0x7C0u << QList<bool>{false, false, false}
            << QList<bool>{true, true, true, true, true};
        QTest::addRow("%s: 0x25 after opening a folder", arrangement)
            << full << 0x25u << QList<bool>{true, true, false}
            << QList<bool>{false, false, false, false, false};
        // 0x13 is 0x10 + 0x02 + 0x01, three bits without a lamp.
        QTest::addRow("%s: 0x13 shows nothing", arrangement)
            << full << 0x13u << QList<bool>{false, false, false}
            << QList<bool>{false, false, false, false, false};
        // 0x288 is 0x200 + 0x80 + 0x08: Trigger4, Trigger2 and Video Loss.
        QTest::addRow("%s: video loss and two triggers", arrangement)
            << full << 0x288u << QList<bool>{false, false, true}
            << QList<bool>{false, true, false, true, false};
    }
}

void PanelsTest::lamps() {
    QFETCH(bool, fullWindow);
    QFETCH(quint32, word);
    QFETCH(QList<bool>, events);
    QFETCH(QList<bool>, triggers);
    Host host{fullWindow, word};
    // Both panels read the same word from one Host, and each has to pick out its own bits. Neither
    // is resized here, so the sizes checked below come from the arrangement.
    CEventWnd eventPanel(host.Panels(), nullptr);
    CTriggerWnd triggerPanel(host.Panels(), nullptr);
    // A failing check inside a lambda returns from the lambda alone, so the trigger panel is still
    // checked after the event panel has failed.
    const auto check = [&](const CLampColumnWnd& panel, const QList<bool>& lit, QSize size) {
        const QImage image = Picture(panel);
        QCOMPARE(image.size(), size);
        for (int row = 0; row < lit.size(); ++row) {
            // A point of the lamp's body right of its caption.
            const QRect place = CLampColumnWnd::RowRect(row, fullWindow);
            // Eight pixels in from the right edge at half height, clear of the letters, whose
            // colour would upset the comparison of red and blue.
            const QRgb body = image.pixel(place.right() - 8, place.center().y());
            const QString where = QStringLiteral("row %1").arg(row);
            if (lit[row]) {
                QVERIFY2(LooksRed(body), qPrintable(where + QStringLiteral(" should be lit")));
            } else {
                QVERIFY2(LooksBlue(body), qPrintable(where + QStringLiteral(" should be off")));
            }
        }
    };
    // Normal rows are 25 high with 2 between them: 3 * 25 + 2 * 2 = 79 and 5 * 25 + 4 * 2 = 133.
    // In the full window they touch, 20 each, giving 60 and 100.
    check(eventPanel, events, fullWindow ? QSize(100, 60) : QSize(170, 79));
    check(triggerPanel, triggers, fullWindow ? QSize(100, 100) : QSize(170, 133));
    if (!fullWindow) {
        // The two rows between lamps are not drawn.
        const QImage image = Picture(triggerPanel);
        // Rows 25 and 26 are the gap below the first lamp, rows 0 to 24. They must stay
        // transparent so that the window behind shows through.
        QCOMPARE(qAlpha(image.pixel(85, 25)), 0);
        QCOMPARE(qAlpha(image.pixel(85, 26)), 0);
    }
}

void PanelsTest::lampsReadTheWordWhenTheyPaint() {
    Host host;
    CEventWnd panel(host.Panels(), nullptr);
    // A point on the first lamp, Emergency, in the normal arrangement; the full window arrangement
    // needs its own point because its lamps are smaller.
    const QPoint emergency(160, 12);
    QVERIFY(LooksBlue(Picture(panel).pixel(emergency)));
    // The word changes in the Host without any call to the panel. A panel that kept a copy of the
    // word would still paint the lamp off.
    host.eventWord = 0x20;
    QVERIFY(LooksRed(Picture(panel).pixel(emergency)));
    // The arrangement is read afresh in the same way: the existing panel switches to the small
    // lamps with Emergency still lit.
    host.fullWindow = true;
    QVERIFY(LooksRed(Picture(panel).pixel(90, 10)));
    host.eventWord = 0;
    QVERIFY(LooksBlue(Picture(panel).pixel(90, 10)));
}

// The class is declared in a source file, so the generated moc code has to be included at the end
// of it, after the class is complete.
TAVI_WIDGET_TEST_MAIN(PanelsTest)
#include "panels_test.moc"
