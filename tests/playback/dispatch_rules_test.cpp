/*
 * Checks two decisions made for each record: whether a frame's side data is due, and whether an
 * audio track is played. The first compares the frame's second with the second last posted, under
 * a rule that may also ask for a key frame. The second depends only on the selected channel and
 * the track number, both counted from 0.
 */
#include "playback/dispatch_rules.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

struct SideCase {
    SideRule rule;
    bool key;
    DisplayTime seconds;
    DisplayTime lastPosted;
    bool due;
};

// The ten-second rule asks for an exact distance, not a minimum: after 1000, second 1010 is due,
// while 1009 and 1011 are not.
TEST(DispatchRulesTest, SideDataRules) {
    const SideCase cases[] = {
        {SideRule::KeyFrameNewSecond, true, 1001, 1000, true},
        {SideRule::KeyFrameNewSecond, true, 1000, 1000, false},
        {SideRule::KeyFrameNewSecond, false, 1001, 1000, false},
        {SideRule::NewSecond, false, 1001, 1000, true},
        {SideRule::NewSecond, false, 999, 1000, true},  // backwards counts too
        {SideRule::NewSecond, true, 1000, 1000, false},
        {SideRule::TenSecondsOn, true, 1010, 1000, true},
        {SideRule::TenSecondsOn, true, 1009, 1000, false},
        {SideRule::TenSecondsOn, true, 1011, 1000, false},
        {SideRule::TenSecondsOn, true, 990, 1000, false},
        // The first post of a thread compares with 0: a real time is never 10 after it.
        {SideRule::TenSecondsOn, true, 1'772'000'000, 0, false},
        {SideRule::TenSecondsOn, true, 10, 0, true},
        {SideRule::Never, true, 2000, 1000, false},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.rule) << " " << c.seconds << " after "
                                        << c.lastPosted << (c.key ? " key" : ""));
        FrameDescriptor d;
        // Frame type 0 stands for a key frame here, and 1 for a frame that is not one.
        d.frameType = c.key ? 0 : 1;
        d.seconds = c.seconds;
        EXPECT_EQ(SideDataDue(c.rule, d, c.lastPosted), c.due);
    }
}

TEST(DispatchRulesTest, SecondAudioTrackOnlyWithTheThirdChannelSelected) {
    struct Case {
        int selected;
        std::uint32_t track;
        bool played;
    };
    // With channel 2 selected, track 1 is played and the others are silent; with another channel
    // selected it is the reverse, so track 1 is the one left out.
    const Case cases[] = {
        {2, 1, true}, {2, 0, false}, {2, 3, false}, {0, 1, false},
        {0, 0, true}, {5, 0, true},  {5, 2, true},  {1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " track " << c.track);
        EXPECT_EQ(AudioTrackPlayed(c.selected, c.track), c.played);
    }
}

}  // namespace
}  // namespace tavi
