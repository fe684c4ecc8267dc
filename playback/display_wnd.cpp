#include "playback/display_wnd.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "playback/dispatch_rules.h"
#include "playback/window_messages.h"

namespace tavi {

namespace {

constexpr int kBatchReads = 6;
// How long SeekTo lets a running batch settle before it waits for the pause point.
constexpr std::uint32_t kSeekSettleMs = 200;
constexpr std::size_t kDecodedAudioCapacity = 8192;

}  // namespace

// What the play thread does in one state.
struct CDisplayWnd::BatchRule {
    PlaybackState state;
    bool (StoreReader::*read)(FrameDescriptor&);
    bool gating;      // non-key frames wait for the channel's first key frame
    bool normalPlay;  // anchoring, pacing and audio
    SideRule side;
    std::uint32_t sleepMs;    // after a full batch and after a failed read
    PlaybackState onFailure;  // Stopped ends the thread
    bool pauseAfterBatch;
};

struct CDisplayWnd::PlayBuffers {
    std::vector<std::uint8_t> video = std::vector<std::uint8_t>(kVideoPayloadCapacity);
    std::vector<std::uint8_t> audio = std::vector<std::uint8_t>(kAudioPayloadCapacity);
    // Decoded sound of one audio record: twice its payload, so at most 4096 payload bytes.
    std::vector<std::uint8_t> samples = std::vector<std::uint8_t>(kDecodedAudioCapacity);
    FrameDescriptor descriptor;
    // The second of the last WM_SIDE_DATA; shared by all channels and kept across state
    // changes for the life of the thread.
    DisplayTime lastPostedSecond = 0;

