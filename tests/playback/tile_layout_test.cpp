/*
 * Pins down the tile arithmetic in whole pixels, including windows that do not divide evenly, and
 * which edges belong to a rectangle.
 */
#include "playback/tile_layout.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

// The rectangles are in channel order: two large tiles on top, then four small ones below.
struct LayoutCase {
    int width;
    int height;
    std::array<PixelRect, kPlayerChannels> rects;
};

TEST(TileLayoutTest, SixTilesFillTwoRowsWithWholePixels) {
    // For 803x605 the small tiles are 803/4 = 200 by 605/3 = 201. The large ones are 803/2 = 401
    // wide and two small heights, 402, tall, where 605*2/3 would give 403.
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
    // The last pixel inside is 10+30-1, 20+40-1; the next two checks step just past it.
    EXPECT_TRUE(r.Contains(39, 59));
    EXPECT_FALSE(r.Contains(40, 30));
    EXPECT_FALSE(r.Contains(20, 60));
    EXPECT_FALSE(r.Contains(9, 30));
    EXPECT_FALSE((PixelRect{0, 0, 0, 0}).Contains(0, 0));
}

}  // namespace
}  // namespace tavi
