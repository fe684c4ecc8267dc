// The playback area's display surface: which path draws the pictures, and how clicks,
// double clicks and the wheel reach the controller and the main window.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include "display/display_surface.h"
#include "display/renderer_settings.h"
#include "display_test_support.h"

namespace tavi {
namespace {

// The rectangles expected in followsItsParentsSize cut the width into quarters and the height into
// thirds. 603 = 4 x 150 + 3, so x from 600 to 602 belongs to no tile, and the tests for points
// between tiles aim there. A width divisible by four would leave them no such point.
constexpr int kAreaWidth = 603;  // six tiles leave a 3-pixel gap at the right
constexpr int kAreaHeight = 600;

// The failure text has to contain the reason that presenterUnavailable looks for in the surface's
// renderer description.
GlCapabilities NoContext() {
    GlCapabilities caps;
    caps.failure = "no OpenGL context can be created";
    return caps;
}

// The context exists here and failure stays unset, so the words "too old" must come from the check
// of the version, not from these capabilities.
GlCapabilities TooOld() {
    GlCapabilities caps;
    caps.context = true;
    caps.major = 1;
    caps.minor = 4;
    return caps;
}

// A surface with the engine's controller attached, as the main window sets them up.
struct Area {
    // The order of the members matters: the controller is built from the four before it, so it
    // stands last and is built after them.
    test::SilentSink sink;
    SystemClock clock;
    test::EmptyStore store;
    CDisplaySurface surface;
    std::unique_ptr<CDisplayWnd> controller;

    // The surface has no parent, so it is a window of its own and its local points map straight to
    // the screen.
    explicit Area(const CDisplaySurface::Options& options) : surface(nullptr, options) {
        CDisplayWnd::Decoders decoders;
        for (int ch = 0; ch < kPlayerChannels; ++ch) {
            // TileOnlyDecoder keeps a reference to the surface's tile, so the surface has to
            // outlive the decoders, which the controller takes over below.
            decoders[ch] = std::make_unique<test::TileOnlyDecoder>(surface.Tile(ch));
        }
        controller = std::make_unique<CDisplayWnd>(sink, clock, store, std::move(decoders),
                                                   surface.EnginePresenter());
        // Size, controller and visibility are settled in this order and the pending events are
        // handled, so each test starts from a surface already laid out for 603 x 600.
        surface.resize(kAreaWidth, kAreaHeight);
        surface.AttachController(controller.get());
        surface.show();
        QCoreApplication::processEvents();
        // What the main window does with a zoom the pointer asks for.
        QObject::connect(&surface, &CDisplaySurface::areaRequested,
                         [this](const AreaRequest& request, QPoint globalPos) {
                             // Only the two zoom kinds are carried out. Other requests, such as
                             // the one a double click makes, go no further than the test's signal
                             // spy, so the layout changes only when a test calls Relayout itself.
                             if (request.kind != AreaRequest::Kind::kZoomIn &&
                                 request.kind != AreaRequest::Kind::kZoomOut)
                                 return;
                             // The aim comes before the step, because the step is taken around the
                             // anchor that is set at that moment.
                             surface.AimZoom(request.channel, globalPos);
                             request.kind == AreaRequest::Kind::kZoomIn
                                 ? surface.ZoomIn(request.channel)
                                 : surface.ZoomOut(request.channel);
                         });
    }
    // The controller goes first, while the tiles its decoders refer to, and the sink, clock and
    // store it was given, still exist.
    ~Area() { controller.reset(); }

