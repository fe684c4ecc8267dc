// The video tile as a widget: status texts, on-screen texts and their refresh, the
// retained picture, and still pictures for capture, on both presentation paths.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include <QCoreApplication>
#include <QWidget>
#include <QtTest>

#include "display/overlay_wnd.h"
#include "display/video_manager4.h"
#include "display_test_support.h"

namespace tavi {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A picture of one colour that the tile can be handed as often as needed.
struct Uniform {
    test::Picture picture;
    explicit Uniform(std::uint8_t y, std::uint8_t u = 128, std::uint8_t v = 128, int width = kWidth,
                     int height = kHeight)
        : picture(test::UniformPicture(width, height, y, u, v)) {}
};

// An OpenGL that would work, for a presenter that draws nowhere.
GlCapabilities WorkingGl() {
    GlCapabilities caps;
    caps.context = true;
    caps.major = 3;
    caps.minor = 0;
    caps.formats = {true, true, true, true};
    return caps;
}

class TileWidgetTest : public QObject {
    Q_OBJECT

private:
    // A shown tile on a parent, on the bitmap path unless a presenter is given.
    struct Rig {
        ChannelZooms zooms;
        QWidget parent;
        CVideoManager4 tile;
        explicit Rig(int channel, COverlayWnd* presenter = nullptr,
                     CVideoManager4::Output output = CVideoManager4::Output::kScreen,
                     QSize size = QSize(kWidth, kHeight))
            : tile(channel, presenter, &parent, output, &zooms) {
            parent.resize(size);
            tile.Place(PixelRect{0, 0, size.width(), size.height()});
            tile.Stage().SetVisible(true);
            parent.show();
        }
        void Feed(const test::Picture& p, const FrameDescriptor& d) {
            tile.Stage().PrepareBuffer(p.width, p.height);
            tile.Stage().NewPicture(p.planes(), d);
            QCoreApplication::processEvents();
        }
        QImage Screen() { return tile.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    };

private slots:
    void statusTextOnBlack_data();
    void statusTextOnBlack();
    void statusTextsDiffer();
    void dateAndTimeOnTheSmallTilesOnly_data();
    void dateAndTimeOnTheSmallTilesOnly();
    void shownTextsChangeOncePerSecond();
    void presenterGetsTextsOncePerSecond();
    void repaintShowsTheLastPictureAgain();
    void captureWithTheNextPicture_data();
    void captureWithTheNextPicture();
    void captureFromTheLastPicture_data();
    void captureFromTheLastPicture();
    void stillIsTheConversionOfThePlanes_data();
    void stillIsTheConversionOfThePlanes();
    void scaledPictureIsCloseToAScaledReference();
    void widePictureIsLetterboxed_data();
    void widePictureIsLetterboxed();
    void everyTileCarriesItsLabel_data();
    void everyTileCarriesItsLabel();
    void zoomedTileNamesTheFactor();
    void countingTileTakesPicturesAndDrawsNone();
    void countingTileStillCaptures_data();
    void countingTileStillCaptures();
};

void TileWidgetTest::statusTextOnBlack_data() {
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("status");
    QTest::newRow("disabled") << 0 << 1 << "DISABLED";
    QTest::newRow("disabled, no signal") << 0 << 0 << "DISABLED";
    QTest::newRow("no signal") << 1 << 0 << "NO SIGNAL";
    QTest::newRow("enabled with signal") << 1 << 1 << "";
}

// Whatever picture was drawn last, a channel that is off or without a signal paints its
// status in white on black.
void TileWidgetTest::statusTextOnBlack() {
    QFETCH(int, enabled);
    QFETCH(int, signal);
    QFETCH(QString, status);
    Rig rig(2);
    const Uniform white(235);
    rig.Feed(white.picture, test::PictureAt(9, 0, 0, kWidth, kHeight));
    rig.tile.Stage().SetEnabled(std::uint32_t(enabled));
    rig.tile.Stage().SetSignal(std::uint32_t(signal));
    const QImage screen = rig.Screen();

    QCOMPARE(rig.tile.StatusText(), status);
    const QRect corner(10, kHeight - 20, 10, 10);
    const QRect textBox(kWidth / 2 - 50, kHeight / 2 - 15, 100, 25);
    if (status.isEmpty()) {
        QVERIFY(test::AllPixels(screen, corner, test::BitmapColour(235, 128, 128)));
    } else {
        QVERIFY(test::AllPixels(screen, corner, Qt::black));
        QVERIFY(test::HasPixelsBrighterThan(screen, textBox, 200));
        QVERIFY(!test::HasPixelsBrighterThan(screen, QRect(0, 0, kWidth, 60), 30));
    }
}

void TileWidgetTest::statusTextsDiffer() {
    Rig rig(0);
    rig.tile.Stage().SetEnabled(0);
    const QImage disabled = rig.Screen();
    rig.tile.Stage().SetEnabled(1);
    rig.tile.Stage().SetSignal(0);
    const QImage noSignal = rig.Screen();
    QVERIFY(disabled != noSignal);
}

void TileWidgetTest::dateAndTimeOnTheSmallTilesOnly_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("texts");
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        QTest::addRow("channel %d", ch) << ch << (ch >= 2);
    }
}

