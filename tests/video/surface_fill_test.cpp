// Filling locked surfaces: planar and packed layouts at a pitch wider than the picture, the
// UYVY reorder and the 32-bit RGB expansion with its clamps.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/video/convert_test_support.h"
#include "video/surface_fill.h"

namespace tavi {
namespace {

using test::GuardedBuffer;
using test::Picture;

// Surfaces are filled with this before each call, so the bytes between the end of a row and the
// pitch can be compared as exactly as the pixels.
constexpr std::uint8_t kUntouched = 0xEE;

TEST(CopyYv12, WritesLumaThenCrThenCbAtTheSurfacePitch) {
    Picture p = test::UniformPicture(4, 4, 0, 0, 0);
    // Luma counts 1 to 16 without repeats, so a row copied from the wrong offset shows up in the
    // comparison.
    for (std::size_t i = 0; i < p.y.size(); ++i) {
        p.y[i] = static_cast<std::uint8_t>(1 + i);
    }
    // Cb values lie in the 100s and Cr values in the 200s. The surface takes Cr first, so writing
    // the planes in their p.u, p.v order would put 101 where 201 is expected.
    p.u = {101, 102, 103, 104};
    p.v = {201, 202, 203, 204};
    constexpr int kPitch = 6;
    // 4 luma rows at pitch 6, then 2 + 2 chroma rows at pitch 3.
    GuardedBuffer surface(4 * kPitch + 4 * (kPitch / 2), kUntouched);
    CopyYv12(surface.data(), p.planes(), p.width, p.height, kPitch);
    constexpr std::uint8_t x = kUntouched;
    const std::vector<std::uint8_t> expected = {
        1,   2,   3,  4,  x, x,  //
        5,   6,   7,  8,  x, x,  //
        9,   10,  11, 12, x, x,  //
        13,  14,  15, 16, x, x,  //
        201, 202, x,             // Cr
        203, 204, x,             //
        101, 102, x,             // Cb
        103, 104, x,
    };
    EXPECT_EQ(surface.bytes(), expected);
    EXPECT_TRUE(surface.GuardsIntact());
}

TEST(CopyYv12, SkipsChromaForASingleRowAndCopiesOddSizesWithinBounds) {
    struct Case {
        int width, height, pitch;
    };
    // The sizes cover a single row, a single column and odd widths and heights, each at an even
    // pitch because the chroma pitch is half of it.
    const Case cases[] = {{5, 1, 8}, {1, 1, 2}, {3, 3, 4}, {7, 5, 10}, {1, 4, 2}};
    std::mt19937 rng(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const Picture p = test::RandomPicture(c.width, c.height, rng);
        // Halving rounds down: height 5 has two chroma rows and height 1 has none, in which case
        // the surface ends with the luma.
        const int chromaRows = c.height / 2;
        const int chromaPitch = c.pitch / 2;
        // The size is exact, so one row too many runs into the guard. For 7x5 at pitch 10 it is 50
        // luma bytes plus 2 * 2 * 5 chroma bytes, 70 in all.
        GuardedBuffer surface(c.height * c.pitch + 2 * chromaRows * chromaPitch, kUntouched);
        CopyYv12(surface.data(), p.planes(), c.width, c.height, c.pitch);
        EXPECT_TRUE(surface.GuardsIntact());
        const auto bytes = surface.bytes();
        for (int r = 0; r < c.height; ++r) {
            for (int x = 0; x < c.pitch; ++x) {
                EXPECT_EQ(bytes[r * c.pitch + x], x < c.width ? p.Y(x, r) : kUntouched);
            }
        }
        // Cr starts after the last full luma pitch, padding included, and Cb follows Cr directly.
        // For 7x5 at pitch 10 they start at 50 and 60.
        const std::size_t crStart = c.height * c.pitch;
        const std::size_t cbStart = crStart + chromaRows * chromaPitch;
        for (int r = 0; r < chromaRows; ++r) {
            for (int x = 0; x < chromaPitch; ++x) {
                // Chroma rows have padding of their own. In the 3x3 case at pitch 4 a chroma row
                // is two bytes long: one sample, then one byte that must keep its fill.
                const bool inside = x < p.chromaWidth();
                EXPECT_EQ(bytes[crStart + r * chromaPitch + x], inside ? p.V(x, r) : kUntouched);
                EXPECT_EQ(bytes[cbStart + r * chromaPitch + x], inside ? p.U(x, r) : kUntouched);
            }
        }
    }
}

TEST(CopyPacked, CopiesRowsOfTwoBytesPerPixelAtThePitch) {
    // The source rows are packed without gaps: 3 pixels take 6 bytes, so the second row starts at
    // index 6, while in the surface it starts at the pitch, 8.
    const std::vector<std::uint8_t> packed = {1, 2, 3, 4,  5,  6,  //
                                              7, 8, 9, 10, 11, 12};
    GuardedBuffer surface(2 * 8, kUntouched);
    CopyPacked(surface.data(), packed.data(), 3, 2, 8);
    constexpr std::uint8_t x = kUntouched;
    EXPECT_EQ(surface.bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, x, x,  //
                                                          7, 8, 9, 10, 11, 12, x, x}));
    EXPECT_TRUE(surface.GuardsIntact());
}