    // Every channel gets a picture, so that there is something to zoom.
    void FeedAll() {
        const test::Picture p = test::UniformPicture(320, 240, 126, 128, 128);
        for (int ch = 0; ch < kPlayerChannels; ++ch) {
            // The buffer is prepared for 320 x 240 before the picture of that size arrives.
            surface.Tile(ch).PrepareBuffer(320, 240);
            surface.Tile(ch).NewPicture(p.planes(), test::PictureAt(9, 0, 0, 320, 240));
        }
        // Handles whatever the new pictures have queued, so that the grab below works on an
        // up-to-date surface.
        QCoreApplication::processEvents();
        surface.grab();  // paints every tile once
    }
    // Works on the layout in force at the call and gives a point local to the surface. A tile at
    // 400, 0 of 400 x 400 would give 600, 200.
    QPoint CentreOf(int channel) const {
        const PixelRect r = surface.Layout().Rect(channel);
        return QPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The turn goes in as a vertical angle delta, 120 being one notch of a common wheel. The event
    // is sent straight to the surface, so even a point outside it arrives, and sendEvent returns
    // only after it is handled, so tests can check the result on the next line.
    void Wheel(QPoint local, int delta) {
        const QPoint global = surface.mapToGlobal(local);
        QWheelEvent event(QPointF(local), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&surface, &event);
    }
};

// Pins the pointer tests to the bitmap path, so that they run alike on machines with and without a
// usable OpenGL.
CDisplaySurface::Options BitmapOptions() {
    CDisplaySurface::Options options;
    options.renderer.forceBitmap = true;
    options.renderer.forcedBy = QStringLiteral("the test");
    return options;
}

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the test it is named after. The tests share no fixture: each builds its own surface, so
// their order does not matter.
class DisplaySurfaceTest : public QObject {
    Q_OBJECT

private slots:
    void rendererChosenBy_data();
    void rendererChosenBy();
    void presenterUnavailable_data();
    void presenterUnavailable();
    void offScreenWindowSystemGetsNoPresenter();
    void followsItsParentsSize();
    void doubleClickShowsThatChannelAlone();
    void doubleClickOnTheSingleChannelReturnsToSix();
    void doubleClickBetweenTilesKeepsTheSelection();
    void rightClickAsksForTheMenu();
    void wheelZoomsTheChannelUnderThePointer();
    void wheelInTheSingleLayoutZoomsTheSelectedChannel();
    void nothingToZoomBeforeAPicture();
};

void DisplaySurfaceTest::rendererChosenBy_data() {
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("chosen");  // empty: the machine decides
    // A part of the text expected in forcedBy. An empty string is contained in any text, so rows
    // that leave it empty do not check the origin.
    QTest::addColumn<QString>("by");
    QTest::newRow("nothing") << QByteArray() << QString() << ""
                             << "";
    QTest::newRow("environment") << QByteArray("bitmap") << QString() << "bitmap"
                                 << "TAVI_RENDERER";
    // The value is matched without regard to case.
    QTest::newRow("environment, other case") << QByteArray("Bitmap") << QString() << "bitmap"
                                             << "TAVI_RENDERER";
    QTest::newRow("environment opengl") << QByteArray("opengl") << QString() << "opengl"
                                        << "";
    QTest::newRow("setting") << QByteArray() << QString("bitmap") << "bitmap"
                             << "Options/Renderer";
    QTest::newRow("setting, other value") << QByteArray() << QString("auto") << ""
                                          << "";
    // An unknown value counts as no choice at all: none of the three flags may be set.
    QTest::newRow("setting, unknown value") << QByteArray() << QString("gdi") << ""
                                            << "";
    // The environment wins: OpenGL asked for there overrides a setting that asks for bitmaps.
    QTest::newRow("environment opengl over setting")
        << QByteArray("opengl") << QString("bitmap") << "opengl"
        << "TAVI_RENDERER=opengl";
    // Blanks around the value are dropped as well as its case ignored, so " NONE " means none.
    QTest::newRow("environment none") << QByteArray(" NONE ") << QString() << "none"
                                      << "TAVI_RENDERER=none";
    QTest::newRow("setting none") << QByteArray() << QString("none") << "none"
                                  << "Options/Renderer";
    // The environment also wins against none, so precedence goes by where a value comes from, not
    // by what it asks for.
    QTest::newRow("environment bitmap over setting none")
        << QByteArray("bitmap") << QString("none") << "bitmap"
        << "TAVI_RENDERER=bitmap";
    QTest::newRow("environment none over setting opengl")
        << QByteArray("none") << QString("opengl") << "none"
        << "TAVI_RENDERER=none";
}

// The renderer can be forced from the environment or the settings. Forced bitmaps: no
// presenter starts and every tile draws its pictures itself. None: no presenter starts
// either, and the tiles take the pictures and draw none.
void DisplaySurfaceTest::rendererChosenBy() {
    QFETCH(QByteArray, environment);
    QFETCH(QString, setting);
    QFETCH(QString, chosen);
    QFETCH(QString, by);
    // Rows without an environment value put in an empty string, which has to count as no choice,
    // just like a variable that is not set.
    qputenv("TAVI_RENDERER", environment);
    {
        // The inner scope destroys this QSettings, which writes its changes out, before Read looks
        // at the settings. The key is removed first so that a row without a setting does not see
        // the value of an earlier one.
        QSettings settings(QStringLiteral("TaviPlayer"), QStringLiteral("TaviPlayer"));
        settings.remove(QStringLiteral("Options/Renderer"));
        if (!setting.isEmpty()) settings.setValue(QStringLiteral("Options/Renderer"), setting);
    }
    const RendererSettings read = RendererSettings::Read();
    // Environment and settings are cleared before the first comparison. A failing QCOMPARE returns
    // from the function at once, and a leftover value would then change the rows and tests that
    // follow.
    qunsetenv("TAVI_RENDERER");
    QSettings(QStringLiteral("TaviPlayer"), QStringLiteral("TaviPlayer"))
        .remove(QStringLiteral("Options/Renderer"));
    // Each flag is compared with the one expected choice, so a second flag set by mistake fails
    // too. With an empty choice all three must be false.
    QCOMPARE(read.forceBitmap, chosen == QLatin1String("bitmap"));
    QCOMPARE(read.forceOpenGl, chosen == QLatin1String("opengl"));
    QCOMPARE(read.noVideo, chosen == QLatin1String("none"));
    QVERIFY(read.forcedBy.contains(by));
    // For the other rows the path depends on the OpenGL of the machine, so there is nothing fixed
    // to check beyond the settings read.
    if (chosen != QLatin1String("bitmap") && chosen != QLatin1String("none")) return;

    CDisplaySurface::Options options;
    options.renderer = read;
    options.capabilities = nullptr;  // neither looks at OpenGL
    Area area(options);
    QVERIFY(!area.surface.PresenterActive());
    QVERIFY(area.surface.Overlay().View() == nullptr);
    QCOMPARE(QString::fromLatin1(area.surface.RendererName()), chosen);
    // The origin of a forced choice must also show in the text that describes the renderer, not
    // just in the settings.
    QVERIFY(area.surface.RendererDescription().contains(by));
    area.FeedAll();
    const QImage screen = area.surface.grab().toImage();
    const QPoint centre = area.CentreOf(0);
    QVERIFY(!area.surface.TileWidget(0).UsesPresenter());
    if (chosen == QLatin1String("bitmap")) {
        QCOMPARE(screen.pixelColor(centre), test::BitmapColour(126, 128, 128));
        // The tile has been painted twice by now, once in FeedAll and once by the grab above, yet
        // the picture was converted once: repainting reuses the converted picture.
        QCOMPARE(area.surface.TileWidget(0).ConvertedPictures(), std::uint64_t(1));
        return;
    }
    // The pictures do arrive, as the received count of 1 shows, but none is converted or counted
    // as shown, and the tiles stay black.
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        QCOMPARE(screen.pixelColor(area.CentreOf(ch)), QColor(Qt::black));
        QCOMPARE(area.surface.TileWidget(ch).ReceivedPictures(), std::uint64_t(1));
        QCOMPARE(area.surface.TileWidget(ch).ConvertedPictures(), std::uint64_t(0));
        QCOMPARE(area.surface.PicturesShown(ch), std::uint64_t(0));
    }
}

void DisplaySurfaceTest::presenterUnavailable_data() {
    QTest::addColumn<GlCapabilities>("caps");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no OpenGL") << NoContext() << "no OpenGL context";
    QTest::newRow("OpenGL too old") << TooOld() << "too old";
}

// Without a usable OpenGL the presenter stays off and the tiles draw.
void DisplaySurfaceTest::presenterUnavailable() {
    QFETCH(GlCapabilities, caps);
    QFETCH(QString, reason);
    CDisplaySurface::Options options;
    // Nothing is forced, so the capabilities alone decide.
    options.renderer = RendererSettings{};
    // The surface gets a pointer to this local, which is declared before the area and so outlives
    // it.
    options.capabilities = &caps;
    Area area(options);
    QVERIFY(!area.surface.PresenterActive());
    QVERIFY(area.surface.Overlay().View() == nullptr);
    QVERIFY(area.surface.RendererDescription().contains(reason));
    area.FeedAll();
    const QImage screen = area.surface.grab().toImage();
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        // With no presenter, each of the six tiles has to show its own picture in the colour that
        // the bitmap conversion gives.
        QCOMPARE(screen.pixelColor(area.CentreOf(ch)), test::BitmapColour(126, 128, 128));
        QVERIFY(area.surface.TileWidget(ch).DrawnPictures() > 0);
    }
}

// Qt's off-screen window system may give an OpenGL context yet cannot show an OpenGL
// view: the machine's own check refuses it and the tiles draw.
void DisplaySurfaceTest::offScreenWindowSystemGetsNoPresenter() {
    // The test program picks the off-screen platform only when QT_QPA_PLATFORM is empty, so these
    // tests can also run on another one, where the probe may well find a context.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        QSKIP("runs on the off-screen window system only");
    }
    const GlCapabilities caps = GlCapabilities::Probe();
    // The probe has to report no context here even where Qt could create one, and its failure text
    // names the platform as the reason.
    QVERIFY(!caps.context);
    QVERIFY(QString::fromStdString(caps.failure).contains(QStringLiteral("offscreen")));
    // No capabilities are handed in, unlike in presenterUnavailable, so this covers the surface's
    // own look at the machine.
    CDisplaySurface::Options options;
    options.renderer = RendererSettings{};
    Area area(options);
    QVERIFY(!area.surface.PresenterActive());
    area.FeedAll();
    QCOMPARE(area.surface.grab().toImage().pixelColor(area.CentreOf(5)),
             test::BitmapColour(126, 128, 128));
}