// On the bitmap path the two large tiles show the bare picture; the four small ones
// carry the date and the time in two colours at their top-left corner.
void TileWidgetTest::dateAndTimeOnTheSmallTilesOnly() {
    QFETCH(int, channel);
    QFETCH(bool, texts);
    Rig rig(channel);
    const Uniform grey(126);
    rig.Feed(grey.picture, test::PictureAt(9, 30, 15, kWidth, kHeight));
    const QImage screen = rig.Screen();
    const QRect textArea(0, 0, 90, 32);
    QCOMPARE(test::HasTwoColourText(screen, textArea), texts);
    QCOMPARE(test::AllPixels(screen, textArea, test::BitmapColour(126, 128, 128)), !texts);
    // Nothing is written anywhere else, voltage and caption included, but the tile's
    // label in the bottom-right corner, clear of those texts.
    const QRect label = rig.tile.LabelRect();
    QVERIFY(!label.isEmpty() && !label.intersects(textArea));
    QVERIFY(test::AllPixels(screen, QRect(90, 0, kWidth - 90, label.top()),
                            test::BitmapColour(126, 128, 128)));
    QVERIFY(test::AllPixels(
        screen, QRect(0, textArea.bottom() + 1, label.left(), kHeight - textArea.bottom() - 1),
        test::BitmapColour(126, 128, 128)));
}

// The texts on screen follow the recording's seconds, not the pictures: a second
// picture of the same second leaves them as they were.
void TileWidgetTest::shownTextsChangeOncePerSecond() {
    Rig rig(3);
    const Uniform grey(126);
    const QRect textArea(0, 0, 90, 32);
    rig.Feed(grey.picture, test::PictureAt(23, 59, 59, kWidth, kHeight, "FRONT", 1200));
    const QImage first = rig.Screen().copy(textArea);
    rig.Feed(grey.picture, test::PictureAt(23, 59, 59, kWidth, kHeight, "REAR", 1300));
    QCOMPARE(rig.Screen().copy(textArea), first);
    QCOMPARE(rig.tile.Texts().Caption(), std::string("FRONT"));
    QCOMPARE(rig.tile.Texts().Voltage(), std::string("13.00 V"));

    rig.Feed(grey.picture, test::PictureAt(0, 0, 0, kWidth, kHeight, "REAR", 1300));
    QVERIFY(rig.Screen().copy(textArea) != first);
    QCOMPARE(rig.tile.Texts().Caption(), std::string("REAR"));
    QCOMPARE(rig.tile.Texts().CurrentTime(), std::string("00:00:00"));
}