TEST(Yuy2ToUyvy, SwapsLumaAndChromaInEveryGroup) {
    struct Case {
        int width, height;
        std::vector<std::uint8_t> yuy2, uyvy;
    };
    // Y0 U Y1 V becomes U Y0 V Y1, a swap inside each pair of bytes. Since an odd width leaves
    // exactly one more pair, Y U, the same swap turns it into U Y.
    const std::vector<Case> cases = {
        {2, 1, {10, 20, 11, 30}, {20, 10, 30, 11}},
        {4,
         2,
         {10, 20, 11, 30, 12, 21, 13, 31, 14, 22, 15, 32, 16, 23, 17, 33},
         {20, 10, 30, 11, 21, 12, 31, 13, 22, 14, 32, 15, 23, 16, 33, 17}},
        // Odd width: each row ends with the half group Y U.
        {3,
         2,
         {10, 20, 11, 30, 12, 21, 13, 22, 14, 32, 15, 23},
         {20, 10, 30, 11, 21, 12, 22, 13, 32, 14, 23, 15}},
        {1, 1, {10, 20}, {20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The output is as long as the expected bytes. Rounding width 3 up to a whole group would
        // write 8 bytes for a row instead of 6, and the last row would hit the guard.
        GuardedBuffer out(c.uyvy.size(), kUntouched);
        Yuy2ToUyvy(out.data(), c.yuy2.data(), c.width, c.height);
        EXPECT_EQ(out.bytes(), c.uyvy);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(Yuy2ToRgb32, ExpandsEachGroupWithTheClampedFormulas) {
    using Pixel = std::array<int, 4>;
    struct Case {
        const char* name;
        std::uint8_t y, u, v;
        Pixel bgr0;
    };
    // The expected values fit B = Y - 16 + 2 * (U - 128), G = Y - 16 and R = Y - 16 + V - 128,
    // each clamped to 0..255. With U = 200 and Y = 16, blue is 2 * 72 = 144; with all inputs 255,
    // green stays at 239 while blue and red pass 255 and clamp.
    const Case cases[] = {
        {"black", 16, 128, 128, {0, 0, 0, 0}},
        {"white", 235, 128, 128, {219, 219, 219, 0}},
        {"all 255 clamps high", 255, 255, 255, {255, 239, 255, 0}},
        {"all 0 clamps low", 0, 0, 0, {0, 0, 0, 0}},
        {"blue only", 16, 200, 128, {144, 0, 0, 0}},
        {"red only", 16, 128, 200, {0, 0, 72, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both pixels of the group get the same luma, so both must come out as the same four
        // bytes.
        const std::vector<std::uint8_t> yuy2 = {c.y, c.u, c.y, c.v};
        GuardedBuffer out(8, kUntouched);
        Yuy2ToRgb32(out.data(), yuy2.data(), 2, 1, 8);
        const auto b = out.bytes();
        // The fourth byte must be written as 0; left alone, it would still hold the fill.
        EXPECT_EQ((Pixel{b[0], b[1], b[2], b[3]}), c.bgr0);
        EXPECT_EQ((Pixel{b[4], b[5], b[6], b[7]}), c.bgr0);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(Yuy2ToRgb32, UsesEachLumaOfTheGroupAndThePitch) {
    // Two rows of 3 pixels; the last pixel of each row is a half group and keeps the V of the
    // group before it.
    const std::vector<std::uint8_t> yuy2 = {16, 128, 116, 150, 66, 140,  //
                                            20, 128, 30,  128, 40, 128};
    constexpr int kPitch = 16;
    GuardedBuffer out(2 * kPitch, kUntouched);
    Yuy2ToRgb32(out.data(), yuy2.data(), 3, 2, kPitch);
    constexpr std::uint8_t x = kUntouched;
    // In the first row the last pixel has Y 66 and U 140, giving blue 50 + 24 = 74, and the kept V
    // of 150 gives red 50 + 22 = 72. The second row's last pixel is grey 24, because its own
    // earlier group has V 128: the 150 must not carry over from the row above.
    EXPECT_EQ(out.bytes(), (std::vector<std::uint8_t>{
                               0, 0, 22, 0, 100, 100, 122, 0, 74, 50, 72, 0, x, x, x, x,  //
                               4, 4, 4,  0, 14,  14,  14,  0, 24, 24, 24, 0, x, x, x, x}));
    EXPECT_TRUE(out.GuardsIntact());
}

}  // namespace
}  // namespace tavi
