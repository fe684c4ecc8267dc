// The engine on the wall clock with commands from another thread while the play thread
// runs, and a third thread reading the controller as a painting window would. Run
// under ThreadSanitizer to find data races; here it checks that every playback that
// started also ended and that the engine ends stopped.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "fake_channel.h"
#include "playback/display_wnd.h"
#include "playback/system_clock.h"
#include "playback/window_messages.h"
#include "recording_sink.h"
#include "scripted_reader.h"

namespace tavi {
namespace {

using test::ScriptBase;

TEST(DisplayWndThreadsTest, CommandsFromAnotherThreadWhilePlaying) {
    SystemClock clock;
    test::ScriptedReader reader(test::RegularVideo(6, 40, 60'000, 1000));
    reader.SetPlayableFiles({"f.bkt"});
    test::RecordingSink sink;
    CDisplayWnd::Decoders decoders;
    for (auto& d : decoders) d = std::make_unique<test::FakeDecoder>(clock);
    // The engine works on the sink, clock and reader declared above it; locals are destroyed in
    // reverse order, so these three outlive it.
    CDisplayWnd engine(sink, clock, reader, std::move(decoders));
    std::mutex statesMutex;
    std::vector<PlaybackState> states;
    engine.SetStateObserver([&](PlaybackState s) {
        // The observer can run on the play thread as well as inside a command, since states such
        // as the end of playback come without a command.
        std::lock_guard lock(statesMutex);
        states.push_back(s);
    });
    engine.Relayout(kLayoutSix);

    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    using Step = std::function<void()>;
    // The order matters to the totals checked at the end: the two PlayFrom calls and PlayFile each
    // start a playback, while seeks, steps and state changes do not. The name given to PlayFile
    // has to be one registered with the reader above. Stop comes last so that the engine is at
    // rest when the results are read.
    const std::vector<Step> commands = {
        [&] { EXPECT_TRUE(engine.PlayFrom(ScriptBase() + 5, 0x25)); },
        [&] { engine.Pause(); },
        [&] { engine.Step(PlaybackState::StepForward); },
        [&] { engine.Step(PlaybackState::StepBackward); },
        [&] { engine.SetState(PlaybackState::Play); },
        [&] { engine.RequestCapture(); },
        [&] { engine.SetTrickState(PlaybackState::FastForward); },
        [&] { engine.SetState(PlaybackState::ReversePlay); },
        [&] { engine.SetTrickState(PlaybackState::FastBackward); },
        [&] { engine.SetState(PlaybackState::Play); },
        [&] { engine.SetSelectedChannel(2); },
        [&] { engine.Relayout(kLayoutSingle); },
        [&] { engine.SeekTo(ScriptBase() + 30, 0x25); },
        [&] { engine.Relayout(kLayoutSix); },
        [&] { engine.SetTrickState(PlaybackState::SlowForward); },
        [&] { engine.SetState(PlaybackState::Play); },
        [&] { engine.PlayFile("f.bkt"); },
        [&] { engine.Pause(); },
        [&] { engine.SeekTo(ScriptBase() + 50, 0x25); },
        [&] { engine.PlayFrom(ScriptBase() + 59, 0x25); },
        [&] { engine.Stop(); },
    };

    // Atomic because the painter polls it while the main thread writes it; a plain bool would
    // itself be a data race.
    std::atomic<bool> done{false};
    std::thread painter([&] {
        while (!done) {
            // The values are dropped on purpose: what counts is that these reads overlap with the
            // commands and the play thread.
            engine.State();
            engine.Layout();
            engine.SelectedChannel();
            engine.Clocks().Anchored(1);
            for (int ch = 0; ch < kPlayerChannels; ++ch) engine.Decoder(ch).Tile().Shown();
            pause(1);
        }
    });
    std::thread commander([&] {
        for (const Step& command : commands) {
            command();
            // Gives the play thread time to act on each command; 21 commands at 60 ms make the
            // test last about 1.3 s.
            pause(60);
        }
    });
    // The painter is told to finish only after the commander has, so its reads go on through every
    // command, Stop included.
    commander.join();
    done = true;
    painter.join();

    EXPECT_EQ(engine.State(), PlaybackState::Stopped);
    EXPECT_FALSE(engine.Running());
    int started = 0;
    int ended = 0;
    for (const auto& m : sink.Take()) {
        started += m.message == WM_PLAYBACK_STARTED;
        ended += m.message == WM_PLAYBACK_ENDED;
        if (m.message == WM_SIDE_DATA) {
            EXPECT_TRUE(m.sideData.has_value());
        }
        // Checked after each message and not just on the totals, so an end posted ahead of its
        // start fails even if the counts match later.
        EXPECT_LE(ended, started);
    }
    EXPECT_EQ(started, 3);
    EXPECT_EQ(ended, 3);
    std::lock_guard lock(statesMutex);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), PlaybackState::Stopped);
}

}  // namespace
}  // namespace tavi
