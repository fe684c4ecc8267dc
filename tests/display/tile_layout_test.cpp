/*
 * Checks how an area is split into tiles and how a point or a gesture in it is traced back to a
 * channel. The first tests compare the plain rectangles of the six-tile and single-tile splits
 * with worked numbers. The later ones drive a TileLayout, mostly through a helper that sets the
 * area size and then arranges a layout code and a selected channel. Rectangles, hit tests and
 * gesture requests all follow from that state, so a wrong rectangle also shows up as a wrong
 * channel under the mouse.
 */
#include "display/tile_layout.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

struct LayoutCase {
    int width;
    int height;
    std::array<PixelRect, kPlayerChannels> rects;
};

TEST(TileLayoutTest, SixTilesFillTwoRowsWithWholePixels) {
    // The top row is twice a whole third of the height, with the division done first: 605 / 3 =
    // 201 gives 402, where 605 * 2 / 3 would give 403. Widths are cut to halves above and quarters
    // below, so 803 leaves 1 pixel over in the top row and 3 in the bottom row. At 3 x 2 the third
    // is 0 and each tile is empty, though the top ones are still 1 wide.
    const LayoutCase cases[] = {
        {800,
         600,
         {{{0, 0, 400, 400},
           {400, 0, 400, 400},
           {0, 400, 200, 200},
           {200, 400, 200, 200},
           {400, 400, 200, 200},
           {600, 400, 200, 200}}}},
        // Sizes that do not divide: the remainders stay uncovered at the right and bottom.
        {803,
         605,
         {{{0, 0, 401, 402},
           {401, 0, 401, 402},
           {0, 402, 200, 201},
           {200, 402, 200, 201},
           {400, 402, 200, 201},
           {600, 402, 200, 201}}}},
        {3,
         2,
         {{{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(SixTileLayout(c.width, c.height), c.rects);
    }
    EXPECT_EQ(SingleTileLayout(803, 605), (PixelRect{0, 0, 803, 605}));
}

TEST(TileLayoutTest, RectangleContainsItsTopLeftButNotItsRightOrBottomEdge) {
    const PixelRect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains(10, 20));
    // The last pixel inside is 10 + 30 - 1 = 39 across and 20 + 40 - 1 = 59 down. With the far
    // edges left out, tiles that touch never share a pixel.
    EXPECT_TRUE(r.Contains(39, 59));
    EXPECT_FALSE(r.Contains(40, 30));
    EXPECT_FALSE(r.Contains(20, 60));
    EXPECT_FALSE(r.Contains(9, 30));
    // An empty rectangle does not hold even its own corner, so a tile of no size cannot be hit.
    EXPECT_FALSE((PixelRect{0, 0, 0, 0}).Contains(0, 0));
}

// An area of 800 x 600: six tiles of 400 x 400 over four of 200 x 200.
TileLayout Area(int code, int selected) {
    TileLayout layout;
    layout.SetArea(800, 600);
    layout.Arrange(code, selected);
    return layout;
}

TEST(TileLayoutTest, ArrangeKeepsOnlyKnownCodesAndChannels) {
    TileLayout layout = Area(kLayoutSingle, 3);
    EXPECT_EQ(layout.Code(), kLayoutSingle);
    EXPECT_EQ(layout.Selected(), 3);
    // Channel 1 would be valid by itself, yet the selection stays 3: an unknown code drops the
    // whole call.
    layout.Arrange(4, 1);  // no such layout: nothing changes
    EXPECT_EQ(layout.Code(), kLayoutSingle);
    EXPECT_EQ(layout.Selected(), 3);
    layout.Arrange(kLayoutSingle, 6);  // no such channel: the selection stays
    EXPECT_EQ(layout.Selected(), 3);
    layout.Arrange(kLayoutSingle, -1);
    EXPECT_EQ(layout.Selected(), 3);
    // A negative width becomes 0 while the height of 40 is kept, so one bad side does not discard
    // the other.
    layout.SetArea(-5, 40);
    EXPECT_EQ(layout.Width(), 0);
    EXPECT_EQ(layout.Rect(3), (PixelRect{0, 0, 0, 40}));
}

TEST(TileLayoutTest, RectanglesFollowTheLayoutAndTheAreaSize) {
    const TileLayout six = Area(kLayoutSix, 0);
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        EXPECT_TRUE(six.Shown(ch));
        EXPECT_EQ(six.Rect(ch), SixTileLayout(800, 600)[ch]);
    }
    TileLayout single = Area(kLayoutSingle, 4);
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(single.Shown(ch), ch == 4);
        EXPECT_EQ(single.Rect(ch), ch == 4 ? (PixelRect{0, 0, 800, 600}) : PixelRect{});
    }
    single.SetArea(400, 300);  // a resize keeps the layout
    EXPECT_EQ(single.Rect(4), (PixelRect{0, 0, 400, 300}));
    // A channel number outside the range is answered as hidden, with an empty rectangle.
    EXPECT_FALSE(single.Shown(6));
    EXPECT_FALSE(single.Shown(-1));
    EXPECT_EQ(single.Rect(6), PixelRect{});
}

struct HitCase {
    int x, y;
    int sixTiles;  // ChannelAt in six tiles
    int single;    // ChannelAt with channel 4 alone
};

TEST(TileLayoutTest, ChannelAtFindsTheShownTileUnderAPoint) {
    // The points lie on both sides of the tile edges: x = 399 is still channel 0 and x = 400 is
    // channel 1, while y = 599 is the last row and 600 is outside. A result of -1 means no tile.
    const HitCase cases[] = {
        {0, 0, 0, 4},    {399, 399, 0, 4},   {400, 0, 1, 4},     {799, 399, 1, 4},
        {0, 400, 2, 4},  {200, 400, 3, 4},   {400, 599, 4, 4},   {799, 599, 5, 4},
        {-1, 0, -1, -1}, {800, 300, -1, -1}, {400, 600, -1, -1}, {-100, -50, -1, -1},
    };
    const TileLayout six = Area(kLayoutSix, 0);
    const TileLayout single = Area(kLayoutSingle, 4);
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(six.ChannelAt(c.x, c.y), c.sixTiles);
        EXPECT_EQ(single.ChannelAt(c.x, c.y), c.single);
    }
    // Sizes that do not divide leave a strip at the right and the bottom over no tile.
    TileLayout uneven;
    // Arrange is not called here, so this also checks that a new layout starts with six tiles. The
    // top row ends at 2 * 401 = 802 and the bottom row at 4 * 200 = 800, so x = 801 hits at y = 10
    // but not at y = 500. The tiles end at 402 + 201 = 603 down.
    uneven.SetArea(803, 605);
    EXPECT_EQ(uneven.ChannelAt(801, 10), 1);
    EXPECT_EQ(uneven.ChannelAt(802, 10), -1);
    EXPECT_EQ(uneven.ChannelAt(799, 602), 5);
    EXPECT_EQ(uneven.ChannelAt(799, 603), -1);
    EXPECT_EQ(uneven.ChannelAt(801, 500), -1);
}