// Through the presenter the texts are handed over when the time text changes, so the
// voltage on screen also changes only once per second.
void TileWidgetTest::presenterGetsTextsOncePerSecond() {
    COverlayWnd presenter;
    QVERIFY(presenter.OpenPresenter(nullptr, {}, WorkingGl()));
    Rig rig(4, &presenter);
    const Uniform grey(126);
    rig.Feed(grey.picture, test::PictureAt(12, 0, 0, kWidth, kHeight, "CAM5", 1200));
    OsdTextSlot slot = presenter.OsdSlot(4);
    QCOMPARE(slot.Caption(), std::string_view("CAM5"));
    QCOMPARE(slot.Date(), std::string_view("2026/03/01"));
    QCOMPARE(slot.CurrentTime(), std::string_view("12:00:00"));
    QCOMPARE(slot.Voltage(), std::string_view("12.00 V"));

    rig.Feed(grey.picture, test::PictureAt(12, 0, 0, kWidth, kHeight, "OTHER", 1375));
    slot = presenter.OsdSlot(4);
    QCOMPARE(slot.Caption(), std::string_view("CAM5"));
    QCOMPARE(slot.Voltage(), std::string_view("12.00 V"));

    rig.Feed(grey.picture, test::PictureAt(12, 0, 1, kWidth, kHeight, "OTHER", 1375));
    slot = presenter.OsdSlot(4);
    QCOMPARE(slot.Caption(), std::string_view("OTHER"));
    QCOMPARE(slot.Voltage(), std::string_view("13.75 V"));
    QCOMPARE(slot.CurrentTime(), std::string_view("12:00:01"));
    QCOMPARE(slot.TimeLine(), std::string_view("12:00:00"));  // the time shown until now
    // The tile itself draws nothing over the presenter's picture.
    QVERIFY(rig.tile.UsesPresenter());
    QCOMPARE(rig.tile.DrawnPictures(), std::uint64_t(0));
}

// Covering and uncovering a tile (paused, or after the end) shows its last picture
// again; the tile keeps it, and nothing is converted again.
void TileWidgetTest::repaintShowsTheLastPictureAgain() {
    Rig rig(1);
    const Uniform red(82, 90, 240);
    rig.Feed(red.picture, test::PictureAt(10, 0, 0, kWidth, kHeight));
    const QImage before = rig.Screen();
    // The picture everywhere between the corner texts and its label.
    const int above = rig.tile.LabelRect().top();
    QVERIFY(
        test::AllPixels(before, QRect(0, 32, kWidth, above - 32), test::BitmapColour(82, 90, 240)));
    rig.tile.hide();
    rig.tile.show();
    QCoreApplication::processEvents();
    QCOMPARE(rig.Screen(), before);
    QCOMPARE(rig.tile.ReceivedPictures(), std::uint64_t(1));
}

void TileWidgetTest::captureWithTheNextPicture_data() {
    QTest::addColumn<bool>("presenter");
    QTest::newRow("bitmap path") << false;
    QTest::newRow("presenter") << true;
}

// A capture requested while playing is completed by the channel's next picture.
void TileWidgetTest::captureWithTheNextPicture() {
    QFETCH(bool, presenter);
    COverlayWnd overlay;
    if (presenter) QVERIFY(overlay.OpenPresenter(nullptr, {}, WorkingGl()));
    Rig rig(0, presenter ? &overlay : nullptr);
    const Uniform blue(41, 240, 110, 64, 48);
    rig.Feed(blue.picture, test::PictureAt(10, 0, 0, 64, 48));
    QCOMPARE(rig.tile.Stage().CaptureReady(), 0u);  // nothing was asked for

    rig.tile.Stage().SetCapturePending(1);
    rig.tile.Stage().SetCaptureReady(0);
    rig.Feed(blue.picture, test::PictureAt(10, 0, 0, 64, 48));
    QCOMPARE(rig.tile.Stage().CapturePending(), 0u);
    QCOMPARE(rig.tile.Stage().CaptureReady(), 1u);
    const QImage still = rig.tile.CaptureImage();
    QCOMPARE(still.size(), QSize(64, 48));
    QCOMPARE(still.pixelColor(10, 10), test::BitmapColour(41, 240, 110));
}

void TileWidgetTest::captureFromTheLastPicture_data() {
    QTest::addColumn<bool>("presenter");
    QTest::addColumn<int>("format");
    QTest::newRow("bitmap path") << false << 0;
    QTest::newRow("presenter, YV12") << true << 0;
    QTest::newRow("presenter, YUY2") << true << 1;
    QTest::newRow("presenter, UYVY") << true << 2;
}

