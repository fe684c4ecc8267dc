#include "display/channel_zoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavi {
namespace {

// The middle of a rectangle, in whole pixels.
int CentreX(const PixelRect& r) { return r.x + r.width / 2; }
int CentreY(const PixelRect& r) { return r.y + r.height / 2; }

struct Step {
    int direction;  // +1 in, -1 out
    int surfaceWidth;
    int surfaceHeight;
};

struct ZoomCase {
    const char* name;
    PixelRect tile;
    int anchorX;
    int anchorY;
    std::vector<Step> steps;
    int level;
    PixelRect source;
};

class ChannelZoomSteps : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ChannelZoomSteps, EndsAtLevelAndSource) {
    const ZoomCase& c = GetParam();
    ChannelZoom zoom;
    ASSERT_TRUE(zoom.SetAnchor(c.anchorX, c.anchorY, c.tile));
    for (const Step& s : c.steps) {
        if (s.direction > 0) {
            zoom.ZoomIn(s.surfaceWidth, s.surfaceHeight);
        } else {
            zoom.ZoomOut(s.surfaceWidth, s.surfaceHeight);
        }
    }
    EXPECT_EQ(zoom.Level(), c.level);
    EXPECT_EQ(zoom.SourceRect(), c.source);
    // The anchor survives every step, zooming out to the whole picture included.
    EXPECT_EQ(zoom.AnchorX(), c.anchorX - c.tile.x);
    EXPECT_EQ(zoom.AnchorY(), c.anchorY - c.tile.y);
    EXPECT_EQ(zoom.TileRect(), c.tile);
}

// Rectangles below are written by their edges: left, top, right, bottom.
constexpr PixelRect Edges(int left, int top, int right, int bottom) {
    return PixelRect::FromEdges(left, top, right, bottom);
}

constexpr PixelRect kTile{0, 0, 640, 480};
const Step kIn{+1, 320, 240};
const Step kOut{-1, 320, 240};

// Centre anchor (320, 240) on a 320 x 240 surface: the anchor sits at 49 % of the tile,
// so the centre in the surface is (156, 117).
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ChannelZoomSteps,
    ::testing::Values(
        // halfW = (2 * 320 / 3) / 2 = 106, halfH = (2 * 240 / 3) / 2 = 80.
        ZoomCase{"OneStepIn", kTile, 320, 240, {kIn}, 1, Edges(50, 37, 262, 197)},
        // From 212 x 160: halfW = (424 / 3) / 2 = 70, halfH = (320 / 3) / 2 = 53.
        ZoomCase{"TwoStepsIn", kTile, 320, 240, {kIn, kIn}, 2, Edges(86, 64, 226, 170)},
        // Out from 140 x 106: halfW = (420 / 2) / 2 = 105, halfH = (318 / 2) / 2 = 79.
        ZoomCase{"InInOut", kTile, 320, 240, {kIn, kIn, kOut}, 1, Edges(51, 38, 261, 196)},
        ZoomCase{"SixInStaysAtFive",
                 kTile,
                 320,
                 240,
                 {kIn, kIn, kIn, kIn, kIn, kIn},
                 5,
                 Edges(136, 102, 176, 132)},
        ZoomCase{"FiveInSameAsSixIn",
                 kTile,
                 320,
                 240,
                 {kIn, kIn, kIn, kIn, kIn},
                 5,
                 Edges(136, 102, 176, 132)},
        ZoomCase{"OutFromOneShowsWhole", kTile, 320, 240, {kIn, kOut}, 0, {}},
        ZoomCase{"OutAtZeroStaysZero", kTile, 320, 240, {kOut, kOut}, 0, {}},
        // The top-left anchor keeps the rectangle at the surface's top-left corner.
        ZoomCase{"TopLeftAnchor", kTile, 0, 0, {kIn}, 1, {0, 0, 212, 160}},
        ZoomCase{"TopLeftAnchorTwice", kTile, 0, 0, {kIn, kIn}, 2, {0, 0, 140, 106}},
        ZoomCase{"TopLeftAnchorOut", kTile, 0, 0, {kIn, kIn, kOut}, 1, {0, 0, 210, 158}},
        // The bottom-right anchor (99 % of the tile) pushes it against the far corner.
        ZoomCase{"BottomRightAnchor", kTile, 639, 479, {kIn}, 1, Edges(108, 80, 320, 240)},
        // A tile away from the origin: the anchor is taken relative to the tile.
        ZoomCase{
            "OffsetTile", Edges(100, 50, 740, 530), 420, 290, {kIn}, 1, Edges(50, 37, 262, 197)},
        // Zooming out on a surface that has become smaller than the rectangle: both
        // sides show the whole surface.
        ZoomCase{"OutWiderThanSurface",
                 kTile,
                 0,
                 0,
                 {kIn, kIn, Step{-1, 150, 110}},
                 1,
                 {0, 0, 150, 110}}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

TEST(ChannelZoom, AnchorOutsideTheTileIsIgnored) {
    ChannelZoom zoom;
    ASSERT_TRUE(zoom.SetAnchor(10, 20, kTile));
    // The right and bottom edges lie outside.
    EXPECT_FALSE(zoom.SetAnchor(640, 100, kTile));
    EXPECT_FALSE(zoom.SetAnchor(100, 480, kTile));
    EXPECT_FALSE(zoom.SetAnchor(-1, 100, kTile));
    EXPECT_EQ(zoom.AnchorX(), 10);
    EXPECT_EQ(zoom.AnchorY(), 20);
}

TEST(ChannelZoom, VisibleSourceFollowsTheSurface) {
    ChannelZoom zoom;
    ASSERT_TRUE(zoom.SetAnchor(639, 479, kTile));
    EXPECT_EQ(zoom.VisibleSource(320, 240), (PixelRect{0, 0, 320, 240})) << "level 0";
    zoom.ZoomIn(320, 240);
    ASSERT_EQ(zoom.SourceRect(), Edges(108, 80, 320, 240));
    EXPECT_EQ(zoom.VisibleSource(320, 240), zoom.SourceRect());
    // The surface shrank under the zoom: what is left of the rectangle is shown...
    EXPECT_EQ(zoom.VisibleSource(200, 160), Edges(108, 80, 200, 160));
    // ...and with nothing left, the whole surface rather than nothing.
    EXPECT_EQ(zoom.VisibleSource(100, 80), (PixelRect{0, 0, 100, 80}));
}

}  // namespace

