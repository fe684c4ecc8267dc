#pragma once
// The playback controller: the playback state and its commands, the play thread that
// reads the store, dispatches every record and paces normal play, and which of the six
// channels are shown. It reaches the window side only through the message sink,
// the tiles, the presenter and the clock.
//
// Threads: every public operation runs on the command thread (the main window's); the
// play thread exists from PlayFrom/PlayFile until Stop or the end of the recording and
// only posts messages to the command thread, never waits for it.

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "audio/audio_device.h"
#include "audio/pcm_codec.h"
#include "audio/wave_out.h"
#include "playback/auto_reset_event.h"
#include "playback/channel_clock_table.h"
#include "playback/channel_status.h"
#include "playback/clock.h"
#include "playback/message_sink.h"
#include "playback/playback_state.h"
#include "playback/presenter.h"
#include "playback/state_word.h"
#include "playback/store_reader.h"
#include "store/display_time.h"
#include "store/frame_descriptor.h"
#include "video/channel_decoder.h"
#include "video/video_tile.h"

namespace tavi {

class CDisplayWnd {
public:
    using Decoders = std::array<std::unique_ptr<ChannelDecoder>, kPlayerChannels>;
    // Called with every new state, on the thread that changed it; it must not block.
    using StateObserver = std::function<void(PlaybackState)>;

    // The sink, clock, reader and presenter must outlive the controller; the presenter
    // may be null. Every decoder must be there, one per channel in channel order. The
    // sound goes to `audioDevice`; without one playback is silent.
    CDisplayWnd(MessageSink& sink, Clock& clock, StoreReader& reader, Decoders decoders,
                Presenter* presenter = nullptr,
                std::unique_ptr<IAudioDevice> audioDevice = nullptr);
    ~CDisplayWnd();  // stops playback
    CDisplayWnd(const CDisplayWnd&) = delete;
    CDisplayWnd& operator=(const CDisplayWnd&) = delete;

    void SetStateObserver(StateObserver observer) { observer_ = std::move(observer); }

    // --- commands ----------------------------------------------------------------
    // Stops, opens the store at `time` and starts playing. False when the store cannot
    // be opened there (the controller is then Stopped) or the play thread cannot start.
    // The record-type mask only filters what the navigation shows, not what is played.
    // With `toTheSecond` play starts at the key frames of time's second rather than at
    // the start of its minute (StoreReader::OpenAtSecond); SeekTo likewise.
    bool PlayFrom(DisplayTime time, int typeMask, bool toTheSecond = false);
    // Plays one data file; does nothing when the reader does not accept the file. True
    // when playback started.
    bool PlayFile(const std::string& path);
    // The commands below change the state only while a play thread runs: after Stop,
    // or once playback reached the end of the recording, they are ignored and the state
    // stays Stopped (only PlayFrom and PlayFile start playback again).
    //
    // Play and reverse play (and, from Paused, any state that should wake the thread).
    void SetState(PlaybackState state);
    // The fast and slow modes; ignored while AtEnd.
    void SetTrickState(PlaybackState state);
    // The step commands (StepForward, StepBackward).
    void Step(PlaybackState state);
    // The pause command: Paused, and every channel re-anchors when play resumes.
    void Pause();
    // Moves the playing position to `time`; ignored while Stopped or AtEnd, and while no
    // play thread runs. Where the pair at `time` is damaged, play goes on at the next
    // readable place and a WM_PLAYBACK_SKIPPED says so. When nothing can be read from
    // `time` on, playback ends (Stopped, WM_PLAYBACK_ENDED).
    void SeekTo(DisplayTime time, int typeMask, bool toTheSecond = false);
    // Ends the play thread (waiting for it) and closes the store.
    void Stop();

    // --- which channels are shown --------------------------------------------------
    // kLayoutSingle shows the selected channel alone, kLayoutSix all six (and selects
    // channel 0). Other codes are ignored. The tiles learn whether they are shown, the
    // presenter the layout code and the selected channel; the rectangles are the
    // display's.
    void Relayout(int layout);
    // The channel that kLayoutSingle shows (0..5; other values are ignored).
    void SetSelectedChannel(int channel);

    // Asks every tile for a still picture; tiles that will get no new picture (paused,
    // trick modes, at the end) take it from their last one at once.
    void RequestCapture();

    // --- observation -------------------------------------------------------------
    PlaybackState State() const { return state_.State(); }
    int Layout() const { return layout_.load(); }
    int SelectedChannel() const { return selectedChannel_.load(); }
    bool StoreOpen() const { return storeOpen_.load(); }
    bool Running() const { return running_.load(); }
    const ChannelClockTable& Clocks() const { return clocks_; }
    ChannelDecoder& Decoder(int channel) { return *decoders_[channel]; }

private:
    struct BatchRule;
    struct PlayBuffers;

    static const BatchRule* RuleFor(PlaybackState state);

    bool StartPlayback();
    PlaybackState Command(PlaybackState state);
    // Command, but refused (empty) when no play thread runs.
    std::optional<PlaybackState> CommandWhileRunning(PlaybackState state);
    // Posts WM_PLAYBACK_SKIPPED for each stretch the reader passed over.
    void PostGaps(bool includeOpen);
    void Transition(StateWord::Snapshot seen, PlaybackState state);
    void JoinPlayThread();

    // Play thread.
    void PlayThread();
    void WaitAtPausePoint();
    void WaitForCommand(StateWord::Snapshot seen);
    void RunBatch(StateWord::Snapshot seen, const BatchRule& rule, PlayBuffers& buffers);
    void Dispatch(const BatchRule& rule, PlayBuffers& buffers);
    void PlayAudio(PlayBuffers& buffers);
    void PostEventWord(std::uint32_t eventFlags);

    MessageSink& sink_;
    Clock& clock_;
    StoreReader& reader_;
    Decoders decoders_;
    Presenter* presenter_;
    StateObserver observer_;
    CWaveOut waveOut_;
    CPCMCodec pcm_;

    StateWord state_{PlaybackState::Stopped};
    std::atomic<bool> running_{false};
    std::atomic<bool> storeOpen_{false};
    ChannelClockTable clocks_;
    AutoResetEvent pauseEvent_;

    // Guards the play thread's life-cycle flags; the clock waits on threadCv_.
    std::mutex threadMutex_;
    std::condition_variable threadCv_;
    std::thread thread_;
    bool threadAlive_ = false;  // a play thread exists and has not finished
    bool parked_ = false;       // the play thread waits at its pause point

    // Dispatch state. The last event word is reset by PlayFrom only; the masks survive
    // from one playback to the next.
    std::atomic<std::uint32_t> lastEventWord_{0};
    ChannelStatus channelStatus_;

    // Which channels are shown, written on the command thread and read by the play
    // thread (audio track).
    std::atomic<int> layout_{kLayoutSix};
    std::atomic<int> selectedChannel_{0};
};

}  // namespace tavi