// While paused no picture comes: the still picture is taken at once from the last one
// shown. Before any picture, the request stays pending.
void TileWidgetTest::captureFromTheLastPicture() {
    QFETCH(bool, presenter);
    QFETCH(int, format);
    COverlayWnd overlay;
    if (presenter) {
        QVERIFY(overlay.OpenPresenter(nullptr, COverlayWnd::Options{0, format}, WorkingGl()));
        QCOMPARE(int(overlay.Format()), format);
    }
    Rig rig(5, presenter ? &overlay : nullptr);
    rig.tile.Stage().SetCapturePending(1);
    rig.tile.Stage().MakeCaptureBitmap();
    QCOMPARE(rig.tile.Stage().CapturePending(), 1u);
    QCOMPARE(rig.tile.Stage().CaptureReady(), 0u);
    QVERIFY(rig.tile.CaptureImage().isNull());

    rig.tile.Stage().SetCapturePending(0);
    const Uniform green(145, 54, 34, 32, 16);
    rig.Feed(green.picture, test::PictureAt(10, 0, 0, 32, 16));
    rig.Screen();
    rig.tile.Stage().SetCapturePending(1);
    rig.tile.Stage().MakeCaptureBitmap();
    QCOMPARE(rig.tile.Stage().CapturePending(), 0u);
    QCOMPARE(rig.tile.Stage().CaptureReady(), 1u);
    const QImage still = rig.tile.CaptureImage();
    QCOMPARE(still.size(), QSize(32, 16));
    QCOMPARE(still.pixelColor(31, 15), test::BitmapColour(145, 54, 34));
}

void TileWidgetTest::stillIsTheConversionOfThePlanes_data() {
    QTest::addColumn<bool>("presenter");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("paused");
    const struct {
        const char* name;
        bool presenter;
        int format;
    } paths[] = {{"bitmap path", false, 0},
                 {"presenter, YV12", true, 0},
                 {"presenter, YUY2", true, 1},
                 {"presenter, UYVY", true, 2},
                 {"presenter, RGB32", true, 3}};
    for (const auto& path : paths) {
        QTest::addRow("%s, next picture", path.name) << path.presenter << path.format << false;
        QTest::addRow("%s, last picture", path.name) << path.presenter << path.format << true;
    }
}

// Whichever way the pictures reach the screen, a still is the decoder's planes converted
// as the bitmap path converts them, top row first; while paused it is the last picture
// even after the decoder has reused the buffer the planes came in.
void TileWidgetTest::stillIsTheConversionOfThePlanes() {
    QFETCH(bool, presenter);
    QFETCH(int, format);
    QFETCH(bool, paused);
    COverlayWnd overlay;
    if (presenter) {
        QVERIFY(overlay.OpenPresenter(nullptr, COverlayWnd::Options{0, format}, WorkingGl()));
        QCOMPARE(int(overlay.Format()), format);
    }
    Rig rig(3, presenter ? &overlay : nullptr);
    std::mt19937 rng(std::uint32_t(17 + format));
    test::Picture picture = test::RandomPicture(37, 21, rng);
    CDither converted;
    QVERIFY(converted.PrepareBuffer(37, 21));
    const QImage expected = QImage(converted.ConvertBgr24(picture.planes(), 37, 21), 37, 21, 3 * 37,
                                   QImage::Format_BGR888)
                                .mirrored(false, true);

    if (!paused) rig.tile.Stage().SetCapturePending(1);
    rig.Feed(picture, test::PictureAt(10, 0, 0, 37, 21));
    if (paused) {
        std::fill(picture.y.begin(), picture.y.end(), 0);
        std::fill(picture.u.begin(), picture.u.end(), 0);
        rig.tile.Stage().SetCapturePending(1);
        rig.tile.Stage().MakeCaptureBitmap();
    }
    QCOMPARE(rig.tile.Stage().CaptureReady(), 1u);
    const QImage still = rig.tile.CaptureImage();
    QCOMPARE(still.size(), QSize(37, 21));
    for (int r = 0; r < 21; ++r) {
        QVERIFY2(std::memcmp(still.constScanLine(r), expected.constScanLine(r), 3 * 37) == 0,
                 qPrintable(QStringLiteral("row %1 differs").arg(r)));
    }
}

