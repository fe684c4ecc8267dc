// Conversion straight to the shown size: 1:1 it gives the full-size conversion's colours
// byte for byte; scaled and zoomed it stays close to a scaled full-size reference; it
// never writes outside the rows it was given.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/video/convert_test_support.h"
#include "video/dither.h"
#include "video/rgb32_scaler.h"

namespace tavi {
namespace {

using test::Picture;

// The full-size BGR conversion of a picture, top row first, as (b, g, r) per pixel.
struct FullSize {
    int width;
    int height;
    std::vector<std::uint8_t> bgr;
    FullSize(const Picture& p, BgrForm form) : width(p.width), height(p.height) {
        CDither dither;
        EXPECT_TRUE(dither.PrepareBuffer(width, height));
        const std::uint8_t* rows = dither.ConvertBgr24(p.planes(), width, height, form);
        EXPECT_NE(rows, nullptr);
        bgr.resize(std::size_t(3) * width * height);
        for (int r = 0; r < height; ++r) {  // the conversion runs bottom-up
            std::copy_n(rows + std::size_t(3) * width * (height - 1 - r), 3 * width,
                        bgr.begin() + std::ptrdiff_t(3) * width * r);
        }
    }
    double At(double x, double y, int c) const {
        return bgr[(std::size_t(y) * width + std::size_t(x)) * 3 + c];
    }
};

struct Scaled {
    int width;
    int height;
    int stride;
    test::GuardedBuffer out;
    Scaled(int w, int h, int padding = 0)
        : width(w), height(h), stride(4 * w + padding), out(std::size_t(stride) * h) {}
    std::uint8_t At(int x, int y, int c) const { return out.data()[y * stride + 4 * x + c]; }
};

// A picture whose colours change slowly, so that scaling it has a meaningful reference.
Picture Gradient(int width, int height) {
    Picture p = test::UniformPicture(width, height, 0, 0, 0);
    for (int r = 0; r < height; ++r) {
        for (int x = 0; x < width; ++x) p.y[r * width + x] = std::uint8_t(16 + (200 * x) / width);
    }
    for (int r = 0; r < height / 2; ++r) {
        for (int x = 0; x < width / 2; ++x) {
            p.u[r * (width / 2) + x] = std::uint8_t(60 + (120 * r) / (height / 2));
            p.v[r * (width / 2) + x] = std::uint8_t(200 - (120 * x) / (width / 2));
        }
    }
    return p;
}

struct OneToOneCase {
    int width;
    int height;
    BgrForm form;
};

class Rgb32ScalerOneToOne : public testing::TestWithParam<OneToOneCase> {};

// Shown at its own size, every pixel has the colour of the full-size conversion and an
// opaque fourth byte; odd sizes and sizes without chroma included.
TEST_P(Rgb32ScalerOneToOne, MatchesTheFullSizeConversionExactly) {
    const OneToOneCase c = GetParam();
    std::mt19937 rng(c.width * 1000 + c.height);
    const Picture p = test::RandomPicture(c.width, c.height, rng);
    const FullSize reference(p, c.form);
    Scaled shown(c.width, c.height, 12);
    Rgb32Scaler scaler;
    ASSERT_TRUE(scaler.Convert(p.planes(), c.width, c.height, {0, 0, c.width, c.height},
                               shown.out.data(), shown.stride, c.width, c.height, c.form));
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                ASSERT_EQ(shown.At(x, y, ch), reference.At(x, y, ch))
                    << "pixel " << x << "," << y << " component " << ch;
            }
            ASSERT_EQ(shown.At(x, y, 3), 255);
        }
    }
    EXPECT_TRUE(shown.out.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Rgb32ScalerOneToOne,
    testing::Values(OneToOneCase{352, 288, BgrForm::kFast}, OneToOneCase{37, 11, BgrForm::kFast},
                    OneToOneCase{1, 5, BgrForm::kFast}, OneToOneCase{9, 1, BgrForm::kFast},
                    OneToOneCase{64, 48, BgrForm::kTable}, OneToOneCase{15, 7, BgrForm::kTable}));

struct ScaledCase {
    const char* name;
    int width, height;
    PixelRect source;
    int outWidth, outHeight;
};

class Rgb32ScalerScaled : public testing::TestWithParam<ScaledCase> {};

