// Where a picture goes in its tile: its own shape, centred, or the whole tile.

#include "display/picture_fit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace tavi {
namespace {

struct FitCase {
    const char* name;
    int pictureWidth, pictureHeight, tileWidth, tileHeight;
    bool stretch;
    PixelRect box;
};

class PictureFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFitTest, BoxInTheTile) {
    const FitCase& c = GetParam();
    EXPECT_EQ(FitPicture(c.pictureWidth, c.pictureHeight, c.tileWidth, c.tileHeight, c.stretch),
              c.box);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureFitTest,
    ::testing::Values(
        // 16:9 in 4:3: bars above and below.
        FitCase{"wide", 640, 360, 320, 240, false, {0, 30, 320, 180}},
        FitCase{"wide stretched", 640, 360, 320, 240, true, {0, 0, 320, 240}},
        // The tile of the issue: 640x360 in 330x285.
        FitCase{"wide in a tall tile", 640, 360, 330, 285, false, {0, 49, 330, 186}},
        // 4:3 in a 16:9 tile: bars at the sides.
        FitCase{"narrow", 320, 240, 640, 360, false, {80, 0, 480, 360}},
        FitCase{"same shape", 1280, 720, 640, 360, false, {0, 0, 640, 360}},
        // Nothing to go by: the whole tile.
        FitCase{"no picture size", 0, 0, 320, 240, false, {0, 0, 320, 240}},
        // Extreme shapes keep at least one row or column.
        FitCase{"a line", 10000, 1, 100, 100, false, {0, 49, 100, 1}},
        FitCase{"a column", 1, 10000, 100, 100, false, {49, 0, 1, 100}}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
}  // namespace tavi
