// The decoder's plane buffers: a picture someone keeps is never written again, a free
// buffer is reused, copies stay valid as long as they are kept.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/video/convert_test_support.h"
#include "video/plane_pool.h"

namespace tavi {
namespace {

void Fill(const PlanePool::Writable& w, int width, int height, std::uint8_t value) {
    std::memset(w.y, value, std::size_t(width) * height);
    std::memset(w.u, value, std::size_t(width / 2) * (height / 2));
    std::memset(w.v, value, std::size_t(width / 2) * (height / 2));
}

TEST(PlanePool, KeptPicturesAreNeverOverwritten) {
    PlanePool pool;
    PlanePool::Writable first = pool.Take(64, 48);
    ASSERT_NE(first.y, nullptr);
    Fill(first, 64, 48, 11);
    YuvPlanes kept = first.planes;  // a tile holds on to the first picture
    first = {};
    for (int i = 0; i < 5; ++i) {
        const PlanePool::Writable next = pool.Take(64, 48);
        ASSERT_NE(next.y, kept.y);
        Fill(next, 64, 48, std::uint8_t(20 + i));
    }
    EXPECT_EQ(kept.y[0], 11);
    EXPECT_EQ(kept.u[23 * 32 + 31], 11);
    EXPECT_EQ(kept.v[0], 11);
    // Nothing else was held, so one more buffer served all five.
    EXPECT_EQ(pool.Buffers(), 2u);
}

TEST(PlanePool, FreeBuffersAreReusedAndGrowWithThePicture) {
    PlanePool pool;
    const std::uint8_t* firstY = pool.Take(32, 16).y;
    EXPECT_EQ(pool.Take(32, 16).y, firstY);
    const PlanePool::Writable large = pool.Take(1280, 720);
    ASSERT_NE(large.y, nullptr);
    Fill(large, 1280, 720, 7);  // the whole picture fits
    EXPECT_EQ(large.v + 640 * 360, large.y + 1280 * 720 * 3 / 2);
    EXPECT_EQ(pool.Buffers(), 1u);
    EXPECT_EQ(pool.Take(0, 10).y, nullptr);
    EXPECT_EQ(pool.Take(10, -1).y, nullptr);
}

TEST(PlanePool, CopiesOutliveTheOriginal) {
    PlanePool pool;
    YuvPlanes copy;
    {
        std::mt19937 rng(3);
        const test::Picture p = test::RandomPicture(37, 11, rng);
        copy = pool.Copy(p.planes(), 37, 11);
        ASSERT_NE(copy.y, nullptr);
        EXPECT_EQ(std::memcmp(copy.y, p.y.data(), p.y.size()), 0);
        EXPECT_EQ(std::memcmp(copy.u, p.u.data(), p.u.size()), 0);
        EXPECT_EQ(std::memcmp(copy.v, p.v.data(), p.v.size()), 0);
    }
    // The original is gone; the copy is still there and its buffer is not handed out.
    EXPECT_TRUE(copy.owner != nullptr);
    EXPECT_NE(pool.Take(37, 11).y, copy.y);
}

}  // namespace
}  // namespace tavi