// A picture larger than its tile is converted straight to the tile's size: what is on
// screen stays close to the full-size conversion scaled down smoothly, the right way up
// and the right way round, and a capture still gives the full-size picture.
void TileWidgetTest::scaledPictureIsCloseToAScaledReference() {
    constexpr int kBig = 2;  // the picture is twice the tile's size each way
    test::Picture picture = test::UniformPicture(kBig * kWidth, kBig * kHeight, 0, 0, 0);
    const int w = picture.width;
    const int h = picture.height;
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; ++x)
            picture.y[r * w + x] = std::uint8_t(30 + (150 * x) / w + (50 * r) / h);
    }
    for (int r = 0; r < h / 2; ++r) {
        for (int x = 0; x < w / 2; ++x) {
            picture.u[r * (w / 2) + x] = std::uint8_t(70 + (120 * r) / (h / 2));
            picture.v[r * (w / 2) + x] = std::uint8_t(190 - (110 * x) / (w / 2));
        }
    }
    CDither full;
    QVERIFY(full.PrepareBuffer(w, h));
    const std::uint8_t* bgr = full.ConvertBgr24(picture.planes(), w, h);
    QVERIFY(bgr != nullptr);
    const QImage reference =
        QImage(bgr, w, h, qsizetype(3) * w, QImage::Format_BGR888)
            .mirrored(false, true)
            .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);

    Rig rig(0);
    rig.tile.Stage().SetCapturePending(1);
    rig.Feed(picture, test::PictureAt(10, 0, 0, w, h));
    const QImage screen = rig.Screen();
    QCOMPARE(screen.size(), reference.size());
    // The label covers its corner of the picture.
    const QRect label = rig.tile.LabelRect();
    double total = 0;
    int worst = 0;
    int compared = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (label.contains(x, y)) continue;
            ++compared;
            const QColor a = screen.pixelColor(x, y);
            const QColor b = reference.pixelColor(x, y);
            for (const int d : {a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue()}) {
                total += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
        }
    }
    QVERIFY(compared > kWidth * kHeight * 3 / 4);
    QVERIFY2(total / (3.0 * compared) < 2.0, qPrintable(QString::number(total)));
    QVERIFY2(worst <= 12, qPrintable(QString::number(worst)));

    const QImage still = rig.tile.CaptureImage();
    QCOMPARE(still.size(), QSize(w, h));
    QCOMPARE(still.pixelColor(w - 1, 0),
             QColor(bgr[3 * ((h - 1) * w + w - 1) + 2], bgr[3 * ((h - 1) * w + w - 1) + 1],
                    bgr[3 * ((h - 1) * w + w - 1)]));
}

void TileWidgetTest::widePictureIsLetterboxed_data() {
    QTest::addColumn<bool>("stretch");
    QTest::newRow("shape kept") << false;
    QTest::newRow("stretched by the setting") << true;
}

// A 16:9 picture in a 4:3 tile keeps its shape: full width, 180 of the 240 rows, black
// bars of 30 rows above and below. Stretched, it fills the tile.
void TileWidgetTest::widePictureIsLetterboxed() {
    QFETCH(bool, stretch);
    Rig rig(0);
    rig.tile.SetStretchPictures(stretch);
    const Uniform grey(126, 128, 128, 640, 360);
    rig.Feed(grey.picture, test::PictureAt(9, 30, 15, 640, 360));
    const QImage screen = rig.Screen();
    const QColor picture = test::BitmapColour(126, 128, 128);
    const QColor bar = stretch ? picture : QColor(Qt::black);
    QVERIFY(test::AllPixels(screen, QRect(0, 50, kWidth, 140), picture));
    // The bars' rows, left of the label at the bottom (and the first and last rows of
    // the picture).
    QVERIFY(test::AllPixels(screen, QRect(0, 0, kWidth, 30), bar));
    QVERIFY(test::AllPixels(screen, QRect(0, 210, 100, 30), bar));
    QVERIFY(test::AllPixels(screen, QRect(0, 30, 100, 1), picture));
    QVERIFY(test::AllPixels(screen, QRect(0, 209, 100, 1), picture));
    // A tall picture gets bars at the sides.
    const Uniform tall(126, 128, 128, 240, 320);
    rig.Feed(tall.picture, test::PictureAt(9, 30, 16, 240, 320));
    const QImage side = rig.Screen();
    // 240 rows: 180 columns wide, from x = 70 (the right bar above the label).
    QVERIFY(test::AllPixels(side, QRect(0, 60, 70, 180), bar));
    const int labelTop = rig.tile.LabelRect().top();
    QVERIFY(test::AllPixels(side, QRect(250, 40, 70, labelTop - 40), bar));
    QVERIFY(test::AllPixels(side, QRect(70, 60, 180, labelTop - 60), picture));
}

