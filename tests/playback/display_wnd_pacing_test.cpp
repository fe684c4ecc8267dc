// Normal play on virtual time: every channel runs on its own clock.

#include <gtest/gtest.h>

#include "engine_rig.h"
#include "playback/window_messages.h"

namespace tavi {
namespace {

using test::EngineRig;
using test::ScriptBase;
using test::ScriptRecord;
using Sleep = VirtualClock::Sleep;

// Frames of one channel at the given recording times; the first is a key frame.
std::vector<ScriptRecord> Frames(std::uint32_t channel, const std::vector<std::int64_t>& times) {
    std::vector<ScriptRecord> records;
    for (std::int64_t ms : times) {
        ScriptRecord r;
        r.channel = channel;
        r.ms = ms;
        // This is read before the push; moved below it, no record would be a key frame.
        r.key = records.empty();
        records.push_back(r);
    }
    return records;
}

struct PacingCase {
    const char* name;
    std::vector<ScriptRecord> records;
    std::uint32_t decodeMs;
    // Each entry is the clock time at which a sleep starts and its length, so {30, 10} runs from
    // 30 to 40 ms.
    std::vector<Sleep> sleeps;
};

std::vector<ScriptRecord> TwoChannelsOffset() {
    std::vector<ScriptRecord> records;
    for (std::int64_t t : {0, 40, 80}) {
        // Each call makes a list of one, so every record here is a key frame. Merged, the times
        // run 0, 20, 40, 60, 80, 100 with the channels alternating.
        records.push_back(Frames(0, {t})[0]);
        records.push_back(Frames(1, {t + 20})[0]);
    }
    return records;
}

TEST(DisplayWndPacingTest, SleepsUntilEachFrameIsDue) {
    // A frame is decoded first and waited for afterwards. With 15 ms of decoding, frames 0 and 40
    // are both decoded by 30, which leaves 10 ms to wait; frame 80 is decoded by 55 and waits 25.
    // In the jump to 5000 no sleep covers the 4960 ms gap, and the two intervals after it add only
    // one sleep, {40, 40}.
    const PacingCase cases[] = {
        {"steady 25 frames a second",
         Frames(0, {0, 40, 80, 120}),
         0,
         {{0, 40}, {40, 40}, {80, 40}}},
        {"decoding time is taken off the wait",
         Frames(0, {0, 40, 80, 120}),
         15,
         {{30, 10}, {55, 25}, {95, 25}}},
        {"a jump ahead re-anchors instead of stalling",
         Frames(0, {0, 40, 5000, 5040, 5080}),
         0,
         {{0, 40}, {40, 40}}},
        {"a jump back is shown without waiting until the clocks agree",
         Frames(0, {1000, 1040, 1080, 500, 540, 580, 620}),
         0,
         {{0, 40}, {40, 40}, {80, 40}}},
        {"each channel has its own clock", TwoChannelsOffset(), 0, {{0, 40}, {40, 40}}},
        {"a gap at 25 frames a second re-anchors",
         Frames(0, {0, 40, 80, 380, 420, 460}),
         0,
         {{0, 40}, {40, 40}, {80, 40}}},
        // Slower channels: a frame interval is no jump, however long it is.
        {"five frames a second are paced",
         Frames(0, {0, 200, 400, 600}),
         0,
         {{0, 200}, {200, 200}, {400, 200}}},
        {"one frame a second is paced", Frames(0, {0, 1000, 2000}), 0, {{0, 1000}, {1000, 1000}}},
        {"a jump at five frames a second re-anchors",
         Frames(0, {0, 200, 400, 5400, 5600, 5800}),
         0,
         {{0, 200}, {200, 200}, {400, 200}}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case starts the virtual clock at 0 again, on which the start times in
        // the expected sleeps depend.
        EngineRig rig(c.records, c.decodeMs);
        ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
        rig.clock.RunUntilIdle();
        EXPECT_EQ(rig.clock.TakeSleeps(), c.sleeps);
    }
}

TEST(DisplayWndPacingTest, EndOfRecordingEndsTheThreadAndLeavesThePositionOpen) {
    EngineRig rig(Frames(0, {0, 40, 80}));
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.RunUntilIdle();
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
    EXPECT_FALSE(rig.engine->Running());
    EXPECT_EQ(rig.states, (std::vector{PlaybackState::Play, PlaybackState::Stopped}));
    // Taking the messages empties the sink, so the last check of this test sees only what Stop
    // posts.
    const auto messages = rig.TakeMessageNumbers();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), WM_PLAYBACK_STARTED);
    EXPECT_EQ(messages.back(), WM_PLAYBACK_ENDED);
    EXPECT_EQ(rig.DecodedMs(0), (std::vector<std::int64_t>{0, 40, 80}));

    // Drops the calls made during play, so that a call found after Stop would be its own.
    rig.reader.TakeCalls();
    rig.engine->Stop();  // returns at once: the thread has already ended
    EXPECT_TRUE(rig.reader.TakeCalls().empty());
    EXPECT_TRUE(rig.reader.IsOpen());
    EXPECT_TRUE(rig.engine->StoreOpen());
    EXPECT_TRUE(rig.TakeMessageNumbers().empty());
}

TEST(DisplayWndPacingTest, PauseThenPlayReanchorsAtTheNextKeyFrameWithoutCatchingUp) {
    EngineRig rig(test::RegularVideo(1, 40, 4000, 1000));
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.SleepMs(1500);
    rig.engine->Pause();
    rig.clock.SleepMs(3000);  // paused until 4500
    // Forgets the frames decoded before the pause, which would otherwise fill the five places
    // compared below.
    rig.Channel(0).TakeDecoded();
    rig.engine->SetState(PlaybackState::Play);
    rig.clock.RunUntilIdle();

    // The frames up to the next key frame are dropped; the key frame is shown at once,
    // and from the frame after it the channel runs on a new anchor.
    std::vector<std::pair<std::int64_t, std::uint32_t>> shown;
    for (const auto& d : rig.Channel(0).TakeDecoded()) {
        shown.emplace_back((d.seconds - ScriptBase()) * 1000 + d.milliseconds, d.atMs);
        if (shown.size() == 5) break;
    }
    // Each pair is a recording time and the clock time of decoding, which comes before the wait.
    // Frame 2040 is the anchor at 4500, so 2080 is decoded at 4500 as well and held until 4540,
    // when 2120 follows.
    const std::vector<std::pair<std::int64_t, std::uint32_t>> expected = {
        {2000, 4500}, {2040, 4500}, {2080, 4500}, {2120, 4540}, {2160, 4580}};
    EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace tavi