TEST(ChannelZoomPan, MovesByAFractionAndStaysInside) {
    ChannelZoom zoom;
    ASSERT_TRUE(zoom.AimAt(160, 120, PixelRect{0, 0, 320, 240}, 640, 480));
    zoom.ZoomIn(640, 480);
    const PixelRect first = zoom.SourceRect();
    EXPECT_EQ(first.width, 426);
    EXPECT_NEAR(CentreX(first), 320, 2);  // about the middle
    zoom.Pan(0.25, 0, 640, 480);
    EXPECT_EQ(zoom.SourceRect().x, first.x + first.width / 4);
    zoom.Pan(-5, -5, 640, 480);
    EXPECT_EQ(zoom.SourceRect(), (PixelRect{0, 0, first.width, first.height}));
    zoom.Pan(5, 5, 640, 480);
    EXPECT_EQ(zoom.SourceRect().Right(), 640);
    EXPECT_EQ(zoom.SourceRect().Bottom(), 480);
    // The next step in stays about where the pan went (the anchor is kept in whole
    // percent of the tile, as every zoom step keeps it).
    const PixelRect panned = zoom.SourceRect();
    zoom.ZoomIn(640, 480);
    const PixelRect next = zoom.SourceRect();
    EXPECT_NEAR(CentreX(next), CentreX(panned), 8);
    EXPECT_NEAR(CentreY(next), CentreY(panned), 8);
}

TEST(ChannelZoomPan, NothingToPanWhileWhole) {
    ChannelZoom zoom;
    zoom.Pan(0.25, 0.25, 640, 480);
    EXPECT_EQ(zoom.Level(), 0);
    EXPECT_EQ(zoom.VisibleSource(640, 480), (PixelRect{0, 0, 640, 480}));
}

TEST(ChannelZoomAim, TheWheelZoomsAboutThePointer) {
    // Zoomed once about the middle, the wheel at the tile's top-left quarter point aims
    // the next step at the picture point shown there, not at the whole picture's.
    ChannelZoom zoom;
    ASSERT_TRUE(zoom.AimAt(160, 120, PixelRect{0, 0, 320, 240}, 640, 480));
    zoom.ZoomIn(640, 480);
    const PixelRect shown = zoom.SourceRect();
    const int px = shown.x + shown.width / 4;
    const int py = shown.y + shown.height / 4;
    ASSERT_TRUE(zoom.AimAt(80, 60, PixelRect{0, 0, 320, 240}, 640, 480));
    zoom.ZoomIn(640, 480);
    const PixelRect next = zoom.SourceRect();
    EXPECT_NEAR(CentreX(next), px, 3);
    EXPECT_NEAR(CentreY(next), py, 3);
    EXPECT_FALSE(zoom.AimAt(400, 60, PixelRect{0, 0, 320, 240}, 640, 480));
}

}  // namespace tavi
