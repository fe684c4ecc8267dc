// The two BGR forms: exact values at the edges, every pixel against the formulas, every size
// converted completely and within bounds, and the vector implementations byte for byte
// against the portable one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "tests/video/convert_test_support.h"
#include "video/cpu_features.h"
#include "video/yuv_to_bgr_fast.h"
#include "video/yuv_to_bgr_table.h"

namespace tavi {

// Names the implementation in test output.
void PrintTo(SimdLevel level, std::ostream* os) { *os << SimdLevelName(level); }

namespace {

using test::GuardedBuffer;
using test::Picture;

// The two forms treat luma differently. kTable adds it unchanged, so Y 16 gives grey 16; kFast
// subtracts 16 and stretches the rest, so Y 16 gives 0 and Y 235 gives 255.
enum class Form { kTable, kFast };

using Bgr = std::array<int, 3>;

// Rounds towards minus infinity, as an arithmetic right shift by 16 does; a plain cast would round
// negative values towards zero. For Cb 127 the table form has (-116130 + 32768) / 65536 = -1.27,
// which must become -2 and not -1. The integers involved are small enough for a double to hold
// them exactly.
int Floor65536(double numerator) { return static_cast<int>(std::floor(numerator / 65536.0)); }
int Clamp(int value) { return std::clamp(value, 0, 255); }

// The formulas, in floating point with explicit floors rather than the shifts of the code.
Bgr FormulaBgr(Form form, int y, int cb, int cr) {
    // Chroma is stored with 128 as its zero, so u and v run from -128 to 127.
    const int u = cb - 128;
    const int v = cr - 128;
    if (form == Form::kTable) {
        // Adding 32768, half of 65536, before the floor rounds to the nearest integer. Green adds
        // it once and takes one floor over both chroma terms. For Y 81, Cr 240 the red term is
        // (91881 * 112 + 32768) / 65536 = 157.5, floored to 157, and red is 238.
        return {Clamp(y + Floor65536(116130.0 * u + 32768)),
                Clamp(y + Floor65536(-22554.0 * u + 32768 - 46802.0 * v)),
                Clamp(y + Floor65536(91881.0 * v + 32768))};
    }
    // Luma below 16 counts as 16. The result isn't clamped here: Y 255 gives 279, and chroma is
    // added to that before the clamp.
    const int luma = Floor65536(8.0 * std::max(y - 16, 0) * 9576);
    // Each product is floored by itself and no half is added. For green with u = -38 and v = 112
    // the terms are 14.9 and -91.4, floored to 14 and -92, so -78; one floor over their sum would
    // give -77. Merging the two floors would therefore change output bytes.
    return {Clamp(luma + Floor65536(8.0 * u * 16591)),
            Clamp(luma + Floor65536(8.0 * u * -3218) + Floor65536(8.0 * v * -6686)),
            Clamp(luma + Floor65536(8.0 * v * 13123))};
}

// Expected output: bottom row first; pixel (x, r) with chroma (min(x/2, W/2-1),
// min(r/2, H/2-1)), grey when the picture has no chroma.
std::vector<std::uint8_t> ExpectedBgr(Form form, const Picture& p) {
    std::vector<std::uint8_t> out;
    out.reserve(3 * p.y.size());
    // One row or one column is too small for a chroma sample, so such pictures use 128, 128 and
    // the planes aren't looked at.
    const bool chroma = p.width >= 2 && p.height >= 2;
    for (int r = p.height - 1; r >= 0; --r) {
        for (int x = 0; x < p.width; ++x) {
            int cb = 128;
            int cr = 128;
            if (chroma) {
                // The minimum lets the last column of an odd width share the sample to its left:
                // at width 3, x = 2 would ask for sample 1, but only sample 0 exists. The next
                // line does the same for the last row of an odd height.
                const int cx = std::min(x / 2, p.chromaWidth() - 1);
                const int cy = std::min(r / 2, p.chromaHeight() - 1);
                cb = p.U(cx, cy);
                cr = p.V(cx, cy);
            }
            for (int c : FormulaBgr(form, p.Y(x, r), cb, cr)) {
                out.push_back(static_cast<std::uint8_t>(c));
            }
        }
    }
    return out;
}

// Runs one implementation on tightly packed planes, with strides equal to the plane widths. The
// caller must have checked CpuSupports for the level, as nothing here does.
std::vector<std::uint8_t> RunFast(SimdLevel level, const Picture& p) {
    GuardedBuffer out(3 * p.y.size());
    Yuv420ToBgr24Fast(level, p.y.data(), p.width, p.u.data(), p.v.data(), p.chromaWidth(),
                      out.data(), p.width, p.height);
    // An EXPECT, because gtest's ASSERT macros only work in functions that return void; the bytes
    // are returned even after a failed guard check.
    EXPECT_TRUE(out.GuardsIntact())
        << SimdLevelName(level) << " wrote outside its output at " << p.width << "x" << p.height;
    return out.bytes();
}

std::vector<std::uint8_t> RunTable(const Picture& p) {
    GuardedBuffer out(3 * p.y.size());
    Yuv420ToBgr24(p.width, p.height, p.planes(), out.data());
    EXPECT_TRUE(out.GuardsIntact())
        << "table form wrote outside its output at " << p.width << "x" << p.height;
    return out.bytes();
}

// Includes levels the processor may lack. Tests that loop over this array ask CpuSupports first,
// and the parameterized ones leave it to FastForm::SetUp.
constexpr SimdLevel kAllLevels[] = {SimdLevel::kScalar, SimdLevel::kSsse3, SimdLevel::kAvx2};

struct Size {
    int width;
    int height;
};

// Sizes around every boundary of the implementations: no chroma, odd sizes, a block of 16 or
// 32 pixels and one more or less, the recorder's sizes.
constexpr Size kSizes[] = {
    {1, 1},   {2, 1},   {1, 2},     {2, 2},   {3, 3},   {1, 7},   {9, 1},
    {4, 5},   {15, 3},  {16, 2},    {17, 5},  {18, 4},  {31, 3},  {32, 2},
    {33, 3},  {34, 6},  {47, 4},    {63, 7},  {64, 2},  {65, 3},  {97, 31},
    {100, 1}, {352, 4}, {352, 288}, {704, 6}, {720, 5}, {721, 3}, {1280, 720},
};

TEST(YuvTables, HoldTheFixedPointCoefficientsAtTheirEnds) {
    struct Case {
        int index;
        int crR, cbB, crG, cbG;
    };
    // The index is the chroma byte, with 128 as zero. crR and cbB hold finished, rounded integers,
    // while crG and cbG keep 16 fraction bits so that green can be rounded once after adding them.
    // The rounding half sits in cbG alone, hence 32768 at index 128 where crG has 0.
    const Case cases[] = {
        {0, -179, -227, 5990656, 2919680}, {1, -178, -225, 5943854, 2897126},
        {127, -1, -2, 46802, 55322},       {128, 0, 0, 0, 32768},
        {129, 1, 2, -46802, 10214},        {255, 178, 225, -5943854, -2831590},
    };
    const YuvTables& t = ConversionTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(t.crR[c.index], c.crR);
        EXPECT_EQ(t.cbB[c.index], c.cbB);
        EXPECT_EQ(t.crG[c.index], c.crG);
        EXPECT_EQ(t.cbG[c.index], c.cbG);
    }
}

// Hand-worked values: black and white of both ranges, luma below black, saturated primaries
// and the corners of the chroma square, where the sums run outside 0..255 and clamp.
TEST(BgrForms, GiveTheWorkedValuesForEdgeColours) {
    struct Case {
        const char* name;
        std::uint8_t y, u, v;
        Bgr fast, table;
    };
    // In the case with all inputs at 255, the fast luma is 279 and the green chroma terms are -50
    // and -104, which leaves 125. Clamping luma to 255 before adding chroma would give 101, so
    // this case pins the clamp to the end of the sum.
    const Case cases[] = {
        {"video black", 16, 128, 128, {0, 0, 0}, {16, 16, 16}},
        {"video white", 235, 128, 128, {255, 255, 255}, {235, 235, 235}},
        {"luma zero counts as black", 0, 128, 128, {0, 0, 0}, {0, 0, 0}},
        {"one above black", 17, 128, 128, {1, 1, 1}, {17, 17, 17}},
        {"luma 255 clamps", 255, 128, 128, {255, 255, 255}, {255, 255, 255}},
        {"mid grey", 100, 128, 128, {98, 98, 98}, {100, 100, 100}},
        {"red", 81, 90, 240, {0, 0, 254}, {14, 14, 238}},
        {"green", 145, 54, 34, {0, 255, 0}, {14, 238, 13}},
        {"blue", 41, 240, 110, {255, 0, 0}, {239, 15, 16}},
        {"all 255", 255, 255, 255, {255, 125, 255}, {255, 121, 255}},
        {"all 0", 0, 0, 0, {0, 154, 0}, {0, 135, 0}},
        {"max Cb, min Cr", 128, 255, 0, {255, 184, 0}, {255, 176, 0}},
        {"min Cb, max Cr", 128, 0, 255, {0, 76, 255}, {0, 81, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wide enough for whole vector blocks, two rows for a full chroma row.
        const Picture p = test::UniformPicture(64, 2, c.y, c.u, c.v);
        // The ASSERT leaves only this lambda, so a wrong implementation reports its first bad
        // pixel and not all 128, and the loop goes on to the next level.
        const auto expect = [&](const std::vector<std::uint8_t>& out, const Bgr& bgr) {
            for (std::size_t i = 0; i < out.size(); i += 3) {
                ASSERT_EQ((Bgr{out[i], out[i + 1], out[i + 2]}), bgr) << "pixel " << i / 3;
            }
        };
        expect(RunTable(p), c.table);
        for (SimdLevel level : kAllLevels) {
            if (CpuSupports(level)) {
                SCOPED_TRACE(SimdLevelName(level));
                expect(RunFast(level, p), c.fast);
            }
        }
    }
}

TEST(BgrForms, WriteTheBottomRowFirst) {
    // Chroma is neutral, so each pixel is a grey set by its luma alone and the order of the rows
    // can be read from the output.
    Picture p = test::UniformPicture(2, 2, 0, 128, 128);
    p.y = {16, 17,     // top row
           100, 235};  // bottom row
    EXPECT_EQ(RunTable(p),
              (std::vector<std::uint8_t>{100, 100, 100, 235, 235, 235, 16, 16, 16, 17, 17, 17}));
    for (SimdLevel level : kAllLevels) {
        if (CpuSupports(level)) {
            EXPECT_EQ(RunFast(level, p),
                      (std::vector<std::uint8_t>{98, 98, 98, 255, 255, 255, 0, 0, 0, 1, 1, 1}))
                << SimdLevelName(level);
        }
    }
}

// Pixels without a chroma sample of their own borrow their neighbour's; pictures without
// chroma planes come out grey whatever the planes' neighbours in memory hold.
TEST(BgrForms, CompleteOddSizesWithNeighbourChroma) {
    struct Case {
        int width, height;
        std::uint8_t y, u, v;
        Bgr fast;
    };
    // Zero chroma in the one-row and one-column cases makes wrong use of the planes visible. With
    // u = -128 the blue term is -260, so luma 255 would clamp to blue 0 where white is expected.
    const Case cases[] = {
        {3, 3, 41, 240, 110, {255, 0, 0}},   // one chroma sample serves all nine pixels
        {35, 3, 81, 90, 240, {0, 0, 254}},   // vector blocks plus the odd last column
        {5, 1, 235, 0, 0, {255, 255, 255}},  // one row: no chroma, grey
        {1, 5, 235, 0, 0, {255, 255, 255}},  // one column: no chroma, grey
        {40, 1, 100, 0, 0, {98, 98, 98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const Picture p = test::UniformPicture(c.width, c.height, c.y, c.u, c.v);
        for (SimdLevel level : kAllLevels) {
            if (!CpuSupports(level)) {
                continue;
            }
            const auto out = RunFast(level, p);
            for (std::size_t i = 0; i < out.size(); i += 3) {
                ASSERT_EQ((Bgr{out[i], out[i + 1], out[i + 2]}), c.fast)
                    << SimdLevelName(level) << " pixel " << i / 3;
            }
        }
    }
}

// Fixture for tests that run once per SimdLevel. Skipping in SetUp keeps the test body from
// running, so an unsupported level is reported as skipped and its instructions are never executed.
class FastForm : public testing::TestWithParam<SimdLevel> {
protected:
    void SetUp() override {
        if (!CpuSupports(GetParam())) {
            GTEST_SKIP() << "processor lacks " << SimdLevelName(GetParam());
        }
    }
};

// Every (Cb, Cr) pair once, under a spread of luma values.
Picture EveryChromaPair() {
    // A 512x512 picture has 256x256 chroma samples, exactly one for each pair of byte values.
    Picture p = test::UniformPicture(512, 512, 0, 0, 0);
    for (int r = 0; r < p.height; ++r) {
        for (int x = 0; x < p.width; ++x) {
            // 37 is odd, so any 256 neighbouring pixels of a row go through all 256 luma values.
            // The four pixels that share a chroma sample also get four different values: the first
            // one plus 0, 37, 11 and 48, modulo 256.
            p.y[r * p.width + x] = static_cast<std::uint8_t>((x * 37 + r * 11) & 255);
        }
    }
    for (int cy = 0; cy < p.chromaHeight(); ++cy) {
        for (int cx = 0; cx < p.chromaWidth(); ++cx) {
            p.u[cy * p.chromaWidth() + cx] = static_cast<std::uint8_t>(cx);
            p.v[cy * p.chromaWidth() + cx] = static_cast<std::uint8_t>(cy);
        }
    }
    return p;
}

TEST_P(FastForm, MatchesTheFormulasForEveryChromaPair) {
    const Picture p = EveryChromaPair();
    EXPECT_EQ(
        test::FirstDifference(RunFast(GetParam(), p), ExpectedBgr(Form::kFast, p), 3 * p.width),
        "");
}

TEST(TableForm, MatchesTheFormulasForEveryChromaPair) {
    const Picture p = EveryChromaPair();
    EXPECT_EQ(test::FirstDifference(RunTable(p), ExpectedBgr(Form::kTable, p), 3 * p.width), "");
}

TEST_P(FastForm, ConvertsEverySizeCompletelyAndWithinBounds) {
    // The seed is fixed, so a failure repeats on the next run. The table form's test uses the same
    // seed and the same order of sizes.
    std::mt19937 rng(7);
    for (const Size& s : kSizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const Picture p = test::RandomPicture(s.width, s.height, rng);
        EXPECT_EQ(
            test::FirstDifference(RunFast(GetParam(), p), ExpectedBgr(Form::kFast, p), 3 * p.width),
            "");
    }
}

TEST(TableForm, ConvertsEverySizeCompletelyAndWithinBounds) {
    std::mt19937 rng(7);
    for (const Size& s : kSizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const Picture p = test::RandomPicture(s.width, s.height, rng);
        EXPECT_EQ(test::FirstDifference(RunTable(p), ExpectedBgr(Form::kTable, p), 3 * p.width),
                  "");
    }
}

// The vector implementations, against the portable one.
class FastVectorForm : public FastForm {};

TEST_P(FastVectorForm, GivesTheSameBytesAsThePortableForm) {
    std::mt19937 rng(11);
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    // Running through all widths to 100 leaves every possible remainder after blocks of 16 or 32
    // pixels. The height cycles through 2, 3 and 4, so odd and even heights both occur and chroma
    // is missing only at width 1.
    for (int width = 1; width <= 100; ++width) {
        sizes.push_back({width, 2 + width % 3});
    }
    sizes.push_back({704, 480});
    sizes.push_back({720, 576});
    sizes.push_back({1920, 1080});
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const Picture p = test::RandomPicture(s.width, s.height, rng);
        // Stops at the first size that differs, since the same fault would probably show in many
        // of the larger pictures too.
        ASSERT_EQ(test::FirstDifference(RunFast(GetParam(), p), RunFast(SimdLevel::kScalar, p),
                                        3 * p.width),
                  "");
    }
}

// Planes inside larger rows, as a decoder's own buffers are: the padding is never read.
TEST_P(FastForm, ReadsPlanesThroughTheirStrides) {
    std::mt19937 rng(13);
    const Picture p = test::RandomPicture(67, 9, rng);
    // For width 67 the luma rows are 96 bytes apart and, with 33 chroma samples, the chroma rows
    // 46.
    const int yStride = p.width + 29;
    const int uvStride = p.chromaWidth() + 13;
    // The padding gets fixed values unrelated to the picture, so using a padding byte as a sample
    // would generally change the colours.
    std::vector<std::uint8_t> y(yStride * p.height, 0xEE);
    std::vector<std::uint8_t> u(uvStride * p.chromaHeight(), 0xEE);
    std::vector<std::uint8_t> v(uvStride * p.chromaHeight(), 0x11);
    for (int r = 0; r < p.height; ++r) {
        std::copy_n(&p.y[r * p.width], p.width, &y[r * yStride]);
    }
    for (int r = 0; r < p.chromaHeight(); ++r) {
        std::copy_n(&p.u[r * p.chromaWidth()], p.chromaWidth(), &u[r * uvStride]);
        std::copy_n(&p.v[r * p.chromaWidth()], p.chromaWidth(), &v[r * uvStride]);
    }
    GuardedBuffer out(3 * p.y.size());
    Yuv420ToBgr24Fast(GetParam(), y.data(), yStride, u.data(), v.data(), uvStride, out.data(),
                      p.width, p.height);
    EXPECT_TRUE(out.GuardsIntact());
    // The expected bytes come from the tightly packed picture, so the result must not depend on
    // the strides.
    EXPECT_EQ(test::FirstDifference(out.bytes(), ExpectedBgr(Form::kFast, p), 3 * p.width), "");
}

// Rows placed top row first, with room after each: every row is the one the formulas give
// for it, and the room is never written.
TEST(BgrForms, PutEachRowWhereTheRowsSay) {
    constexpr int kRoom = 5;
    std::mt19937 rng(19);
    for (const Size& s : {Size{1, 1}, Size{7, 1}, Size{2, 5}, Size{17, 9}, Size{33, 7}, Size{65, 4},
                          Size{721, 3}}) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        const Picture p = test::RandomPicture(s.width, s.height, rng);
        const std::ptrdiff_t stride = 3 * s.width + kRoom;
        // Fills the output with 0x5A and describes it by the address of the top row and a positive
        // step to the next one. The level has no effect for the table form.
        const auto run = [&](Form form, SimdLevel level) {
            GuardedBuffer out(stride * s.height, 0x5A);
            const BgrRows rows{out.data(), stride};
            if (form == Form::kTable) {
                Yuv420ToBgr24(s.width, s.height, p.planes(), rows);
            } else {
                Yuv420ToBgr24Fast(level, p.y.data(), p.width, p.u.data(), p.v.data(),
                                  p.chromaWidth(), rows, s.width, s.height);
            }
            EXPECT_TRUE(out.GuardsIntact());
            return out.bytes();
        };
        const auto check = [&](Form form, const std::vector<std::uint8_t>& out) {
            const std::vector<std::uint8_t> bottomUp = ExpectedBgr(form, p);
            const std::size_t rowBytes = 3 * std::size_t(s.width);
            for (int r = 0; r < s.height; ++r) {
                const auto row = out.begin() + r * stride;
                // ExpectedBgr puts the bottom row first and this output the top row, so the row
                // index is mirrored: with 9 rows, output row 0 is compared with expected row 8.
                const auto expected = bottomUp.begin() + (s.height - 1 - r) * rowBytes;
                ASSERT_TRUE(std::equal(row, row + rowBytes, expected)) << "row " << r;
                // The buffer is stride * height bytes long, so there is room after the last row
                // too and it is checked like the others.
                ASSERT_TRUE(std::all_of(row + rowBytes, row + stride,
                                        [](std::uint8_t b) { return b == 0x5A; }))
                    << "room after row " << r;
            }
        };
        check(Form::kTable, run(Form::kTable, SimdLevel::kScalar));
        for (SimdLevel level : kAllLevels) {
            if (CpuSupports(level)) {
                SCOPED_TRACE(SimdLevelName(level));
                check(Form::kFast, run(Form::kFast, level));
            }
        }
    }
}

TEST(BgrForms, LeaveTheOutputAloneForAnEmptyPicture) {
    const std::uint8_t plane[1] = {200};
    // A zero or negative width or height counts as an empty picture, on either axis.
    for (const Size s : {Size{0, 5}, Size{5, 0}, Size{-3, 4}, Size{4, -3}}) {
        // With no bytes between the guards, a single written byte lands in one of them.
        GuardedBuffer out(0);
        Yuv420ToBgr24(s.width, s.height, {plane, plane, plane}, out.data());
        Yuv420ToBgr24Fast(plane, 1, plane, plane, 1, out.data(), s.width, s.height);
        EXPECT_TRUE(out.GuardsIntact()) << s.width << "x" << s.height;
    }
}

// gtest appends this to the test name and accepts only letters, digits and underscores there, so
// SimdLevelName must keep to those and differ for each level.
std::string LevelName(const testing::TestParamInfo<SimdLevel>& info) {
    return SimdLevelName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Levels, FastForm, testing::ValuesIn(kAllLevels), LevelName);
// A suite of its own, because the scalar level is the reference here and comparing it with itself
// would prove nothing. The CPU check is inherited from FastForm.
INSTANTIATE_TEST_SUITE_P(Levels, FastVectorForm,
                         testing::Values(SimdLevel::kSsse3, SimdLevel::kAvx2), LevelName);

}  // namespace
}  // namespace tavi