    PlayBuffers() {
        descriptor.videoData = video.data();
        descriptor.audioData = audio.data();
        descriptor.videoCapacity = video.size();
        descriptor.audioCapacity = audio.size();
    }
};

CDisplayWnd::CDisplayWnd(MessageSink& sink, Clock& clock, StoreReader& reader, Decoders decoders,
                         Presenter* presenter, std::unique_ptr<IAudioDevice> audioDevice)
    : sink_(sink),
      clock_(clock),
      reader_(reader),
      decoders_(std::move(decoders)),
      presenter_(presenter),
      waveOut_(std::move(audioDevice)),
      pauseEvent_(clock) {
    // Without a device, or with one that cannot be opened, playback is silent; the
    // output reports a device that failed.
    waveOut_.Open();
    pcm_.Open();
}

CDisplayWnd::~CDisplayWnd() { Stop(); }

// --- commands ------------------------------------------------------------------------

PlaybackState CDisplayWnd::Command(PlaybackState state) {
    const PlaybackState old = state_.Command(state);
    {
        std::lock_guard lock(threadMutex_);
        clock_.NotifyAll(threadCv_);
    }
    if (observer_) observer_(state);
    return old;
}

std::optional<PlaybackState> CDisplayWnd::CommandWhileRunning(PlaybackState state) {
    PlaybackState old;
    {
        // Under the lock with which the play thread ends itself: a command is either
        // refused or seen by a thread that goes on.
        std::lock_guard lock(threadMutex_);
        if (!running_) return std::nullopt;
        old = state_.Command(state);
        clock_.NotifyAll(threadCv_);
    }
    if (observer_) observer_(state);
    return old;
}

void CDisplayWnd::PostGaps(bool includeOpen) {
    for (const StoreGap& gap : reader_.TakeGaps(includeOpen)) sink_.PostGap(gap);
}

void CDisplayWnd::Transition(StateWord::Snapshot seen, PlaybackState state) {
    if (state_.Transition(seen, state) && observer_) observer_(state);
}

bool CDisplayWnd::PlayFrom(DisplayTime time, int /*typeMask*/, bool toTheSecond) {
    Stop();
    // After the old thread has ended, so that it cannot post the old word again.
    lastEventWord_ = 0;
    if (!(toTheSecond ? reader_.OpenAtSecond(time) : reader_.OpenAt(time))) {
        if (State() != PlaybackState::Stopped) Command(PlaybackState::Stopped);
        PostGaps(true);  // damage that left nothing to play from there
        return false;
    }
    return StartPlayback();
}

bool CDisplayWnd::PlayFile(const std::string& path) {
    if (!reader_.IsPlayableFile(path)) return false;
    Stop();
    if (!reader_.OpenFile(path)) {
        if (State() != PlaybackState::Stopped) Command(PlaybackState::Stopped);
        return false;
    }
    return StartPlayback();
}

bool CDisplayWnd::StartPlayback() {
    storeOpen_ = true;
    clocks_.Reset();
    pauseEvent_.Reset();
    Command(PlaybackState::Play);
    running_ = true;
    sink_.Post(WM_PLAYBACK_STARTED, 0, nullptr);
    {
        std::lock_guard lock(threadMutex_);
        threadAlive_ = true;
        parked_ = false;
    }
    clock_.ThreadAdded();
    try {
        thread_ = std::thread([this] { PlayThread(); });
    } catch (const std::system_error&) {
        // Undo the start, so that the main window's mirror and the state agree again.
        clock_.ThreadAbandoned();
        {
            std::lock_guard lock(threadMutex_);
            threadAlive_ = false;
        }
        running_ = false;
        Command(PlaybackState::Stopped);
        reader_.Close();
        sink_.Post(WM_PLAYBACK_ENDED, 0, nullptr);
        return false;
    }
    return true;
}

void CDisplayWnd::SetState(PlaybackState state) {
    switch (state) {
    case PlaybackState::Play:
    case PlaybackState::ReversePlay:
    case PlaybackState::StepForward:
    case PlaybackState::StepBackward: break;
    default: return;
    }
    if (!running_) return;
    // Coming from slow forward the decoders keep their key-frame state.
    if (state == PlaybackState::Play && State() != PlaybackState::SlowForward) clocks_.Reset();
    if (CommandWhileRunning(state) == PlaybackState::Paused) pauseEvent_.Set();
}

void CDisplayWnd::SetTrickState(PlaybackState state) {
    switch (state) {
    case PlaybackState::FastForward:
    case PlaybackState::FastBackward:
    case PlaybackState::SlowForward:
    case PlaybackState::SlowBackward: break;
    default: return;
    }
    if (State() == PlaybackState::AtEnd || !running_) return;
    clocks_.Reset();
    if (CommandWhileRunning(state) == PlaybackState::Paused) pauseEvent_.Set();
}

void CDisplayWnd::Step(PlaybackState state) {
    if (state != PlaybackState::StepForward && state != PlaybackState::StepBackward) return;
    if (CommandWhileRunning(state) == PlaybackState::Paused) pauseEvent_.Set();
}

void CDisplayWnd::Pause() {
    if (!CommandWhileRunning(PlaybackState::Paused)) return;
    clocks_.ClearAnchors();
}

void CDisplayWnd::SeekTo(DisplayTime time, int /*typeMask*/, bool toTheSecond) {
    const PlaybackState current = State();
    if (current == PlaybackState::AtEnd || current == PlaybackState::Stopped) return;
    // After Stop (or the end of the recording) a command may have changed the state, but
    // the reader is closed and no play thread would read from a new position: a seek
    // would report Play and show nothing.
    if (!running_) return;
    if (current != PlaybackState::Paused) Command(PlaybackState::Paused);
    clock_.SleepMs(kSeekSettleMs);
    {
        // The store may only be touched once the play thread is parked (or gone).
        std::unique_lock lock(threadMutex_);
        clock_.Wait(lock, threadCv_, [this] { return parked_ || !threadAlive_; });
    }
    if (storeOpen_) {
        reader_.Close();
        storeOpen_ = false;
    }
    if (toTheSecond ? reader_.OpenAtSecond(time) : reader_.OpenAt(time)) {
        storeOpen_ = true;
        clocks_.Reset();
        Command(PlaybackState::Play);
        pauseEvent_.Set();
        return;
    }
    // Nothing can be read from there on (what was passed over is told): the playback
    // ends as at the end of the recording, rather than sitting paused with no position
    // from which a command could read.
    PostGaps(true);
    Stop();
}

void CDisplayWnd::Stop() {
    if (!running_) {
        JoinPlayThread();  // a thread that ended by itself at the end of the recording
        return;
    }
    if (State() != PlaybackState::Stopped) {
        Command(PlaybackState::Stopped);
        pauseEvent_.Set();
    }
    {
        std::lock_guard lock(threadMutex_);
        running_ = false;
        clock_.NotifyAll(threadCv_);
    }
    JoinPlayThread();
    reader_.Close();
}

void CDisplayWnd::JoinPlayThread() {
    if (!thread_.joinable()) return;
    {
        std::unique_lock lock(threadMutex_);
        clock_.Wait(lock, threadCv_, [this] { return !threadAlive_; });
    }
    thread_.join();
}

// --- layout --------------------------------------------------------------------------

void CDisplayWnd::SetSelectedChannel(int channel) {
    if (channel >= 0 && channel < kPlayerChannels) selectedChannel_ = channel;
}

void CDisplayWnd::Relayout(int layout) {
    if (layout != kLayoutSingle && layout != kLayoutSix) return;
    if (layout == kLayoutSix) selectedChannel_ = 0;
    layout_ = layout;
    const int selected = selectedChannel_;
    // Which channels are shown; where their tiles go is the display's business.
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        VideoTile& tile = decoders_[ch]->Tile();
        const bool shown = layout == kLayoutSix || ch == selected;
        if (layout == kLayoutSingle) clocks_.ClearAnchor(ch);
        decoders_[ch]->SetPresent(shown ? 1 : 0);
        tile.SetShown(shown ? 1 : 0);
        tile.Invalidate();
        tile.SetVisible(shown);
    }
    if (presenter_ != nullptr) presenter_->SetLayout(layout, selected);
}

