/*
 * Feeds pictures to a surface in each of four pixel formats and checks its size, its count of
 * recreations, the freshness flag and the stored bytes. A picture starts as 4:2:0 planes and is
 * also packed to YUY2, because a surface takes either planes or packed bytes depending on its
 * format. The parameterised tests hold for every listed format, so they derive their expectations
 * from the format; the last test spells out exact bytes for small pictures.
 */
#include "display/channel_surface.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/video/convert_test_support.h"
#include "video/yuv_to_yuy2.h"

namespace tavi {
namespace {

using test::Picture;
using test::RandomPicture;

// Two bytes per pixel, so a 16 x 6 picture packs into 192 bytes. The size_t factor comes first so
// that the whole product is computed in that type.
std::vector<std::uint8_t> Yuy2Of(const Picture& p) {
    std::vector<std::uint8_t> packed(std::size_t(2) * p.width * p.height);
    Yuv420ToYuy2(p.width, p.height, p.chromaWidth(), p.planes(), packed.data());
    return packed;
}

// The surface's own format picks the overload, so yuy2 must be made from p: both arguments then
// show the same picture.
bool PresentTo(ChannelSurface& surface, const Picture& p, const std::vector<std::uint8_t>& yuy2) {
    return TakesPlanes(surface.Format()) ? surface.Present(p.planes(), p.width, p.height)
                                         : surface.Present(yuy2.data(), p.width, p.height);
}

class ChannelSurfaceFormats : public ::testing::TestWithParam<SurfaceFormat> {};

// A surface starts at its created size, is created again on the first picture of
// another size, and shows that picture.
TEST_P(ChannelSurfaceFormats, FollowsThePictureSize) {
    std::mt19937 rng(7);
    ChannelSurface surface(GetParam(), 320, 240);
    EXPECT_EQ(surface.Latest(), nullptr);

    const Picture small = RandomPicture(320, 240, rng);
    ASSERT_TRUE(PresentTo(surface, small, Yuy2Of(small)));
    // The picture has the created size, so the first present needs no recreation.
    EXPECT_EQ(surface.Recreations(), 0);

    const Picture large = RandomPicture(704, 480, rng);
    ASSERT_TRUE(PresentTo(surface, large, Yuy2Of(large)));
    EXPECT_EQ(surface.Recreations(), 1);
    EXPECT_EQ(surface.Width(), 704);
    EXPECT_EQ(surface.Height(), 480);
    bool fresh = false;
    const SurfacePicture* shown = surface.Latest(&fresh);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(shown->width, 704);
    EXPECT_EQ(shown->height, 480);
    EXPECT_EQ(shown->pitch, SurfacePitch(GetParam(), 704));
    EXPECT_EQ(shown->bytes.size(), SurfaceBytes(GetParam(), 704, 480));

    // More pictures of that size reuse the surface.
    ASSERT_TRUE(PresentTo(surface, large, Yuy2Of(large)));
    EXPECT_EQ(surface.Recreations(), 1);
    EXPECT_FALSE(surface.Latest(&fresh) == nullptr);
    EXPECT_TRUE(fresh);
    // Looking with the flag uses up the freshness: the look before this one reported true, and
    // with no present in between this one reports false.
    surface.Latest(&fresh);
    EXPECT_FALSE(fresh) << "nothing new since the last look";
}

TEST_P(ChannelSurfaceFormats, RefusesWhatDoesNotSuitIt) {
    std::mt19937 rng(3);
    const Picture p = RandomPicture(64, 32, rng);
    const std::vector<std::uint8_t> packed = Yuy2Of(p);
    ChannelSurface surface(GetParam(), 320, 240);
    const bool planar = TakesPlanes(GetParam());
    // Exactly one of these two calls succeeds, and it takes the surface from 320 x 240 to 64 x 32.
    // That is the single recreation counted at the end.
    EXPECT_EQ(surface.Present(p.planes(), 64, 32), planar);
    EXPECT_EQ(surface.Present(packed.data(), 64, 32), !planar);
    EXPECT_FALSE(surface.Present(YuvPlanes{}, 64, 32));
    EXPECT_FALSE(surface.Present(nullptr, 64, 32));
    // The pixel data is valid and of the accepted kind here, so only the zero or negative side can
    // cause the refusal.
    for (const auto& [w, h] : {std::pair{0, 32}, {64, 0}, {-2, 32}, {64, -2}}) {
        EXPECT_FALSE(planar ? surface.Present(p.planes(), w, h)
                            : surface.Present(packed.data(), w, h))
            << w << "x" << h;
    }
    // Refused pictures do not change the surface's size.
    EXPECT_EQ(surface.Width(), 64);
    EXPECT_EQ(surface.Recreations(), 1);
}

// The suffix becomes part of the test name, so each format's name must be unique and made of
// characters GoogleTest allows.
INSTANTIATE_TEST_SUITE_P(AllFormats, ChannelSurfaceFormats,
                         ::testing::Values(SurfaceFormat::kYv12, SurfaceFormat::kYuy2,
                                           SurfaceFormat::kUyvy, SurfaceFormat::kRgb32),
                         [](const auto& info) { return SurfaceFormatName(info.param); });

// The surface's bytes are the format's layout of the picture.
TEST(ChannelSurface, HoldsThePictureInItsFormat) {
    std::mt19937 rng(11);
    const Picture p = RandomPicture(16, 6, rng);
    const std::vector<std::uint8_t> yuy2 = Yuy2Of(p);

    ChannelSurface yv12(SurfaceFormat::kYv12, 320, 240);
    ASSERT_TRUE(yv12.Present(p.planes(), 16, 6));
    const SurfacePicture& planar = *yv12.Latest();
    // 96 luma bytes, then 24 of each chroma plane (8 x 3), with no padding between rows: 144 in
    // all.
    std::vector<std::uint8_t> expected(p.y);
    expected.insert(expected.end(), p.v.begin(), p.v.end());  // Cr before Cb
    expected.insert(expected.end(), p.u.begin(), p.u.end());
    EXPECT_EQ(planar.bytes, expected);

    ChannelSurface packed(SurfaceFormat::kYuy2, 320, 240);
    ASSERT_TRUE(packed.Present(yuy2.data(), 16, 6));
    EXPECT_EQ(packed.Latest()->bytes, yuy2);

    ChannelSurface uyvy(SurfaceFormat::kUyvy, 320, 240);
    ASSERT_TRUE(uyvy.Present(yuy2.data(), 16, 6));
    const std::vector<std::uint8_t>& swapped = uyvy.Latest()->bytes;
    // Swapping each byte pair turns Y0 U Y1 V into U Y0 V Y1.
    for (std::size_t i = 0; i + 1 < yuy2.size(); i += 2) {
        ASSERT_EQ(swapped[i], yuy2[i + 1]) << i;
        ASSERT_EQ(swapped[i + 1], yuy2[i]) << i;
    }

    // Video black and white expand to the ends of the RGB range.
    const Picture bw = test::UniformPicture(4, 2, 16, 128, 128);
    const std::vector<std::uint8_t> bwPacked = Yuy2Of(bw);
    ChannelSurface rgb(SurfaceFormat::kRgb32, 320, 240);
    ASSERT_TRUE(rgb.Present(bwPacked.data(), 4, 2));
    // 4 x 2 pixels at four bytes each make 32, and the fourth byte of a pixel must be zero too.
    EXPECT_EQ(rgb.Latest()->bytes, std::vector<std::uint8_t>(32, 0));
}

}  // namespace
}  // namespace tavi