// Put into the main window's playback area, the surface fills it through every resize
// and the tiles are laid out again for the new size.
void DisplaySurfaceTest::followsItsParentsSize() {
    QWidget playbackArea;
    playbackArea.resize(400, 300);
    // The playback area owns the surface as its child. It is declared first and so destroyed last,
    // after the controller and the decoders that refer to the surface's tiles.
    auto* surface = new CDisplaySurface(&playbackArea, BitmapOptions());
    // The surface takes its parent's size on construction, before anything is shown.
    QCOMPARE(surface->geometry(), QRect(0, 0, 400, 300));
    test::SilentSink sink;
    SystemClock clock;
    test::EmptyStore store;
    CDisplayWnd::Decoders decoders;
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        decoders[ch] = std::make_unique<test::TileOnlyDecoder>(surface->Tile(ch));
    }
    CDisplayWnd controller(sink, clock, store, std::move(decoders), surface->EnginePresenter());
    surface->AttachController(&controller);
    playbackArea.show();
    // The cells are 400 / 4 = 100 wide and 300 / 3 = 100 high. Channel 1 covers two by two of them
    // from the third column on, hence 200, 0 and 200 x 200.
    QCOMPARE(surface->TileWidget(1).geometry(), QRect(200, 0, 200, 200));

    playbackArea.resize(800, 600);
    QCoreApplication::processEvents();
    QCOMPARE(surface->geometry(), QRect(0, 0, 800, 600));
    QCOMPARE(surface->TileWidget(1).geometry(), QRect(400, 0, 400, 400));
    // With cells of 200 x 200, channel 5 is the single cell in the last column and the last row: x
    // = 3 x 200, y = 2 x 200.
    QCOMPARE(surface->TileWidget(5).geometry(), QRect(600, 400, 200, 200));

    // One channel alone fills the area, and keeps filling it through a resize.
    controller.SetSelectedChannel(3);
    // The single layout shows the selected channel, so the selection is made first.
    controller.Relayout(kLayoutSingle);
    QCOMPARE(surface->TileWidget(3).geometry(), QRect(0, 0, 800, 600));
    QVERIFY(surface->TileWidget(3).isVisible());
    QVERIFY(!surface->TileWidget(1).isVisible());
    // The overlay follows the same layout even though its presenter is off on the bitmap path. A
    // hidden channel has an empty rectangle there.
    QCOMPARE(surface->Overlay().ChannelRect(3), (PixelRect{0, 0, 800, 600}));
    QCOMPARE(surface->Overlay().ChannelRect(1), PixelRect{});
    playbackArea.resize(400, 300);
    QCoreApplication::processEvents();
    QCOMPARE(surface->TileWidget(3).geometry(), QRect(0, 0, 400, 300));
    QCOMPARE(surface->Overlay().ChannelRect(3), (PixelRect{0, 0, 400, 300}));
    // In an area 400 x 300 the last point inside is 399, 299. One step further, at x = 400, there
    // is no channel and the answer is -1.
    QCOMPARE(surface->ChannelAtScreen(surface->mapToGlobal(QPoint(399, 299))), 3);
    QCOMPARE(surface->ChannelAtScreen(surface->mapToGlobal(QPoint(400, 10))), -1);
}