void CDisplayWnd::RequestCapture() {
    const PlaybackState state = State();
    // In these states no new picture will come to complete the request.
    const bool takeNow = state != PlaybackState::Play && state != PlaybackState::Stopped;
    for (auto& decoder : decoders_) {
        VideoTile& tile = decoder->Tile();
        tile.SetCapturePending(1);
        tile.SetCaptureReady(0);
        if (takeNow && tile.Shown() != 0 && tile.Signal() != 0) tile.MakeCaptureBitmap();
    }
}

// --- play thread ---------------------------------------------------------------------

const CDisplayWnd::BatchRule* CDisplayWnd::RuleFor(PlaybackState state) {
    using S = PlaybackState;
    using R = StoreReader;
    // state, read, gating, normal play, side data, sleep, on a failed read, pause after
    static const BatchRule kRules[] = {
        {S::Play, &R::ReadNext, true, true, SideRule::KeyFrameNewSecond, 0, S::Stopped, false},
        {S::ReversePlay, &R::ReadPrevKey, false, false, SideRule::NewSecond, 500, S::AtEnd, false},
        {S::StepForward, &R::ReadNextKey, true, false, SideRule::NewSecond, 0, S::Paused, true},
        {S::StepBackward, &R::ReadPrevKey, true, false, SideRule::NewSecond, 0, S::Paused, true},
        {S::FastForward, &R::ReadNextKey, false, false, SideRule::TenSecondsOn, 100, S::AtEnd,
         false},
        {S::FastBackward, &R::ReadPrevKey, false, false, SideRule::Never, 100, S::AtEnd, false},
        {S::SlowForward, &R::ReadNextKey, true, false, SideRule::NewSecond, 650, S::AtEnd, false},
        {S::SlowBackward, &R::ReadPrevKey, false, false, SideRule::NewSecond, 1000, S::AtEnd,
         false},
    };
    for (const BatchRule& rule : kRules) {
        if (rule.state == state) return &rule;
    }
    return nullptr;
}

void CDisplayWnd::PlayThread() {
    clock_.ThreadStarted();
    auto buffers = std::make_unique<PlayBuffers>();
    while (running_) {
        StateWord::Snapshot seen = state_.Load();
        if (seen.state == PlaybackState::Paused) {
            WaitAtPausePoint();
            seen = state_.Load();
        }
        if (const BatchRule* rule = RuleFor(seen.state)) {
            RunBatch(seen, *rule, *buffers);
        } else if (seen.state != PlaybackState::Paused) {
            WaitForCommand(seen);  // AtEnd, or Stopped while Stop() ends the thread
        }
    }
    sink_.Post(WM_PLAYBACK_ENDED, 0, nullptr);
    {
        std::lock_guard lock(threadMutex_);
        threadAlive_ = false;
        clock_.NotifyAll(threadCv_);
    }
    clock_.ThreadFinished();
}

