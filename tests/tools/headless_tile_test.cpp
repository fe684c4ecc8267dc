#include "tools/play/headless_tile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace tavi {
namespace {

// The decoder's three planes, which it overwrites with every new picture.
struct DecoderPlanes {
    static constexpr int kWidth = 32, kHeight = 16;
    std::vector<std::uint8_t> y = std::vector<std::uint8_t>(kWidth * kHeight, 90);
    std::vector<std::uint8_t> u = std::vector<std::uint8_t>(kWidth * kHeight / 4, 60);
    std::vector<std::uint8_t> v = std::vector<std::uint8_t>(kWidth * kHeight / 4, 200);
    YuvPlanes Planes() const { return {y.data(), u.data(), v.data()}; }
    void NextPicture() {
        std::fill(y.begin(), y.end(), 180);
        std::fill(u.begin(), u.end(), 140);
    }
};

// The CRC-32 printed on the first line that starts with `key`.
std::string CrcOf(const std::string& output, const std::string& key) {
    const std::regex line("\\{\"" + key + "\"[^\\n]*\"crc32\": ([0-9]+)");
    std::smatch m;
    return std::regex_search(output, m, line) ? m[1].str() : std::string("none");
}

// A capture asked for from the command thread while the play thread's decoder is already
// writing its next picture into its planes: the capture is the picture the tile was
// given, not a mixture with the decoder's new bytes.
TEST(HeadlessTileTest, CaptureIsTheLastPictureGivenNotTheDecodersPlanesNow) {
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* stream = open_memstream(&text, &length);
    ASSERT_NE(stream, nullptr);
    {
        PlayOutput out(stream);
        HeadlessTile tile(0, out, "");
        DecoderPlanes decoder;
        FrameDescriptor d;
        d.width = DecoderPlanes::kWidth;
        d.height = DecoderPlanes::kHeight;
        ASSERT_TRUE(tile.PrepareBuffer(d.width, d.height));
        tile.NewPicture(decoder.Planes(), d);
        decoder.NextPicture();  // the decoder's next picture, not yet handed on

        tile.SetCapturePending(1);
        tile.SetCaptureReady(0);
        tile.MakeCaptureBitmap();
        EXPECT_EQ(tile.CaptureReady(), 1u);
        out.Flush();
    }
    std::fclose(stream);
    const std::string output(text, length);
    std::free(text);
    EXPECT_NE(CrcOf(output, "picture"), "none");
    EXPECT_EQ(CrcOf(output, "capture"), CrcOf(output, "picture")) << output;
}

}  // namespace
}  // namespace tavi
