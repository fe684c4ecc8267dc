/*
 * Checks the table that paces each channel against an anchor, a recording time paired with a wall
 * clock tick. The wait is the frame's distance from the anchor in recording time less the wall
 * time gone by since. A frame too far ahead drops the anchor, and one from before it moves the
 * anchor's recording time back. Key frame marks live beside the anchors and are cleared
 * separately.
 */
#include "playback/channel_clock_table.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

struct PaceCase {
    const char* name;
    std::int64_t anchorMs;     // recording time of the anchor frame
    std::uint32_t anchorTick;  // wall clock when anchored
    std::uint64_t frameMs;
    std::uint32_t now;
    std::uint32_t wait;
    bool anchoredAfter;
    std::int64_t anchorMsAfter;
};

TEST(ChannelClockTableTest, PaceDelay) {
    const PaceCase cases[] = {
        {"due later", 10'000, 5'000, 10'040, 5'000, 40, true, 10'000},
        {"decode time counts", 10'000, 5'000, 10'040, 5'015, 25, true, 10'000},
        {"exactly the limit waits", 10'000, 5'000, 10'100, 5'000, 100, true, 10'000},
        {"beyond the limit re-anchors", 10'000, 5'000, 10'101, 5'000, 0, false, 10'000},
        {"late frame is not waited for", 10'000, 5'000, 10'040, 5'100, 0, true, 10'000},
        {"due now", 10'000, 5'000, 10'040, 5'040, 0, true, 10'000},
        {"recording went backwards", 10'000, 5'000, 9'000, 5'010, 0, true, 9'000},
        {"tick wraps around", 10'000, 0xFFFF'FFF0u, 10'040, 0x0000'0008u, 16, true, 10'000},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelClockTable table;
        table.Anchor(3, c.anchorMs, c.anchorTick);
        // In the wrapping case the unsigned difference 0x00000008 - 0xFFFFFFF0 is 24 ms, which
        // leaves 16 of the 40 ms to wait.
        EXPECT_EQ(table.PaceDelay(3, c.frameMs, c.now), c.wait);
        EXPECT_EQ(table.Anchored(3), c.anchoredAfter);
        EXPECT_EQ(table.AnchorTime(3), c.anchorMsAfter);
        // The tick stays as set in each case, even where the recording time moves from 10,000 back
        // to 9,000.
        EXPECT_EQ(table.AnchorTick(3), c.anchorTick);
    }
}

TEST(ChannelClockTableTest, ClearingAnchorsKeepsKeyFramesResetClearsBoth) {
    ChannelClockTable table;
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        table.Anchor(ch, 0, 0);
        table.SetKeySeen(ch);
    }
    table.ClearAnchors();
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        EXPECT_FALSE(table.Anchored(ch));
        EXPECT_TRUE(table.KeySeen(ch));
    }
    // ClearAnchors has left only key frame marks, so one anchor is set again to give Reset both
    // kinds of state to clear.
    table.Anchor(4, 0, 0);
    table.Reset();
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        EXPECT_FALSE(table.Anchored(ch));
        EXPECT_FALSE(table.KeySeen(ch));
    }
}

}  // namespace
}  // namespace tavi
