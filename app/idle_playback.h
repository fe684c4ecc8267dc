#pragma once
// Stands in for the playback engine until the program is built with it: keeps the
// layout and selection it is given and reports that nothing can be played.

#include "app/playback_control.h"
#include "app/playback_state.h"

namespace tavi {

class CIdlePlayback : public IPlaybackControl {
public:
    bool PlayFrom(DisplayTime, int) override { return false; }
    void PlayFile(const std::string&) override {}
    void SetState(int state) override { state_ = state; }
    void SetTrickState(int state) override { if (state_ != AtEnd) state_ = state; }
    void Pause() override { state_ = Paused; }
    void Step(int state) override { state_ = state; }
    void SeekTo(DisplayTime, int) override {}
    void Stop() override { state_ = Stopped; }
    int State() const override { return state_; }
    void Resize(int, int) override {}
    int SelectedChannel() const override { return channel_; }
    void SelectChannel(int channel) override { channel_ = channel; }
    void Relayout(int layout) override {
        layout_ = layout;
        if (layout == kLayoutSix) channel_ = 0;
    }
    int LayoutCode() const override { return layout_; }
    int ChannelAt(int, int) const override { return -1; }
    void ZoomIn(int) override {}
    void ZoomOut(int) override {}

private:
    int state_ = Stopped;
    int layout_ = kLayoutSix;
    int channel_ = 0;
};

}  // namespace tavi