void DisplaySurfaceTest::doubleClickShowsThatChannelAlone() {
    Area area(BitmapOptions());
    QSignalSpy requests(&area.surface, &CDisplaySurface::areaRequested);
    QTest::mouseDClick(&area.surface, Qt::LeftButton, {}, area.CentreOf(3));
    // A double click is made of several mouse events, but just one request may come out of it.
    QCOMPARE(requests.size(), 1);
    const auto request = requests.front().at(0).value<AreaRequest>();
    QVERIFY(request.kind == AreaRequest::Kind::kShowChannelAlone);
    QCOMPARE(request.channel, 3);
    // The request carries the point in screen coordinates, the form that AimZoom is given too.
    QCOMPARE(requests.front().at(1).toPoint(), area.surface.mapToGlobal(area.CentreOf(3)));
}

void DisplaySurfaceTest::doubleClickOnTheSingleChannelReturnsToSix() {
    Area area(BitmapOptions());
    area.controller->SetSelectedChannel(3);
    area.controller->Relayout(kLayoutSingle);
    QSignalSpy requests(&area.surface, &CDisplaySurface::areaRequested);
    // Channel 3 fills the whole area now, so any point in it will do. The same gesture asks for
    // the opposite change, because the answer depends on the layout in force.
    QTest::mouseDClick(&area.surface, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(requests.size(), 1);
    QVERIFY(requests.front().at(0).value<AreaRequest>().kind == AreaRequest::Kind::kShowSixTiles);
}

void DisplaySurfaceTest::doubleClickBetweenTilesKeepsTheSelection() {
    Area area(BitmapOptions());
    QSignalSpy requests(&area.surface, &CDisplaySurface::areaRequested);
    // The point is 602, 595. The last column of tiles ends at x = 599, so no channel is hit and no
    // request may be sent.
    QTest::mouseDClick(&area.surface, Qt::LeftButton, {}, QPoint(kAreaWidth - 1, kAreaHeight - 5));
    QVERIFY(requests.isEmpty());
}

// A right click asks for the context menu at the screen point; it anchors the zoom only
// where one channel fills the area.
void DisplaySurfaceTest::rightClickAsksForTheMenu() {
    Area area(BitmapOptions());
    area.FeedAll();
    QSignalSpy menu(&area.surface, &CDisplaySurface::contextMenuRequested);
    const QPoint at = area.CentreOf(4);
    QTest::mouseClick(&area.surface, Qt::RightButton, {}, at);
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.front().front().toPoint(), area.surface.mapToGlobal(at));
    // With six tiles the click opens the menu but leaves every anchor at its initial 0.
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        QCOMPARE(area.surface.TileWidget(ch).Zoom().AnchorX(), 0);
    }

    area.controller->SetSelectedChannel(4);
    area.controller->Relayout(kLayoutSingle);
    QTest::mouseClick(&area.surface, Qt::RightButton, {}, QPoint(100, 50));
    // The spy keeps counting from the first click, so the second one brings the total to 2.
    QCOMPARE(menu.size(), 2);
    QCOMPARE(area.surface.TileWidget(4).Zoom().AnchorX(), 100);
    QCOMPARE(area.surface.TileWidget(4).Zoom().AnchorY(), 50);
    // A left press anchors it too, against the whole area; the other channels keep theirs.
    QTest::mouseClick(&area.surface, Qt::LeftButton, {}, QPoint(500, 400));
    // The surface's own zoom and the one reached through the tile widget above must agree, as both
    // stand for the same state of channel 4.
    QCOMPARE(area.surface.Zoom(4).AnchorX(), 500);
    QCOMPARE(area.surface.Zoom(4).AnchorY(), 400);
    QCOMPARE(area.surface.Zoom(4).TileRect(), (PixelRect{0, 0, kAreaWidth, kAreaHeight}));
    QCOMPARE(area.surface.Zoom(0).AnchorX(), 0);
}

