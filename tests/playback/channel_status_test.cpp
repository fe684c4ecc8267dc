/*
 * Feeds records with an enabled mask and a signal mask to ChannelStatus and checks what reaches
 * each channel's decoder and tile. A channel's state is stored as its own mask bit, 1 shifted by
 * the channel number, not as 0 or 1. Updates depend on the record before them, so the order of the
 * calls in a test matters.
 */
#include "playback/channel_status.h"

#include <gtest/gtest.h>

#include "fake_channel.h"
#include "playback/system_clock.h"

namespace tavi {
namespace {

using test::FakeDecoder;

// The clock is declared before the decoders that are built on it, so it is destroyed after them.
// The raw pointers in fakes are borrowed from decoders, which owns the objects.
struct Channels {
    Channels() {
        for (int ch = 0; ch < kPlayerChannels; ++ch) {
            auto d = std::make_unique<FakeDecoder>(clock);
            d->Tile().SetShown(1);  // as the six-tile layout leaves them
            fakes[ch] = d.get();
            decoders[ch] = std::move(d);
        }
    }
    void Apply(std::uint32_t enabledMask, std::uint32_t signalMask) {
        FrameDescriptor d;
        d.enabledMask = enabledMask;
        d.signalMask = signalMask;
        status.Update(d, decoders);
    }
    SystemClock clock;
    ChannelStatus::Decoders decoders;
    FakeDecoder* fakes[kPlayerChannels] = {};
    ChannelStatus status;
};

struct Step {
    const char* what;
    std::uint32_t enabledMask;
    std::uint32_t signalMask;
    // Channel 1 (bit 0x02) afterwards.
    std::uint32_t enabled;
    // The tile's copy of the signal bit, which keeps its old value while the channel is disabled.
    std::uint32_t signal;
    std::uint32_t shown;
    // The decoder's copy follows the mask even while the channel is disabled: in the third step it
    // drops to 0 while the tile stays at 0x02.
    std::uint32_t decoderSignal;
    int invalidations;  // repaints asked for so far
};

TEST(ChannelStatusTest, ChannelOneThroughDisableSignalLossAndReturn) {
    const Step steps[] = {
        {"all on", 0x3F, 0x3F, 0x02, 0x02, 1, 0x02, 0},
        {"disabled: DISABLED at once", 0x3D, 0x3F, 0, 0x02, 0, 0x02, 1},
        {"signal of a disabled channel is not looked at", 0x3D, 0x3D, 0, 0x02, 0, 0, 1},
        {"enabled without signal: NO SIGNAL", 0x3F, 0x3D, 0x02, 0, 0, 0, 2},
        {"signal back", 0x3F, 0x3F, 0x02, 0x02, 1, 0x02, 2},
        {"signal lost", 0x3F, 0x3D, 0x02, 0, 0, 0, 3},
    };
    // One fixture runs through all the steps, so each row builds on the one before and the repaint
    // count accumulates.
    Channels c;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        c.Apply(s.enabledMask, s.signalMask);
        auto& tile = c.fakes[1]->Fake();
        EXPECT_EQ(tile.Enabled(), s.enabled);
        EXPECT_EQ(tile.Signal(), s.signal);
        EXPECT_EQ(tile.Shown(), s.shown);
        EXPECT_EQ(c.fakes[1]->Signal(), s.decoderSignal);
        EXPECT_EQ(tile.Invalidations(), s.invalidations);
        // The other channels stay on throughout.
        EXPECT_EQ(c.fakes[4]->Fake().Shown(), 1u);
        EXPECT_EQ(c.fakes[4]->Signal(), 0x10u);
    }
}

TEST(ChannelStatusTest, UnchangedMasksLeaveTheTilesAlone) {
    Channels c;
    // 0x3B is 0x3F without 0x04, so channel 2 starts out without signal.
    c.Apply(0x3F, 0x3B);
    // Something else (a relayout, say) changed a tile since.
    c.fakes[2]->Fake().SetShown(1);
    c.fakes[2]->SetSignal(0x04);
    // The masks are the same as before, so the values set by hand have to survive; rewriting the
    // tile would undo them.
    c.Apply(0x3F, 0x3B);
    EXPECT_EQ(c.fakes[2]->Fake().Shown(), 1u);
    EXPECT_EQ(c.fakes[2]->Signal(), 0x04u);
    c.Apply(0x3F, 0x3F);
    EXPECT_EQ(c.fakes[2]->Fake().Signal(), 0x04u);
}

TEST(ChannelStatusTest, FirstRecordIsAppliedEvenWithEveryBitClear) {
    Channels c;
    // Masks of zero could pass for "unchanged" against a remembered state that also starts at
    // zero, so the first record must be applied whatever it holds.
    c.Apply(0, 0);
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(c.fakes[ch]->Fake().Enabled(), 0u);
        EXPECT_EQ(c.fakes[ch]->Fake().Shown(), 0u);
        EXPECT_EQ(c.fakes[ch]->Signal(), 0u);
    }
}

}  // namespace
}  // namespace tavi