void TileWidgetTest::everyTileCarriesItsLabel_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pixelSize");
    // The tiles of a 660 x 430 playback area: six tiles (two large, four small) and one
    // channel alone; and the small tiles of the smallest window.
    for (int ch = 0; ch < 6; ++ch) {
        const QSize six = ch < 2 ? QSize(330, 286) : QSize(165, 143);
        QTest::addRow("six tiles: channel %d", ch + 1) << ch << six << (ch < 2 ? 15 : 11);
        QTest::addRow("alone: channel %d", ch + 1) << ch << QSize(660, 430) << 15;
    }
    QTest::addRow("smallest window: channel 6") << 5 << QSize(150, 110) << 11;
}

// Every tile names its camera and the recording time of its picture to the second, in
// a label at least as large as the read-out's time on the big tiles, clear of the
// date and time the small tiles show at their top-left corner.
void TileWidgetTest::everyTileCarriesItsLabel() {
    QFETCH(int, channel);
    QFETCH(QSize, size);
    QFETCH(int, pixelSize);
    Rig rig(channel, nullptr, CVideoManager4::Output::kScreen, size);
    const Uniform grey(126);
    rig.Feed(grey.picture, test::PictureAt(9, 30, 15, kWidth, kHeight, "FRONT"));
    const TileLabel label = rig.tile.Label();
    QCOMPARE(label.camera, QStringLiteral("%1 \u00b7 FRONT").arg(channel + 1));
    QCOMPARE(label.dateTime, QStringLiteral("2026-03-01 09:30:15"));
    QCOMPARE(TileLabelFont(size).pixelSize(), pixelSize);
    const QImage screen = rig.Screen();
    const QRect at = rig.tile.LabelRect();
    QVERIFY2(!at.isEmpty(), "a label is drawn");
    QVERIFY2(QRect(QPoint(0, 0), size).contains(at), "inside the tile");
    QVERIFY2(!at.intersects(kTopLeftTexts), "clear of the date and time texts");
    QVERIFY2(at.height() >= 2 * pixelSize, "two lines of the label's size");
    // White text on a dark plate.
    int white = 0, dark = 0;
    for (int y = at.top(); y <= at.bottom(); ++y) {
        for (int x = at.left(); x <= at.right(); ++x) {
            const int g = qGray(screen.pixel(x, y));
            white += g > 230;
            dark += g < 80;
        }
    }
    QVERIFY2(white > 60 && dark > 200,
             qPrintable(QStringLiteral("%1 white, %2 dark").arg(white).arg(dark)));
}

void TileWidgetTest::zoomedTileNamesTheFactor() {
    Rig rig(0);
    const Uniform grey(126);
    rig.Feed(grey.picture, test::PictureAt(9, 30, 15, kWidth, kHeight));
    QVERIFY(rig.tile.Label().zoom.isEmpty());
    // The zoom the tile shows is the one it is given: the display surface's.
    const PixelRect whole{0, 0, kWidth, kHeight};
    rig.zooms.AimAt(0, kWidth / 2, kHeight / 2, whole, kWidth, kHeight);
    rig.zooms.ZoomIn(0, kWidth, kHeight);
    rig.zooms.ZoomIn(0, kWidth, kHeight);
    QCOMPARE(rig.tile.Label().zoom, QStringLiteral("Zoom x2.3"));
    // Keyboard zoom is about the middle: the part shown is centred on the picture.
    const PixelRect part = rig.tile.Zoom().VisibleSource(kWidth, kHeight);
    QVERIFY2(std::abs((part.x + part.Right()) / 2 - kWidth / 2) <= 2 &&
                 std::abs((part.y + part.Bottom()) / 2 - kHeight / 2) <= 2,
             qPrintable(QStringLiteral("%1,%2 %3,%4")
                            .arg(part.x)
                            .arg(part.y)
                            .arg(part.Right())
                            .arg(part.Bottom())));
    // Panning right moves it a quarter of its width, and stops at the picture's edge.
    const int before = part.x;
    rig.zooms.Pan(0, 0.25, 0, kWidth, kHeight);
    QCOMPARE(rig.tile.Zoom().VisibleSource(kWidth, kHeight).x, before + part.width / 4);
    for (int i = 0; i < 10; ++i) rig.zooms.Pan(0, 0.25, 0, kWidth, kHeight);
    rig.tile.update();
    QCOMPARE(rig.tile.Zoom().VisibleSource(kWidth, kHeight).Right(), kWidth);
    QCoreApplication::processEvents();
    const QImage screen = rig.Screen();
    const QRect at = rig.tile.LabelRect();
    QVERIFY(at.height() >= 3 * 15);  // camera, time and zoom lines
    int amber = 0;
    for (int y = at.top(); y <= at.bottom(); ++y)
        for (int x = at.left(); x <= at.right(); ++x)
            amber += qRed(screen.pixel(x, y)) > 200 && qBlue(screen.pixel(x, y)) < 140;
    QVERIFY(amber > 20);
}

