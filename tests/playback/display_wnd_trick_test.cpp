// Trick modes and steps on virtual time: key frames only, fixed sleeps after every batch.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine_rig.h"
#include "playback/window_messages.h"

namespace tavi {
namespace {

using test::EngineRig;
using test::ScriptBase;
using Sleep = VirtualClock::Sleep;

// One channel, 25 frames a second for 20 s, a key frame (with side data) every second.
EngineRig& PausedAtTenSeconds(std::unique_ptr<EngineRig>& rig, std::uint32_t decodeMs = 0) {
    rig = std::make_unique<EngineRig>(test::RegularVideo(1, 40, 20'000, 1000), decodeMs);
    EXPECT_TRUE(rig->engine->PlayFrom(ScriptBase() + 10, 0x25));
    // The play thread has not run yet; pausing now parks it before its first read.
    rig->engine->Pause();
    rig->clock.RunUntilIdle();
    rig->reader.TakeCalls();
    rig->states.clear();
    rig->sink.Take();
    return *rig;
}

std::vector<int> PostedSeconds(EngineRig& rig) {
    std::vector<int> seconds;
    for (const auto& m : rig.sink.Take()) {
        if (m.message == WM_SIDE_DATA) seconds.push_back(m.sideData->speed);
    }
    return seconds;
}

std::vector<std::int64_t> Seconds(std::initializer_list<int> list) {
    std::vector<std::int64_t> ms;
    for (int s : list) ms.push_back(s * 1000);
    return ms;
}

struct TrickCase {
    PlaybackState state;
    std::uint32_t sleepMs;
    std::vector<std::int64_t> decoded;
    std::vector<int> sideDataSeconds;
};

TEST(DisplayWndTrickTest, SixKeyFramesThenTheModesSleepUntilTheEnd) {
    const auto forward = Seconds({10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    const auto backward = Seconds({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    const TrickCase cases[] = {
        {PlaybackState::ReversePlay, 500, backward, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        // The first post of a thread would need a time ten seconds after 0.
        {PlaybackState::FastForward, 100, forward, {}},
        {PlaybackState::FastBackward, 100, backward, {}},
        {PlaybackState::SlowForward, 650, forward, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {PlaybackState::SlowBackward, 1000, backward, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const TrickCase& c : cases) {
        SCOPED_TRACE(PlaybackStateName(c.state));
        std::unique_ptr<EngineRig> owner;
        EngineRig& rig = PausedAtTenSeconds(owner);
        if (c.state == PlaybackState::ReversePlay) {
            rig.engine->SetState(c.state);
        } else {
            rig.engine->SetTrickState(c.state);
        }
        rig.clock.RunUntilIdle();

        // Ten key frames: one full batch, then four and a failed read; a sleep after each.
        const std::vector<Sleep> sleeps = {{0, c.sleepMs}, {c.sleepMs, c.sleepMs}};
        EXPECT_EQ(rig.clock.TakeSleeps(), sleeps);
        EXPECT_EQ(rig.DecodedMs(0), c.decoded);
        EXPECT_EQ(PostedSeconds(rig), c.sideDataSeconds);
        EXPECT_EQ(rig.engine->State(), PlaybackState::AtEnd);
        EXPECT_EQ(rig.states, (std::vector{c.state, PlaybackState::AtEnd}));
        EXPECT_EQ(rig.reader.TakeCalls().size(), 11u);

        // At the end trick commands do nothing and the thread reads nothing.
        rig.engine->SetTrickState(PlaybackState::FastBackward);
        rig.engine->SeekTo(ScriptBase() + 5, 0x25);
        rig.clock.RunUntilIdle();
        EXPECT_EQ(rig.engine->State(), PlaybackState::AtEnd);
        EXPECT_TRUE(rig.reader.TakeCalls().empty());
        EXPECT_TRUE(rig.clock.TakeSleeps().empty());
    }
}

TEST(DisplayWndTrickTest, ForwardPlayFromTheEndOfATrickModeGoesOnFromThere) {
    std::unique_ptr<EngineRig> owner;
    EngineRig& rig = PausedAtTenSeconds(owner);
    rig.engine->SetTrickState(PlaybackState::FastBackward);
    rig.clock.RunUntilIdle();
    ASSERT_EQ(rig.engine->State(), PlaybackState::AtEnd);
    rig.Channel(0).TakeDecoded();

    rig.engine->SetState(PlaybackState::Play);
    rig.clock.RunUntilIdle();
    const auto decoded = rig.DecodedMs(0);
    ASSERT_EQ(decoded.size(), 500u);  // the whole recording from its first key frame
    EXPECT_EQ(decoded.front(), 0);
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
}

struct StepCase {
    const char* name;
    PlaybackState step;
    int repeat;  // steps before the one looked at
    std::vector<std::int64_t> decoded;
    std::size_t reads;
};

TEST(DisplayWndTrickTest, StepReadsSixKeyFramesThenPausesAgain) {
    const StepCase cases[] = {
        {"forward", PlaybackState::StepForward, 0, Seconds({10, 11, 12, 13, 14, 15}), 6},
        {"forward past the end", PlaybackState::StepForward, 1, Seconds({16, 17, 18, 19}), 5},
        {"backward", PlaybackState::StepBackward, 0, Seconds({9, 8, 7, 6, 5, 4}), 6},
        {"backward past the start", PlaybackState::StepBackward, 1, Seconds({3, 2, 1, 0}), 5},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EngineRig> owner;
        EngineRig& rig = PausedAtTenSeconds(owner);
        for (int i = 0; i < c.repeat; ++i) {
            rig.engine->Step(c.step);
            rig.clock.RunUntilIdle();
        }
        rig.Channel(0).TakeDecoded();
        rig.reader.TakeCalls();
        rig.states.clear();

        rig.engine->Step(c.step);
        rig.clock.RunUntilIdle();
        EXPECT_EQ(rig.DecodedMs(0), c.decoded);
        EXPECT_EQ(rig.reader.TakeCalls().size(), c.reads);
        EXPECT_EQ(rig.engine->State(), PlaybackState::Paused);
        EXPECT_EQ(rig.states, (std::vector{c.step, PlaybackState::Paused}));
        EXPECT_TRUE(rig.clock.TakeSleeps().empty());
    }
}

TEST(DisplayWndTrickTest, PlayPressedDuringAStepIsNotLost) {
    std::unique_ptr<EngineRig> owner;
    EngineRig& rig = PausedAtTenSeconds(owner, /*decodeMs=*/10);
    rig.engine->Step(PlaybackState::StepForward);
    rig.clock.SleepMs(25);  // the step batch is at its third key frame
    rig.engine->SetState(PlaybackState::Play);
    rig.clock.RunUntilIdle();
    EXPECT_EQ(rig.states, (std::vector{PlaybackState::StepForward, PlaybackState::Play,
                                       PlaybackState::Stopped}));
    const auto decoded = rig.DecodedMs(0);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.back(), 19'960);  // played to the end
}

struct ResumeCase {
    PlaybackState from;
    std::int64_t firstDecoded;
};

TEST(DisplayWndTrickTest, OnlySlowForwardKeepsTheKeyFramesSeenWhenPlayResumes) {
    const ResumeCase cases[] = {
        // The next frame after key frame 15 s is decoded at once...
        {PlaybackState::SlowForward, 15'040},
        // ...while from any other mode the channel waits for the next key frame.
        {PlaybackState::FastForward, 16'000},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(PlaybackStateName(c.from));
        std::unique_ptr<EngineRig> owner;
        EngineRig& rig = PausedAtTenSeconds(owner);
        rig.engine->SetTrickState(c.from);
        rig.clock.SleepMs(1);  // one batch of six key frames, then the mode's sleep
        rig.Channel(0).TakeDecoded();
        rig.engine->SetState(PlaybackState::Play);
        rig.clock.RunUntilIdle();
        const auto decoded = rig.DecodedMs(0);
        ASSERT_FALSE(decoded.empty());
        EXPECT_EQ(decoded.front(), c.firstDecoded);
    }
}

}  // namespace
}  // namespace tavi
