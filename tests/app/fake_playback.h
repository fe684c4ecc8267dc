/*
 * Commands append a line of text, the method name followed by its arguments, to a public log and
 * then move a small stored state; aiming a zoom is the exception and goes to a field of its own.
 * Queries answer from that state or from public fields a test fills in beforehand. Nothing
 * advances by itself: seeks are logged but leave the state alone, and a change an engine would
 * reach during playback has to be forced by the test.
 */
#pragma once
// An engine that records what the window asks of it and keeps the state a real one
// would, so tests can check both the calls and their order.

#include <QPoint>
#include <QRect>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/playback_control.h"
#include "playback/playback_state.h"

namespace tavi::test {

class FakePlayback : public IPlaybackControl {
public:
    using enum PlaybackState;

    std::vector<std::string> calls;
    // Shared by PlayFrom and PlayFromSecond. When false, the call is still logged but the state
    // stays as it was, which is how a refused start looks to the window.
    bool playFromResult = true;
    bool playFileResult = true;
    std::array<std::optional<StillPicture>, 6> stills;  // what a capture request gives

    bool PlayFrom(DisplayTime time, int typeMask) override {
        Log("PlayFrom " + std::to_string(time) + " " + std::to_string(typeMask));
        if (playFromResult) state_ = Play;
        return playFromResult;
    }
    bool PlayFile(const std::string& path) override {
        Log("PlayFile " + path);
        if (playFileResult) state_ = Play;
        return playFileResult;
    }
    void SetState(PlaybackState state) override {
        // The state is logged as its enum number, so Play appears as "SetState 1". Renumbering
        // PlaybackState changes the strings the tests expect.
        Log("SetState " + std::to_string(int(state)));
        state_ = state;
    }
    void SetTrickState(PlaybackState state) override {
        Log("SetTrickState " + std::to_string(int(state)));
        // At the end of the recording a trick state is logged but not taken. SetState and Step
        // have no such guard and do leave AtEnd.
        if (state_ != AtEnd) state_ = state;
    }
    void Pause() override {
        Log("Pause");
        state_ = Paused;
    }
    void Step(PlaybackState state) override {
        Log("Step " + std::to_string(int(state)));
        state_ = state;
    }
    void SeekTo(DisplayTime time, int typeMask) override {
        Log("SeekTo " + std::to_string(time) + " " + std::to_string(typeMask));
    }
    bool PlayFromSecond(DisplayTime time, int typeMask) override {
        Log("PlayFromSecond " + std::to_string(time) + " " + std::to_string(typeMask));
        if (playFromResult) state_ = Play;
        return playFromResult;
    }
    void SeekToSecond(DisplayTime time, int typeMask) override {
        Log("SeekToSecond " + std::to_string(time) + " " + std::to_string(typeMask));
    }
    void Stop() override {
        Log("Stop");
        state_ = Stopped;
    }
    PlaybackState State() const override { return state_; }
    void Resize(int width, int height) override {
        Log("Resize " + std::to_string(width) + " " + std::to_string(height));
    }
    int SelectedChannel() const override { return channel_; }
    void SelectChannel(int channel) override {
        Log("SelectChannel " + std::to_string(channel));
        channel_ = channel;
    }
    void Relayout(int layout) override {
        Log("Relayout " + std::to_string(layout));
        layout_ = layout;
        // Going back to six tiles drops the selection to channel 0; another layout keeps the
        // selected channel.
        if (layout == kLayoutSix) channel_ = 0;
    }
    int LayoutCode() const override { return layout_; }
    void ZoomIn(int channel) override { Log("ZoomIn " + std::to_string(channel)); }
    void ZoomOut(int channel) override { Log("ZoomOut " + std::to_string(channel)); }
    // Kept apart from the calls: every zoom command aims first.
    void AimZoom(int channel, std::optional<QPoint> screenPoint) override {
        aimed = {channel, screenPoint};
    }
    // Channel -1 means that no zoom has been aimed yet.
    std::pair<int, std::optional<QPoint>> aimed{-1, std::nullopt};
    void RequestCapture() override { Log("RequestCapture"); }
    // Handed over once, like a tile's still picture.
    std::optional<StillPicture> TakeStill(int channel) override {
        Log("TakeStill " + std::to_string(channel));
        // The exchange empties the slot while handing the picture over, so a second call for the
        // same channel gets nullopt. A channel outside 0 to 5 makes at() throw.
        return std::exchange(stills.at(channel), std::nullopt);
    }

    std::optional<DisplayTime> ShownPictureTime() const override { return shownTime; }
    VideoOutputCounts VideoOutput() const override { return videoOutput; }

    // Changes the state without a log entry, so setting up a test does not disturb the calls it
    // compares.
    void ForceState(PlaybackState state) { state_ = state; }
    std::optional<DisplayTime> shownTime;
    VideoOutputCounts videoOutput;

private:
    void Log(std::string call) { calls.push_back(std::move(call)); }

    PlaybackState state_ = Stopped;
    int layout_ = kLayoutSix;
    int channel_ = 0;
};

}  // namespace tavi::test