// Scaled down or up, whole or zoomed, each pixel stays within a few levels of the
// full-size conversion averaged over the area the pixel covers.
TEST_P(Rgb32ScalerScaled, StaysCloseToAnAreaAveragedReference) {
    const ScaledCase c = GetParam();
    const Picture p = Gradient(c.width, c.height);
    const FullSize reference(p, BgrForm::kFast);
    Scaled shown(c.outWidth, c.outHeight, 4);
    Rgb32Scaler scaler;
    ASSERT_TRUE(scaler.Convert(p.planes(), c.width, c.height, c.source, shown.out.data(),
                               shown.stride, c.outWidth, c.outHeight, BgrForm::kFast));
    const double sx = double(c.source.width) / c.outWidth;
    const double sy = double(c.source.height) / c.outHeight;
    double worst = 0;
    double total = 0;
    for (int y = 0; y < c.outHeight; ++y) {
        for (int x = 0; x < c.outWidth; ++x) {
            const int x0 = c.source.x + int(x * sx);
            const int y0 = c.source.y + int(y * sy);
            const int x1 = std::max(x0 + 1, c.source.x + int((x + 1) * sx));
            const int y1 = std::max(y0 + 1, c.source.y + int((y + 1) * sy));
            for (int ch = 0; ch < 3; ++ch) {
                double sum = 0;
                for (int yy = y0; yy < y1; ++yy) {
                    for (int xx = x0; xx < x1; ++xx) sum += reference.At(xx, yy, ch);
                }
                const double error = std::abs(shown.At(x, y, ch) - sum / ((x1 - x0) * (y1 - y0)));
                worst = std::max(worst, error);
                total += error;
            }
            ASSERT_EQ(shown.At(x, y, 3), 255);
        }
    }
    const double mean = total / (3.0 * c.outWidth * c.outHeight);
    EXPECT_LT(mean, 2.0) << c.name;
    EXPECT_LT(worst, 12.0) << c.name;
    EXPECT_TRUE(shown.out.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Rgb32ScalerScaled,
    testing::Values(ScaledCase{"720p to a small tile", 1280, 720, {0, 0, 1280, 720}, 253, 251},
                    ScaledCase{"720p to a large tile", 1280, 720, {0, 0, 1280, 720}, 508, 504},
                    ScaledCase{"CIF enlarged", 352, 288, {0, 0, 352, 288}, 1016, 757},
                    ScaledCase{"zoomed corner", 704, 480, {0, 0, 469, 320}, 700, 500},
                    ScaledCase{"zoomed middle", 704, 480, {100, 60, 312, 213}, 350, 230}),
    [](const testing::TestParamInfo<ScaledCase>& info) {
        return "case" + std::to_string(info.index);
    });

// A uniform picture keeps its exact colour at every size: the tile tests rely on it.
TEST(Rgb32Scaler, UniformPictureKeepsItsColourAtAnySize) {
    const Picture p = test::UniformPicture(64, 48, 82, 90, 240);
    const FullSize reference(p, BgrForm::kFast);
    Scaled shown(97, 31);
    Rgb32Scaler scaler;
    ASSERT_TRUE(scaler.Convert(p.planes(), 64, 48, {0, 0, 64, 48}, shown.out.data(), shown.stride,
                               97, 31, BgrForm::kFast));
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 97; ++x) {
            for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(shown.At(x, y, ch), reference.At(0, 0, ch));
        }
    }
}

// Sizes and rectangles that do not fit are refused and nothing is written.
TEST(Rgb32Scaler, RefusesWhatDoesNotFit) {
    const Picture p = test::UniformPicture(32, 16, 100, 128, 128);
    struct Bad {
        const char* name;
        int width, height;
        PixelRect source;
        int outWidth, outHeight, stride;
    };
    const Bad cases[] = {
        {"source past the right edge", 32, 16, {1, 0, 32, 16}, 8, 8, 32},
        {"source above the top", 32, 16, {0, -1, 8, 8}, 8, 8, 32},
        {"empty source", 32, 16, {0, 0, 0, 16}, 8, 8, 32},
        {"no output", 32, 16, {0, 0, 32, 16}, 0, 8, 32},
        {"stride too small", 32, 16, {0, 0, 32, 16}, 8, 8, 31},
        {"no picture", 0, 16, {0, 0, 0, 16}, 8, 8, 32},
    };
    for (const Bad& c : cases) {
        test::GuardedBuffer out(std::size_t(32) * 8, 0x11);
        Rgb32Scaler scaler;
        EXPECT_FALSE(scaler.Convert(p.planes(), c.width, c.height, c.source, out.data(), c.stride,
                                    c.outWidth, c.outHeight, BgrForm::kFast))
            << c.name;
        EXPECT_EQ(out.bytes(), std::vector<std::uint8_t>(out.size(), 0x11)) << c.name;
    }
}

}  // namespace
}  // namespace tavi
