/*
 * Checks how items pass from a producer to a consumer through TripleBuffer: the producer fills
 * Back() and calls Publish(), the consumer calls Acquire() and reads Front() if something newer
 * came. The first test steps through these rules on one thread, the second runs both sides at
 * once.
 */
#include "display/triple_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

namespace tavi {
namespace {

TEST(TripleBuffer, ConsumerGetsTheNewestPublishedItem) {
    TripleBuffer<int> buffer;
    EXPECT_FALSE(buffer.Acquire());
    EXPECT_FALSE(buffer.HasFront());

    buffer.Back() = 1;
    buffer.Publish();
    buffer.Back() = 2;
    buffer.Publish();  // 1 was never taken: dropped
    ASSERT_TRUE(buffer.Acquire());
    EXPECT_EQ(buffer.Front(), 2);
    EXPECT_FALSE(buffer.Acquire()) << "nothing newer";
    EXPECT_EQ(buffer.Front(), 2) << "the front stays until something newer comes";

    buffer.Back() = 3;
    EXPECT_EQ(buffer.Front(), 2) << "filling the back does not touch the front";
    buffer.Publish();
    ASSERT_TRUE(buffer.Acquire());
    EXPECT_EQ(buffer.Front(), 3);
}

// A producer fills every item completely before publishing it; the consumer must only
// ever see complete items, and never an older one after a newer one.
TEST(TripleBuffer, ItemsCrossThreadsWhole) {
    using Item = std::array<int, 4096>;
    TripleBuffer<Item> buffer;
    constexpr int kItems = 20000;

    std::thread producer([&] {
        for (int i = 1; i <= kItems; ++i) {
            Item& item = buffer.Back();
            std::fill(item.begin(), item.end(), i);
            buffer.Publish();
        }
    });
    // Items are numbered from 1, so the first one taken cannot count as backwards.
    int last = 0;
    bool torn = false;
    bool backwards = false;
    // Numbers may be skipped, but the last one must arrive: nothing replaces it, so it has to stay
    // available after the producer has ended or this loop would not end.
    while (last < kItems) {
        if (!buffer.Acquire()) {
            std::this_thread::yield();
            continue;
        }
        const Item& item = buffer.Front();
        const int value = item.front();
        torn = torn || std::any_of(item.begin(), item.end(), [&](int v) { return v != value; });
        backwards = backwards || value <= last;
        last = value;
    }
    producer.join();
    EXPECT_FALSE(torn);
    EXPECT_FALSE(backwards);
    EXPECT_EQ(last, kItems);
}

}  // namespace
}  // namespace tavi