using Kind = AreaRequest::Kind;

struct GestureCase {
    const char* name;
    int code;
    int x, y;
    int delta;  // 0: a double click, else a turn of the wheel (sideways: see below)
    AreaRequest request;
};

TEST(TileLayoutTest, GesturesAskForTheRightCommand) {
    // An empty request means the gesture asks for nothing. Going back to six tiles names no
    // channel, hence -1.
    const GestureCase cases[] = {
        {"double click on a tile", kLayoutSix, 500, 100, 0, {Kind::kShowChannelAlone, 1}},
        {"double click on a small tile", kLayoutSix, 250, 450, 0, {Kind::kShowChannelAlone, 3}},
        {"double click outside the tiles", kLayoutSix, 805, 100, 0, {}},
        {"double click on the single channel",
         kLayoutSingle,
         10,
         590,
         0,
         {Kind::kShowSixTiles, -1}},
        {"wheel towards the user", kLayoutSix, 10, 10, -120, {Kind::kZoomIn, 0}},
        {"wheel away from the user", kLayoutSix, 10, 10, 120, {Kind::kZoomOut, 0}},
        {"wheel over a small tile", kLayoutSix, 790, 590, -120, {Kind::kZoomIn, 5}},
        {"wheel over no tile", kLayoutSix, 800, 10, -120, {}},
        {"wheel in the single layout", kLayoutSingle, 790, 10, -120, {Kind::kZoomIn, 2}},
        {"wheel outside the single channel", kLayoutSingle, -1, 10, -120, {}},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection of 2 matters in the single layout: the wheel at 790, 10 gives channel 2
        // there, where six tiles would give 1.
        const TileLayout layout = Area(c.code, 2);
        const AreaRequest got =
            c.delta == 0 ? layout.DoubleClickAt(c.x, c.y) : layout.WheelAt(c.x, c.y, c.delta);
        EXPECT_EQ(got.kind, c.request.kind);
        EXPECT_EQ(got.channel, c.request.channel);
    }
    // A sideways turn of the wheel zooms nothing.
    EXPECT_EQ(Area(kLayoutSix, 0).WheelAt(10, 10, 0), AreaRequest{});
    EXPECT_EQ(Area(kLayoutSingle, 2).WheelAt(10, 10, 0), AreaRequest{});
}

}  // namespace
}  // namespace tavi