void CDisplayWnd::WaitAtPausePoint() {
    {
        std::lock_guard lock(threadMutex_);
        parked_ = true;
        clock_.NotifyAll(threadCv_);
    }
    pauseEvent_.Wait();
    std::lock_guard lock(threadMutex_);
    parked_ = false;
}

void CDisplayWnd::WaitForCommand(StateWord::Snapshot seen) {
    std::unique_lock lock(threadMutex_);
    clock_.Wait(lock, threadCv_, [&] {
        const StateWord::Snapshot now = state_.Load();
        return !running_ || now.commands != seen.commands;
    });
}

void CDisplayWnd::RunBatch(StateWord::Snapshot seen, const BatchRule& rule, PlayBuffers& buffers) {
    for (int i = 0; i < kBatchReads; ++i) {
        const bool read = (reader_.*rule.read)(buffers.descriptor);
        PostGaps(!read);
        if (!read) {
            if (rule.onFailure == PlaybackState::Stopped) {
                // The end of the recording; a command that came in meanwhile goes on.
                bool ended = false;
                {
                    std::lock_guard lock(threadMutex_);
                    if (state_.Transition(seen, PlaybackState::Stopped)) {
                        running_ = false;
                        ended = true;
                    }
                }
                if (ended && observer_) observer_(PlaybackState::Stopped);
                return;
            }
            Transition(seen, rule.onFailure);
            if (rule.sleepMs > 0) clock_.SleepMs(rule.sleepMs);
            return;
        }
        Dispatch(rule, buffers);
    }
    if (rule.pauseAfterBatch) Transition(seen, PlaybackState::Paused);
    if (rule.sleepMs > 0) clock_.SleepMs(rule.sleepMs);
}

void CDisplayWnd::Dispatch(const BatchRule& rule, PlayBuffers& buffers) {
    const FrameDescriptor& d = buffers.descriptor;
    if (d.kind == kAudioFrame) {
        if (rule.normalPlay) PlayAudio(buffers);
        return;
    }
    if (d.kind != kVideoFrame) return;

    channelStatus_.Update(d, decoders_);
    PostEventWord(d.eventFlags);
    if (d.channel >= std::uint32_t(kPlayerChannels)) return;
    const int channel = int(d.channel);

    if (rule.normalPlay && !clocks_.Anchored(channel)) {
        clocks_.Anchor(channel, FrameMs(d), clock_.NowMs());
    }
    if (rule.gating && !clocks_.KeySeen(channel)) {
        if (d.frameType != kKeyFrameType) return;
        clocks_.SetKeySeen(channel);
    }
    if (SideDataDue(rule.side, d, buffers.lastPostedSecond)) {
        sink_.Post(WM_SIDE_DATA, 0, std::make_unique<SideData>(d.sideData));
        buffers.lastPostedSecond = d.seconds;
    }
    decoders_[channel]->DecodeFrame(d);
    if (rule.normalPlay) {
        const std::uint32_t wait =
            clocks_.PaceDelay(channel, std::uint64_t(FrameMs(d)), clock_.NowMs());
        if (wait > 0) clock_.SleepMs(wait);
    }
}

void CDisplayWnd::PostEventWord(std::uint32_t eventFlags) {
    if (eventFlags == lastEventWord_) return;
    lastEventWord_ = eventFlags;
    sink_.Post(WM_EVENT_FLAGS, eventFlags, nullptr);
}

void CDisplayWnd::PlayAudio(PlayBuffers& buffers) {
    const FrameDescriptor& d = buffers.descriptor;
    if (!AudioTrackPlayed(selectedChannel_, d.channel)) return;
    // Only what was decoded is played: a failed expansion writes nothing, rather than
    // whatever the sample buffer held before.
    const std::size_t bytes =
        pcm_.Decode(d.audioData, buffers.samples.data(),
                    std::min<std::size_t>(d.size, d.audioCapacity), buffers.samples.size());
    if (bytes > 0) waveOut_.Write(buffers.samples.data(), bytes);
}

}  // namespace tavi
