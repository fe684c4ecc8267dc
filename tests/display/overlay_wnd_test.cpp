// The shared presenter without a window: whether it starts, its surfaces, layout and
// zoom anchor. (Drawing is looked at end-to-end under a real X server.)

#include <QtTest>

#include "display/overlay_wnd.h"
#include "display_test_support.h"

// Lets the capabilities travel through QVariant as a column of test data. It has to stand outside
// any namespace and before the first use of the type there.
Q_DECLARE_METATYPE(tavi::GlCapabilities)

namespace tavi {
namespace {

// Builds the capabilities a test wants without asking the machine. The formats are indexed by
// surface format, and a failure text is set only where there is no context.
GlCapabilities Gl(bool context, int major, std::array<bool, kSurfaceFormats> formats) {
    GlCapabilities caps;
    caps.context = context;
    caps.major = major;
    caps.formats = formats;
    caps.failure = context ? "" : "no OpenGL context can be created";
    return caps;
}

// Takes a copy, so the capabilities passed in keep their own renderer name. That name is what
// tells a software rasteriser from a graphics card.
GlCapabilities Named(GlCapabilities caps, const char* renderer) {
    caps.renderer = renderer;
    return caps;
}

// The rows below show the order of the entries: YV12, YUY2, UYVY, RGB32.
constexpr std::array<bool, kSurfaceFormats> kAll{true, true, true, true};
constexpr std::array<bool, kSurfaceFormats> kNone{false, false, false, false};

// None of these tests opens a window: each passes a null parent and made-up capabilities, so the
// results do not depend on the OpenGL of the machine.
class OverlayWndTest : public QObject {
    Q_OBJECT

private slots:
    void opening_data();
    void opening();
    void surfaceFollowsThePictureSize();
    void inactivePresenterTakesNoPictures();
    void layoutDecidesWhatIsShown();
    void zoomWorksOnTheSurfacesSize();
};

void OverlayWndTest::opening_data() {
    QTest::addColumn<GlCapabilities>("caps");
    QTest::addColumn<int>("overlayOption");
    QTest::addColumn<int>("firstFormat");
    QTest::addColumn<bool>("active");
    // Compared only in rows where the presenter starts. The 0 in the other rows has no meaning.
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("overlayTried");
    // A part of the failure text. Rows that expect success leave it empty, which matches any text.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("allowSoftwareGl");
    QTest::newRow("no context") << Gl(false, 0, kNone) << 0 << 0 << false << 0 << false
                                << "no OpenGL context" << false;
    QTest::newRow("OpenGL 1.5") << Gl(true, 1, kAll) << 0 << 0 << false << 0 << false << "too old"
                                << false;
    QTest::newRow("no format works")
        << Gl(true, 3, kNone) << 0 << 0 << false << 0 << false << "no surface format" << false;
    QTest::newRow("YV12 first") << Gl(true, 2, kAll) << 0 << 0 << true << 0 << false << "" << false;
    // The search takes the first format that works: entry 0 is unusable, so entry 1 is chosen.
    QTest::newRow("planar unusable: YUY2")
        << Gl(true, 2, {false, true, true, true}) << 0 << 0 << true << 1 << false << "" << false;
    // The search starts at firstFormat, so YV12 and YUY2 are passed over although both would work.
    QTest::newRow("from UYVY on") << Gl(true, 2, kAll) << 0 << 2 << true << 2 << false << ""
                                  << false;
    // Starting at 1, entries 1 and 2 do not work and entry 3 does. Entry 0 works as well but lies
    // before the start, and the search does not wrap round to it.
    QTest::newRow("only RGB32 left")
        << Gl(true, 4, {true, false, false, true}) << 0 << 1 << true << 3 << false << "" << false;
    // Asked for, a hardware overlay is not there; the presenter composes off-screen.
    QTest::newRow("overlay asked for")
        << Gl(true, 4, kAll) << 1 << 0 << true << 0 << true << "" << false;
    // Only option 1 counts as asking for an overlay. With 2 the presenter starts the same way but
    // reports no attempt.
    QTest::newRow("overlay option 2")
        << Gl(true, 4, kAll) << 2 << 0 << true << 0 << false << "" << false;
    // On a software rasteriser the tiles paint their own pictures, unless OpenGL is forced.
    QTest::newRow("llvmpipe") << Named(Gl(true, 4, kAll), "llvmpipe (LLVM 15.0.6, 256 bits)") << 0
                              << 0 << false << 0 << false << "draws on the processor" << false;
    QTest::newRow("softpipe") << Named(Gl(true, 3, kAll), "softpipe") << 0 << 0 << false << 0
                              << false << "softpipe" << false;
    QTest::newRow("swrast") << Named(Gl(true, 2, kAll), "Software Rasterizer (swrast)") << 0 << 0
                            << false << 0 << false << "swrast" << false;
    // The same renderer is refused in the llvmpipe row. Here allowSoftwareGl alone turns the
    // answer round.
    QTest::newRow("llvmpipe, OpenGL forced")
        << Named(Gl(true, 4, kAll), "llvmpipe (LLVM 15.0.6, 256 bits)") << 0 << 0 << true << 0
        << false << "" << true;
    QTest::newRow("real GPU") << Named(Gl(true, 4, kAll), "Mesa Intel(R) UHD Graphics 620") << 0
                              << 0 << true << 0 << false << "" << false;
}

void OverlayWndTest::opening() {
    QFETCH(GlCapabilities, caps);
    QFETCH(int, overlayOption);
    QFETCH(int, firstFormat);
    QFETCH(bool, active);
    QFETCH(int, format);
    QFETCH(bool, overlayTried);
    QFETCH(QString, failure);
    QFETCH(bool, allowSoftwareGl);
    COverlayWnd presenter;
    // The result of opening and the state kept afterwards, read by IsActive, have to agree.
    QCOMPARE(presenter.OpenPresenter(nullptr, {overlayOption, firstFormat, allowSoftwareGl}, caps),
             active);
    QCOMPARE(presenter.IsActive(), active);
    QCOMPARE(presenter.OverlayTried(), overlayTried);
    QVERIFY(QString::fromStdString(presenter.Failure()).contains(failure));
    // The line the programs log: what it runs on, or why the tiles paint for themselves.
    // An overlay asked for is never there: the presenter says it composes off-screen.
    const QString description = QString::fromStdString(presenter.Description());
    QVERIFY2(description.startsWith(active ? "presenter: OpenGL" : "bitmap path: "),
             qPrintable(description));
    // The remark about the missing overlay appears exactly when one was asked for, so it must be
    // absent in the other rows too.
    QCOMPARE(description.contains("no hardware overlay available"), overlayTried);
    if (active) {
        QVERIFY2(
            description.contains(
                QString("%1 surfaces, off-screen").arg(SurfaceFormatName(SurfaceFormatAt(format)))),
            qPrintable(description));
        QVERIFY(description.contains(QString::fromStdString(caps.renderer)));
        QCOMPARE(int(presenter.Format()), format);
        // All channels have a surface of the initial size and the chosen format as soon as the
        // presenter is open, before any picture arrives.
        for (int ch = 0; ch < kPlayerChannels; ++ch) {
            QCOMPARE(presenter.Surface(ch)->Width(), COverlayWnd::kInitialSurfaceWidth);
            QCOMPARE(presenter.Surface(ch)->Height(), COverlayWnd::kInitialSurfaceHeight);
            QCOMPARE(int(presenter.Surface(ch)->Format()), format);
        }
    } else {
        // A presenter that did not start has no surfaces, so callers must expect a null pointer
        // here.
        QVERIFY(presenter.Surface(0) == nullptr);
        // Not started now means not started for good.
        QVERIFY(!presenter.OpenPresenter(nullptr, {}, Gl(true, 4, kAll)));
    }
}

// A channel whose pictures grow from 320 x 240 to 704 x 480 gets a new surface with the
// first large picture, and that picture is the one shown.
void OverlayWndTest::surfaceFollowsThePictureSize() {
    COverlayWnd presenter;
    QVERIFY(presenter.OpenPresenter(nullptr, {}, Gl(true, 2, kAll)));
    const test::Picture small = test::UniformPicture(320, 240, 16, 128, 128);
    const test::Picture large = test::UniformPicture(704, 480, 235, 128, 128);
    QVERIFY(presenter.PresentChannel(3, small.planes(), 320, 240));
    // The first picture has the size the surface was created with, so nothing is made anew.
    QCOMPARE(presenter.Surface(3)->Recreations(), 0);
    QVERIFY(presenter.PresentChannel(3, large.planes(), 704, 480));
    QCOMPARE(presenter.Surface(3)->Recreations(), 1);
    const SurfacePicture* shown = presenter.Surface(3)->Latest();
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->width, 704);
    QCOMPARE(shown->height, 480);
    // The two pictures differ in luma, 16 against 235, so the first byte tells which one the new
    // surface holds.
    QCOMPARE(shown->bytes.front(), std::uint8_t(235));
    // The other channels keep theirs.
    QCOMPARE(presenter.Surface(2)->Width(), 320);
    // Channels run from 0 to 5. Numbers on either side are turned down with false and touch no
    // surface.
    QVERIFY(!presenter.PresentChannel(6, small.planes(), 320, 240));
    QVERIFY(!presenter.PresentChannel(-1, small.planes(), 320, 240));
}

void OverlayWndTest::inactivePresenterTakesNoPictures() {
    COverlayWnd presenter;
    QVERIFY(!presenter.OpenPresenter(nullptr, {}, Gl(false, 0, kNone)));
    const test::Picture p = test::UniformPicture(320, 240, 16, 128, 128);
    // The refusal is reported by the return value, so a caller can tell that the picture was not
    // taken.
    QVERIFY(!presenter.PresentChannel(0, p.planes(), 320, 240));
    QVERIFY(presenter.Surface(0) == nullptr);  // nothing to zoom on
}

void OverlayWndTest::layoutDecidesWhatIsShown() {
    COverlayWnd presenter;
    QVERIFY(presenter.OpenPresenter(nullptr, {}, Gl(true, 2, kAll)));
    TileLayout layout;
    layout.SetArea(800, 600);
    presenter.SetLayout(layout);
    // A new layout shows all six channels until Arrange says otherwise.
    for (int ch = 0; ch < kPlayerChannels; ++ch) QVERIFY(presenter.ChannelShown(ch));
    // 800 x 600 gives cells of 200 x 200, and channel 1 covers two by two of them from x = 400.
    QCOMPARE(presenter.ChannelRect(1), (PixelRect{400, 0, 400, 400}));
    QCOMPARE(presenter.ChannelRect(5), (PixelRect{600, 400, 200, 200}));
    layout.Arrange(kLayoutSingle, 4);
    // The layout is handed over again after Arrange, so that the presenter works with the new
    // arrangement.
    presenter.SetLayout(layout);
    QCOMPARE(presenter.LayoutCode(), kLayoutSingle);
    QCOMPARE(presenter.SelectedChannel(), 4);
    QVERIFY(presenter.ChannelShown(4));
    QVERIFY(!presenter.ChannelShown(1));
    QCOMPARE(presenter.ChannelRect(4), (PixelRect{0, 0, 800, 600}));
    // A hidden channel gets an empty rectangle, not the one it had among the six tiles.
    QCOMPARE(presenter.ChannelRect(1), PixelRect{});
}

// The presenter draws the zoom it is given: the display surface's one zoom state,
// stepped on the size of the channel's surface (the picture's, not the area's).
void OverlayWndTest::zoomWorksOnTheSurfacesSize() {
    // Declared before the presenter, which is given a pointer to it, so that the zooms outlive the
    // presenter.
    ChannelZooms zooms;
    COverlayWnd presenter(&zooms);
    QVERIFY(presenter.OpenPresenter(nullptr, {}, Gl(true, 2, kAll)));
    const test::Picture p = test::UniformPicture(704, 480, 16, 128, 128);
    // This picture brings the surface of channel 1 to 704 x 480, the size the zoom steps below are
    // taken on.
    QVERIFY(presenter.PresentChannel(1, p.planes(), 704, 480));
    TileLayout layout;
    layout.SetArea(800, 600);
    layout.Arrange(kLayoutSingle, 1);
    presenter.SetLayout(layout);
    const PixelRect r = presenter.ChannelRect(1);
    // 799, 599 is the last pixel of the 800 x 600 rectangle, so the zoom is anchored in its
    // bottom-right corner.
    QVERIFY(zooms.SetAnchor(1, 799, 599, r));
    zooms.ZoomIn(1, presenter.Surface(1)->Width(), presenter.Surface(1)->Height());
    // Two thirds of 704 x 480 against the bottom-right corner of the picture.
    QCOMPARE(presenter.Zoom(1).SourceRect(), PixelRect::FromEdges(236, 160, 704, 480));
    QCOMPARE(presenter.Zoom(0).Level(), 0);
    // Stepping out uses the same surface size as stepping in and ends at level 0 again.
    zooms.ZoomOut(1, presenter.Surface(1)->Width(), presenter.Surface(1)->Height());
    QCOMPARE(presenter.Zoom(1).Level(), 0);
}

}  // namespace

// Called by name from the main function of the test program, which has created the QApplication by
// then and counts a result other than 0 as failure.
int RunOverlayWndTests(int argc, char** argv) {
    OverlayWndTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tavi

#include "overlay_wnd_test.moc"
