// The conversion buffer: its preparation, reuse, refusal of pictures it cannot hold, and the
// conversions that write into it.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/video/convert_test_support.h"
#include "video/cpu_features.h"
#include "video/dither.h"
#include "video/yuv_to_bgr_fast.h"
#include "video/yuv_to_bgr_table.h"
#include "video/yuv_to_yuy2.h"

// Lets the allocation-failure test see a null result under the address sanitizer as well.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace tavi {
namespace {

using test::Picture;

bool AllZero(const std::uint8_t* p, std::size_t n) {
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

TEST(CDither, HasNoBufferBeforeItIsPrepared) {
    CDither dither;
    const Picture p = test::UniformPicture(4, 4, 100, 128, 128);
    EXPECT_EQ(dither.Buffer(), nullptr);
    EXPECT_EQ(dither.ConvertBgr24(p.planes(), 4, 4), nullptr);
    EXPECT_EQ(dither.ConvertYuy2(p.planes(), 4, 4), nullptr);
}

TEST(CDither, PreparesAnAlignedBlackBufferEveryTime) {
    CDither dither;
    std::mt19937 rng(1);
    const Picture p = test::RandomPicture(37, 11, rng);
    ASSERT_TRUE(dither.PrepareBuffer(37, 11));
    ASSERT_NE(dither.ConvertBgr24(p.planes(), 37, 11), nullptr);
    ASSERT_FALSE(AllZero(dither.Buffer(), 3 * 37 * 11));

    // Prepared again, for the same size and then a smaller one, the last picture is gone.
    for (const auto& [width, height] : {std::pair{37, 11}, std::pair{20, 6}}) {
        ASSERT_TRUE(dither.PrepareBuffer(width, height));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(dither.Buffer()) % 16, 0u);
        EXPECT_TRUE(AllZero(dither.Buffer(), 3 * width * height));
        EXPECT_EQ(dither.Width(), width);
        EXPECT_EQ(dither.Height(), height);
    }
}

// The bitmap path prepares the buffer for every picture it draws; that must not cost an
// allocation once the buffer is large enough.
TEST(CDither, KeepsItsAllocationWhileThePicturesFit) {
    CDither dither;
    ASSERT_TRUE(dither.PrepareBuffer(1280, 720));
    const std::uint8_t* first = dither.Buffer();
    for (const auto& [width, height] :
         {std::pair{1280, 720}, std::pair{704, 480}, std::pair{1280, 720}}) {
        ASSERT_TRUE(dither.PrepareBuffer(width, height));
        EXPECT_EQ(dither.Buffer(), first) << width << "x" << height;
    }
}

TEST(CDither, RefusesPicturesLargerThanPrepared) {
    CDither dither;
    std::mt19937 rng(2);
    const Picture big = test::RandomPicture(64, 48, rng);
    ASSERT_TRUE(dither.PrepareBuffer(64, 48));
    ASSERT_TRUE(dither.PrepareBuffer(32, 24));  // the allocation still has room for 64 x 48
    EXPECT_EQ(dither.ConvertBgr24(big.planes(), 64, 48), nullptr);
    EXPECT_EQ(dither.ConvertBgr24(big.planes(), 33, 24), nullptr);
    EXPECT_EQ(dither.ConvertBgr24(big.planes(), 32, 24, BgrForm::kTable), dither.Buffer());
    // A packed picture needs two bytes per pixel, so a somewhat larger one still fits.
    EXPECT_EQ(dither.ConvertYuy2(big.planes(), 48, 24), dither.Buffer());
    EXPECT_EQ(dither.ConvertYuy2(big.planes(), 64, 48), nullptr);
}

TEST(CDither, ReportsFailureAndHoldsNoBufferWhenItCannotAllocate) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{INT_MAX, INT_MAX}, Case{-1, 10}, Case{10, -1}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CDither dither;
        ASSERT_TRUE(dither.PrepareBuffer(8, 8));
        EXPECT_FALSE(dither.PrepareBuffer(c.width, c.height));
        EXPECT_EQ(dither.Buffer(), nullptr);
        const Picture p = test::UniformPicture(2, 2, 50, 128, 128);
        EXPECT_EQ(dither.ConvertBgr24(p.planes(), 2, 2), nullptr);
        EXPECT_EQ(dither.ConvertYuy2(p.planes(), 2, 2), nullptr);
        // A later preparation that can be met brings the buffer back.
        EXPECT_TRUE(dither.PrepareBuffer(2, 2));
        EXPECT_NE(dither.ConvertBgr24(p.planes(), 2, 2), nullptr);
    }
}

TEST(CDither, ConvertsWithTheFormVectorUnitSelects) {
    CDither dither;
    ASSERT_TRUE(dither.PrepareBuffer(16, 4));
    ASSERT_NE(VectorUnit(), -1) << "preparing the buffer sets vectorUnit up";

    // Video black shows which form ran: 0 in the fast form, 16 in the table form.
    const Picture p = test::UniformPicture(16, 4, 16, 128, 128);
    const std::uint8_t expected = VectorUnit() != 0 ? 0 : 16;
    const std::uint8_t* out = dither.ConvertBgr24(p.planes(), 16, 4);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(std::all_of(out, out + 3 * 16 * 4, [&](std::uint8_t b) { return b == expected; }));
}

TEST(CDither, WritesEachConversionIntoItsBuffer) {
    std::mt19937 rng(4);
    const Picture p = test::RandomPicture(45, 13, rng);
    CDither dither;
    ASSERT_TRUE(dither.PrepareBuffer(45, 13));
    const std::size_t pixels = p.y.size();

    std::vector<std::uint8_t> expected(3 * pixels);
    Yuv420ToBgr24(45, 13, p.planes(), expected.data());
    const std::uint8_t* out = dither.ConvertBgr24(p.planes(), 45, 13, BgrForm::kTable);
    ASSERT_EQ(out, dither.Buffer());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out));

    Yuv420ToBgr24Fast(p.y.data(), 45, p.u.data(), p.v.data(), 22, expected.data(), 45, 13);
    out = dither.ConvertBgr24(p.planes(), 45, 13, BgrForm::kFast);
    ASSERT_EQ(out, dither.Buffer());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out));

    expected.assign(2 * pixels, 0);
    Yuv420ToYuy2(45, 13, 22, p.planes(), expected.data());
    out = dither.ConvertYuy2(p.planes(), 45, 13);
    ASSERT_EQ(out, dither.Buffer());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out));
}

}  // namespace
}  // namespace tavi
