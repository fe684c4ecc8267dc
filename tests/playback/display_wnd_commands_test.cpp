// Starting, stopping and seeking on virtual time.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine_rig.h"
#include "playback/window_messages.h"

namespace tavi {
namespace {

using test::EngineRig;
using test::ScriptBase;

// Two channels with a frame every 40 ms and a key frame every 1000 ms. That makes 250 frames a
// channel, the last at 9960 ms, and the tests below count on these numbers.
std::vector<test::ScriptRecord> TenSeconds() { return test::RegularVideo(2, 40, 10'000, 1000); }

using Calls = std::vector<std::string>;

TEST(DisplayWndCommandsTest, PlayFromATimeThatCannotBeOpenedStaysStopped) {
    EngineRig rig(TenSeconds());
    // Sixty seconds past the base lies beyond the ten seconds recorded, so the store cannot be
    // opened there.
    EXPECT_FALSE(rig.engine->PlayFrom(ScriptBase() + 60, 0x25));
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
    EXPECT_FALSE(rig.engine->Running());
    EXPECT_FALSE(rig.engine->StoreOpen());
    // Nothing was playing, so no end of playback may be announced.
    EXPECT_TRUE(rig.TakeMessageNumbers().empty());
}

TEST(DisplayWndCommandsTest, PlayFromStopsThePlaybackBeforeIt) {
    EngineRig rig(TenSeconds());
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.SleepMs(500);
    // Taking the messages and calls empties both logs, so the checks below see only what the
    // second start causes.
    rig.TakeMessageNumbers();
    rig.reader.TakeCalls();
    EXPECT_FALSE(rig.engine->PlayFrom(ScriptBase() + 60, 0x25));
    const auto messages = rig.TakeMessageNumbers();
    ASSERT_FALSE(messages.empty());
    // The message belongs to the first playback, which has ended even though the new start fails.
    EXPECT_EQ(messages.back(), WM_PLAYBACK_ENDED);
    const Calls calls = rig.reader.TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    // The old store is closed before the new time is tried, so a failed start cannot fall back to
    // the earlier playback.
    EXPECT_EQ(Calls(calls.end() - 2, calls.end()), (Calls{"Close", "OpenAt"}));
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
}

// To the second, play and seeks open the store at the key frames of that second.
TEST(DisplayWndCommandsTest, PlayAndSeekToTheSecondOpenTheStoreThere) {
    EngineRig rig(TenSeconds());
    // The third argument chooses the open to the second; without it the engine calls OpenAt, as
    // the other tests show.
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase() + 3, 0x25, true));
    Calls calls = rig.reader.TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenAtSecond"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "OpenAt"), calls.end());
    rig.clock.SleepMs(500);
    rig.Channel(0).TakeDecoded();
    rig.reader.TakeCalls();

    rig.engine->SeekTo(ScriptBase() + 7, 0x25, true);
    calls = rig.reader.TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(Calls(calls.end() - 2, calls.end()), (Calls{"Close", "OpenAtSecond"}));
    // Frames decoded before the seek are discarded, so the first one left comes from the new
    // position.
    rig.Channel(0).TakeDecoded();
    rig.clock.RunUntilIdle();
    const auto decoded = rig.DecodedMs(0);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.front(), 7000);
}

TEST(DisplayWndCommandsTest, PlayFileRefusedByTheReaderChangesNothing) {
    EngineRig rig(TenSeconds());
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.engine->Pause();
    // Lets the play thread come to rest in the pause, so that no late read or message lands in the
    // logs after they are emptied.
    rig.clock.RunUntilIdle();
    rig.reader.TakeCalls();
    rig.TakeMessageNumbers();

    EXPECT_FALSE(rig.engine->PlayFile("/somewhere/00000007.bkt"));
    rig.clock.RunUntilIdle();
    // The reader is asked about the file before anything is stopped. Only after a yes may the
    // running playback be given up, so a refusal leaves it paused with its thread alive.
    EXPECT_EQ(rig.reader.TakeCalls(), (Calls{"IsPlayableFile"}));
    EXPECT_TRUE(rig.TakeMessageNumbers().empty());
    EXPECT_EQ(rig.engine->State(), PlaybackState::Paused);
    EXPECT_TRUE(rig.engine->Running());
}

TEST(DisplayWndCommandsTest, PlayFilePlaysTheFileFromItsStart) {
    EngineRig rig(TenSeconds());
    // The fake reader refuses files that are not listed here.
    rig.reader.SetPlayableFiles({"/store/00000001.bkt"});
    EXPECT_TRUE(rig.engine->PlayFile("/store/00000001.bkt"));
    rig.clock.RunUntilIdle();
    const auto decoded = rig.DecodedMs(1);
    // 10,000 ms at one frame every 40 ms gives 250 frames, so the file was played to its end with
    // none dropped.
    ASSERT_EQ(decoded.size(), 250u);
    EXPECT_EQ(decoded.front(), 0);
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
}

// Without a play thread nothing would move: every command but a start is refused and
// the state stays Stopped, so that no button can claim a mode that shows nothing.
void ExpectEveryCommandRefused(EngineRig& rig) {
    rig.states.clear();
    rig.reader.TakeCalls();
    rig.Channel(0).TakeDecoded();
    rig.engine->SetTrickState(PlaybackState::FastForward);
    rig.engine->SetTrickState(PlaybackState::SlowBackward);
    rig.engine->Step(PlaybackState::StepForward);
    rig.engine->Step(PlaybackState::StepBackward);
    rig.engine->SetState(PlaybackState::ReversePlay);
    rig.engine->Pause();
    rig.engine->SetState(PlaybackState::Play);
    rig.engine->SeekTo(ScriptBase() + 3, 0x25);  // no thread would read from there
    // Gives a thread started by mistake the chance to read and decode, which the checks below
    // would then notice.
    rig.clock.RunUntilIdle();
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
    EXPECT_TRUE(rig.states.empty());
    EXPECT_TRUE(rig.reader.TakeCalls().empty());
    EXPECT_TRUE(rig.DecodedMs(0).empty());
    EXPECT_FALSE(rig.engine->Running());
}

TEST(DisplayWndCommandsTest, CommandsWithoutAPlayThreadAreRefused) {
    EngineRig rig(TenSeconds());
    ExpectEveryCommandRefused(rig);

    // The refused commands must leave nothing behind that would hinder a real start.
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    EXPECT_EQ(rig.engine->State(), PlaybackState::Play);
}

TEST(DisplayWndCommandsTest, SeekWhileStoppedDoesNothing) {
    EngineRig rig(TenSeconds());
    rig.engine->SeekTo(ScriptBase() + 3, 0x25);
    EXPECT_TRUE(rig.reader.TakeCalls().empty());
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
}

// Stop closes the reader; the commands after it, a seek among them, must not claim to
// play, whether the playback was stopped or reached the end of the recording.
TEST(DisplayWndCommandsTest, CommandsAfterStopAreRefused) {
    for (const bool endedByItself : {false, true}) {
        SCOPED_TRACE(endedByItself ? "at the end of the recording" : "after Stop");
        EngineRig rig(TenSeconds());
        ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
        if (endedByItself) {
            // With no command given, the clock runs until the recording is used up and the thread
            // ends by itself.
            rig.clock.RunUntilIdle();
        } else {
            rig.clock.SleepMs(500);
            rig.engine->Stop();
        }
        ASSERT_FALSE(rig.engine->Running());
        rig.Channel(0).TakeDecoded();
        // Removes the message about the end of the playback, so that one posted by a refused
        // command would stand out.
        rig.TakeMessageNumbers();
        ExpectEveryCommandRefused(rig);
        EXPECT_TRUE(rig.TakeMessageNumbers().empty());
    }
}

TEST(DisplayWndCommandsTest, SeekDuringPlayGoesOnFromTheKeyFrameAtTheNewTime) {
    EngineRig rig(TenSeconds());
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.SleepMs(500);
    rig.Channel(0).TakeDecoded();
    rig.reader.TakeCalls();
    rig.states.clear();

    rig.engine->SeekTo(ScriptBase() + 7, 0x25);
    // The seek passes through Paused to bring the play thread to rest, and returns to Play once
    // the store is open at the new time.
    EXPECT_EQ(rig.states, (std::vector{PlaybackState::Paused, PlaybackState::Play}));
    EXPECT_TRUE(rig.engine->StoreOpen());
    const Calls calls = rig.reader.TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    // The store is reopened only after the play thread has finished its batch.
    EXPECT_EQ(Calls(calls.end() - 2, calls.end()), (Calls{"Close", "OpenAt"}));

    rig.Channel(0).TakeDecoded();
    rig.clock.RunUntilIdle();
    const auto decoded = rig.DecodedMs(0);
    ASSERT_FALSE(decoded.empty());
    // Second 7 begins with a key frame, so decoding can resume right there; 9960 is the last frame
    // of the recording.
    EXPECT_EQ(decoded.front(), 7000);
    EXPECT_EQ(decoded.back(), 9960);
}

// Nothing to read from the new time: the playback ends as at the end of the recording,
// rather than sitting paused with no position, Play lit and the keys dead.
TEST(DisplayWndCommandsTest, SeekToATimeThatCannotBeOpenedEndsThePlayback) {
    EngineRig rig(TenSeconds());
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.SleepMs(500);
    rig.TakeMessageNumbers();
    rig.states.clear();
    rig.engine->SeekTo(ScriptBase() + 60, 0x25);
    // Play must not appear between the two states, since a listener would show a mode that has
    // nothing to read.
    EXPECT_EQ(rig.states, (std::vector{PlaybackState::Paused, PlaybackState::Stopped}));
    EXPECT_FALSE(rig.engine->Running());
    EXPECT_FALSE(rig.reader.IsOpen());
    EXPECT_EQ(rig.TakeMessageNumbers(), (std::vector<std::uint32_t>{WM_PLAYBACK_ENDED}));
    ExpectEveryCommandRefused(rig);
}

TEST(DisplayWndCommandsTest, StopWakesAPausedThreadAndClosesTheStore) {
    EngineRig rig(TenSeconds());
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    // The paused thread waits without reading, so Stop has to wake it before it can end.
    rig.engine->Pause();
    rig.clock.RunUntilIdle();
    rig.reader.TakeCalls();
    rig.TakeMessageNumbers();

    rig.engine->Stop();
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
    EXPECT_FALSE(rig.engine->Running());
    // A lone Close shows that the woken thread ended without reading another batch.
    EXPECT_EQ(rig.reader.TakeCalls(), (Calls{"Close"}));
    EXPECT_EQ(rig.TakeMessageNumbers(), (std::vector<std::uint32_t>{WM_PLAYBACK_ENDED}));
    EXPECT_TRUE(rig.engine->StoreOpen());  // the flag only follows opens and seeks
}

TEST(DisplayWndCommandsTest, StopDuringATrickModeSleepEndsTheThread) {
    EngineRig rig(TenSeconds());
    // Starting five seconds in leaves recording behind the position for the slow backward mode to
    // read.
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase() + 5, 0x25));
    rig.engine->SetTrickState(PlaybackState::SlowBackward);
    rig.clock.SleepMs(10);  // the thread sleeps after its first batch
    rig.TakeMessageNumbers();
    rig.engine->Stop();
    EXPECT_FALSE(rig.engine->Running());
    EXPECT_EQ(rig.engine->State(), PlaybackState::Stopped);
    // Exactly one message, although both the command and the ending thread take part in the stop.
    EXPECT_EQ(rig.TakeMessageNumbers(), (std::vector<std::uint32_t>{WM_PLAYBACK_ENDED}));
}

}  // namespace
}  // namespace tavi
