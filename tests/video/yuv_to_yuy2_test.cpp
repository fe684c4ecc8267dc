// Packing 4:2:0 into YUY2: the byte order, chroma shared by row pairs, odd sizes, bounds,
// and the vector path against the portable one.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/video/convert_test_support.h"
#include "video/cpu_features.h"
#include "video/yuv_to_yuy2.h"

namespace tavi {
namespace {

using test::GuardedBuffer;
using test::Picture;

// Row r, pixel pair x: Y[r][x], Cb, Y[r][x + 1], Cr, chroma from (min(x/2, W/2-1),
// min(r/2, H/2-1)) or grey; an odd width ends the row with Y, Cb.
std::vector<std::uint8_t> ExpectedYuy2(const Picture& p) {
    std::vector<std::uint8_t> out;
    // Chroma needs at least two columns and two rows; otherwise both values stay at the neutral
    // 128.
    const bool chroma = p.width >= 2 && p.height >= 2;
    for (int r = 0; r < p.height; ++r) {
        for (int x = 0; x < p.width; x += 2) {
            std::uint8_t cb = 128;
            std::uint8_t cr = 128;
            if (chroma) {
                const int cx = std::min(x / 2, p.chromaWidth() - 1);
                // Two luma rows share a chroma row. In a picture of 3 rows, row 2 would ask for
                // chroma row 1, and the minimum sends it back to row 0.
                const int cy = std::min(r / 2, p.chromaHeight() - 1);
                cb = p.U(cx, cy);
                cr = p.V(cx, cy);
            }
            out.push_back(p.Y(x, r));
            out.push_back(cb);
            // At an odd width the last pixel has no partner, so its Cr is dropped along with the
            // missing luma.
            if (x + 1 < p.width) {
                out.push_back(p.Y(x + 1, r));
                out.push_back(cr);
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> Pack(SimdLevel level, const Picture& p) {
    // Two bytes per pixel is exact for odd widths as well, since the half pair Y, Cb takes two
    // bytes: a row of 3 pixels has 6.
    GuardedBuffer out(2 * p.y.size());
    Yuv420ToYuy2(level, p.width, p.height, p.chromaWidth(), p.planes(), out.data());
    EXPECT_TRUE(out.GuardsIntact()) << "wrote outside its output at " << p.width << "x" << p.height;
    return out.bytes();
}

TEST(Yuv420ToYuy2, InterleavesLumaWithTheChromaOfItsRowPair) {
    Picture p = test::UniformPicture(4, 4, 0, 0, 0);
    p.y = {1,  2,  3,  4,   //
           5,  6,  7,  8,   //
           9,  10, 11, 12,  //
           13, 14, 15, 16};
    p.u = {100, 101,  //
           102, 103};
    p.v = {200, 201,  //
           202, 203};
    // Rows 0 and 1 both carry chroma 100, 101 and 200, 201; rows 2 and 3 carry the second chroma
    // row. Only the luma differs within a row pair.
    const std::vector<std::uint8_t> expected = {
        1,  100, 2,  200, 3,  101, 4,  201,  //
        5,  100, 6,  200, 7,  101, 8,  201,  //
        9,  102, 10, 202, 11, 103, 12, 203,  //
        13, 102, 14, 202, 15, 103, 16, 203,
    };
    // These bytes are worked by hand and not taken from ExpectedYuy2, so a mistake in that helper
    // can't hide here.
    EXPECT_EQ(Pack(SimdLevel::kScalar, p), expected);
    EXPECT_EQ(Pack(BestSimdLevel(), p), expected);
}

TEST(Yuv420ToYuy2, EndsOddRowsWithAHalfPairAndReusesTheLastChromaRow) {
    Picture p = test::UniformPicture(3, 3, 0, 0, 0);
    p.y = {1, 2, 3,  //
           4, 5, 6,  //
           7, 8, 9};
    p.u = {100};
    p.v = {200};
    // The third pixel repeats Cb 100 from the only chroma sample and has no Cr after it, so the
    // next row follows directly.
    const std::vector<std::uint8_t> expected = {
        1, 100, 2, 200, 3, 100,  //
        4, 100, 5, 200, 6, 100,  //
        7, 100, 8, 200, 9, 100,
    };
    EXPECT_EQ(Pack(SimdLevel::kScalar, p), expected);
    EXPECT_EQ(Pack(BestSimdLevel(), p), expected);
}

TEST(Yuv420ToYuy2, PacksEverySizeCompletelyAndWithinBounds) {
    std::mt19937 rng(5);
    // Widths lie at and next to multiples of 16 and 32. 64x1 is a wide row without chroma, and
    // 100x9 ends with a row that reuses the last chroma row.
    const std::pair<int, int> sizes[] = {{1, 1},  {2, 1},   {1, 3},   {2, 2},     {5, 5},
                                         {15, 2}, {16, 2},  {17, 3},  {31, 4},    {33, 7},
                                         {64, 1}, {100, 9}, {704, 6}, {1280, 720}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const Picture p = test::RandomPicture(width, height, rng);
        const auto expected = ExpectedYuy2(p);
        // Each level is compared with the formula and not with the other level, so an error common
        // to both is still found.
        EXPECT_EQ(test::FirstDifference(Pack(SimdLevel::kScalar, p), expected, 2 * width), "");
        EXPECT_EQ(test::FirstDifference(Pack(BestSimdLevel(), p), expected, 2 * width), "");
    }
}

}  // namespace
}  // namespace tavi
