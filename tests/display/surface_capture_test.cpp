#include "display/surface_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/video/convert_test_support.h"
#include "video/yuv_to_yuy2.h"

namespace tavi {
namespace {

std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t n) {
    return std::vector<std::uint8_t>(data, data + n);
}

// A still picture taken from a presenter surface is the picture the bitmap path would
// have drawn.
TEST(SurfaceCapture, PlanarSurfaceGivesTheBitmapPathsPicture) {
    std::mt19937 rng(5);
    const test::Picture p = test::RandomPicture(48, 20, rng);
    CDither reference;
    ASSERT_TRUE(reference.PrepareBuffer(48, 20));
    const std::uint8_t* expected = reference.ConvertBgr24(p.planes(), 48, 20);
    ASSERT_NE(expected, nullptr);

    ChannelSurface surface(SurfaceFormat::kYv12, 320, 240);
    ASSERT_TRUE(surface.Present(p.planes(), 48, 20));
    CDither still;
    const std::uint8_t* bgr = SurfaceToBgr24(*surface.Latest(), SurfaceFormat::kYv12, still);
    ASSERT_NE(bgr, nullptr);
    EXPECT_EQ(Bytes(bgr, 3 * 48 * 20), Bytes(expected, 3 * 48 * 20));
}

// Packed surfaces keep the chroma of every row; a picture whose odd rows repeat the
// even rows' chroma comes back exactly.
TEST(SurfaceCapture, PackedSurfacesGiveTheSamePicture) {
    std::mt19937 rng(9);
    const test::Picture p = test::RandomPicture(32, 8, rng);
    CDither reference;
    ASSERT_TRUE(reference.PrepareBuffer(32, 8));
    const std::vector<std::uint8_t> expected =
        Bytes(reference.ConvertBgr24(p.planes(), 32, 8), 3 * 32 * 8);
    std::vector<std::uint8_t> yuy2(2 * 32 * 8);
    Yuv420ToYuy2(32, 8, 16, p.planes(), yuy2.data());

    for (SurfaceFormat format : {SurfaceFormat::kYuy2, SurfaceFormat::kUyvy}) {
        ChannelSurface surface(format, 320, 240);
        ASSERT_TRUE(surface.Present(yuy2.data(), 32, 8));
        CDither still;
        const std::uint8_t* bgr = SurfaceToBgr24(*surface.Latest(), format, still);
        ASSERT_NE(bgr, nullptr) << SurfaceFormatName(format);
        EXPECT_EQ(Bytes(bgr, expected.size()), expected) << SurfaceFormatName(format);
    }
}

// RGB32 surfaces hold B, G, R, 0 top row first; the still picture is BGR bottom row first.
TEST(SurfaceCapture, Rgb32SurfaceIsTurnedBottomUp) {
    SurfacePicture picture;
    picture.width = 2;
    picture.height = 2;
    picture.pitch = 8;
    picture.bytes = {1, 2, 3, 0, 4,  5,  6,  0,  // top row
                     7, 8, 9, 0, 10, 11, 12, 0};
    CDither still;
    const std::uint8_t* bgr = SurfaceToBgr24(picture, SurfaceFormat::kRgb32, still);
    ASSERT_NE(bgr, nullptr);
    EXPECT_EQ(Bytes(bgr, 12), (std::vector<std::uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
}

TEST(SurfaceCapture, EmptyOrShortPictureGivesNothing) {
    CDither still;
    SurfacePicture empty;
    EXPECT_EQ(SurfaceToBgr24(empty, SurfaceFormat::kYv12, still), nullptr);
    SurfacePicture shortPicture;
    shortPicture.width = 4;
    shortPicture.height = 4;
    shortPicture.pitch = 4;
    shortPicture.bytes.resize(16);  // luma only, no chroma
    EXPECT_EQ(SurfaceToBgr24(shortPicture, SurfaceFormat::kYv12, still), nullptr);
}

}  // namespace
}  // namespace tavi