// Without video output the tile takes and counts every picture and converts none: a
// working presenter beside it gets none of them, the tile paints black, and its status
// texts still show.
void TileWidgetTest::countingTileTakesPicturesAndDrawsNone() {
    COverlayWnd presenter;
    QVERIFY(presenter.OpenPresenter(nullptr, {}, WorkingGl()));
    Rig rig(3, &presenter, CVideoManager4::Output::kCountOnly);
    const Uniform red(82, 90, 240);
    for (int second = 0; second < 3; ++second)
        rig.Feed(red.picture, test::PictureAt(10, 0, second, kWidth, kHeight));
    const QImage screen = rig.Screen();

    QCOMPARE(rig.tile.ReceivedPictures(), std::uint64_t(3));
    QCOMPARE(rig.tile.ConvertedPictures(), std::uint64_t(0));
    QCOMPARE(rig.tile.DrawnPictures(), std::uint64_t(0));
    QVERIFY(!rig.tile.UsesPresenter());
    QVERIFY(test::AllPixels(screen, QRect(0, 0, kWidth, kHeight), Qt::black));
    ChannelSurface* surface = presenter.Surface(3);
    QVERIFY(surface == nullptr || surface->Latest() == nullptr);
    QCOMPARE(presenter.DrawnPictures(3), std::uint64_t(0));
    // The texts follow the pictures as on screen, for the status read-out.
    QCOMPARE(rig.tile.Texts().CurrentTime(), std::string("10:00:02"));

    rig.tile.Stage().SetSignal(0);
    const QRect textBox(kWidth / 2 - 50, kHeight / 2 - 15, 100, 25);
    QVERIFY(test::HasPixelsBrighterThan(rig.Screen(), textBox, 200));
    rig.tile.Stage().SetSignal(1);
    rig.Feed(red.picture, test::PictureAt(10, 0, 3, kWidth, kHeight));
    QVERIFY(test::AllPixels(rig.Screen(), QRect(0, 0, kWidth, kHeight), Qt::black));
}

void TileWidgetTest::countingTileStillCaptures_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("with the next picture") << false;
    QTest::newRow("paused, from the last picture") << true;
}

// A capture still gives the picture: the counting tile converts the planes it keeps
// only when a still is asked for.
void TileWidgetTest::countingTileStillCaptures() {
    QFETCH(bool, paused);
    Rig rig(0, nullptr, CVideoManager4::Output::kCountOnly);
    const Uniform blue(41, 240, 110, 64, 48);
    rig.Feed(blue.picture, test::PictureAt(10, 0, 0, 64, 48));
    QVERIFY(rig.tile.CaptureImage().isNull());

    rig.tile.Stage().SetCapturePending(1);
    if (paused) {
        rig.tile.Stage().MakeCaptureBitmap();
    } else {
        rig.Feed(blue.picture, test::PictureAt(10, 0, 1, 64, 48));
    }
    QCOMPARE(rig.tile.Stage().CapturePending(), 0u);
    const std::optional<StillPicture> still = rig.tile.TakeCapture();
    QVERIFY(still.has_value());
    QCOMPARE(still->image.size(), QSize(64, 48));
    QCOMPARE(still->image.pixelColor(63, 47), test::BitmapColour(41, 240, 110));
}

}  // namespace

int RunTileWidgetTests(int argc, char** argv) {
    TileWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tavi

#include "tile_widget_test.moc"