void DisplaySurfaceTest::wheelZoomsTheChannelUnderThePointer() {
    Area area(BitmapOptions());
    area.FeedAll();
    QSignalSpy zoomed(&area.surface, &CDisplaySurface::areaRequested);
    // Taken after FeedAll, so it shows the pictures without zoom. The comparison at the end of the
    // test relies on that.
    const QImage before = area.surface.grab().toImage();

    area.Wheel(area.CentreOf(4), -120);  // towards the user: in
    QCOMPARE(zoomed.size(), 1);
    QCOMPARE(zoomed.front().at(0).value<AreaRequest>().channel, 4);
    // Channel 4 is not the selected one by any call here: with six tiles the pointer alone chooses
    // the channel.
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        QCOMPARE(area.surface.TileWidget(ch).Zoom().Level(), ch == 4 ? 1 : 0);
    }
    area.Wheel(area.CentreOf(4), 120);  // away from the user: out
    QCOMPARE(area.surface.TileWidget(4).Zoom().Level(), 0);

    // Over no tile nothing happens; a sideways turn is no zoom.
    area.Wheel(QPoint(kAreaWidth - 1, kAreaHeight - 5), -120);
    area.Wheel(area.CentreOf(2), 0);
    area.Wheel(QPoint(-5, 10), -120);  // outside the area
    // The count is still 2, one request for each of the first two turns, so the three turns above
    // were dropped before any signal was sent.
    QCOMPARE(zoomed.size(), 2);
    for (int ch = 0; ch < kPlayerChannels; ++ch) QCOMPARE(area.surface.ZoomLevel(ch), 0);
    // One step in and one step out cancel exactly, down to the last pixel.
    QCOMPARE(area.surface.grab().toImage(), before);
}

void DisplaySurfaceTest::wheelInTheSingleLayoutZoomsTheSelectedChannel() {
    Area area(BitmapOptions());
    area.FeedAll();
    area.controller->SetSelectedChannel(5);
    area.controller->Relayout(kLayoutSingle);
    // Each turn is one step, so two of them lead to level 2. The point plays no part in choosing
    // the channel, as channel 5 fills the area.
    area.Wheel(QPoint(10, 10), -120);
    area.Wheel(QPoint(10, 10), -120);
    QCOMPARE(area.surface.TileWidget(5).Zoom().Level(), 2);
    QCOMPARE(area.surface.TileWidget(0).Zoom().Level(), 0);
    // The keyboard's zoom and pan act on the same zoom as the wheel.
    area.surface.AimZoom(5, std::nullopt);
    area.surface.ZoomOut(5);
    QCOMPARE(area.surface.ZoomLevel(5), 1);
    const PixelRect before = area.surface.Zoom(5).VisibleSource(320, 240);
    // The pan is a fraction of the visible part, negative to the left. With 200 columns visible,
    // -0.25 moves the view by 50 columns, and a view starting at 30 would stop at 0 instead of
    // reaching -20.
    area.surface.Pan(5, -0.25, 0);
    QCOMPARE(area.surface.TileWidget(5).Zoom().VisibleSource(320, 240).x,
             std::max(before.x - before.width / 4, 0));
}

// Before a channel has a picture there is nothing to zoom on the bitmap path.
void DisplaySurfaceTest::nothingToZoomBeforeAPicture() {
    Area area(BitmapOptions());
    area.surface.AimZoom(1, std::nullopt);
    area.surface.ZoomIn(1);
    // The step is refused, not remembered: once the pictures are there the level starts from 0,
    // and the next step gives 1.
    QCOMPARE(area.surface.ZoomLevel(1), 0);
    area.FeedAll();
    area.surface.ZoomIn(1);
    QCOMPARE(area.surface.ZoomLevel(1), 1);
}

}  // namespace

// Stands outside the unnamed namespace because the main function of the test program calls it by
// name. It needs a QApplication to exist already, and returns 0 when all tests pass, which the
// caller adds to its count of failures.
int RunDisplaySurfaceTests(int argc, char** argv) {
    DisplaySurfaceTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tavi

#include "display_surface_test.moc"
