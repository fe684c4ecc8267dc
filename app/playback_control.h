#pragma once
// What the main window asks of the playback engine. The engine itself sits behind an
// adapter; window tests put a fake here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <QPoint>

#include "capture/capture_source.h"
#include "playback/playback_state.h"
#include "store/display_time.h"

namespace tavi {

// What shows the pictures, and how many each channel's tile took and showed.
struct VideoOutputCounts {
    std::string renderer;  // "opengl", "bitmap" or "none" (nothing drawn)
    std::array<std::uint64_t, kPlayerChannels> received{};
    std::array<std::uint64_t, kPlayerChannels> drawn{};
};

// The still pictures of a capture request are taken from it as from any capture source.
class IPlaybackControl : public ICaptureSource {
public:
    ~IPlaybackControl() override = default;

    virtual bool PlayFrom(DisplayTime time, int typeMask) = 0;
    // False when the reader does not accept the file.
    virtual bool PlayFile(const std::string& path) = 0;
    virtual void SetState(PlaybackState state) = 0;
    virtual void SetTrickState(PlaybackState state) = 0;
    // Paused, with every channel's pacing anchor cleared.
    virtual void Pause() = 0;
    // StepForward or StepBackward; a paused play thread is woken to make the step.
    virtual void Step(PlaybackState state) = 0;
    virtual void SeekTo(DisplayTime time, int typeMask) = 0;
    // As PlayFrom and SeekTo, to the second: play starts at the key frames of that
    // second rather than at the start of its minute.
    virtual bool PlayFromSecond(DisplayTime time, int typeMask) = 0;
    virtual void SeekToSecond(DisplayTime time, int typeMask) = 0;
    virtual void Stop() = 0;
    virtual PlaybackState State() const = 0;

    // The playback area's new size: the tiles are arranged again in the current layout.
    virtual void Resize(int width, int height) = 0;
    virtual int SelectedChannel() const = 0;
    virtual void SelectChannel(int channel) = 0;
    // Arranges the tiles (1: the selected channel alone, 6: six tiles) and remembers
    // the layout for later resizes.
    virtual void Relayout(int layout) = 0;
    virtual int LayoutCode() const = 0;
    virtual void ZoomIn(int channel) = 0;
    virtual void ZoomOut(int channel) = 0;
    // Aims the channel's next zoom step at a screen point (the wheel's pointer), or at
    // the middle of what the tile shows when none is given (the keyboard).
    virtual void AimZoom(int channel, std::optional<QPoint> screenPoint) {
        (void)channel;
        (void)screenPoint;
    }
    // Moves the channel's zoomed part by a fraction of its size (-1 to 1 each way).
    virtual void Pan(int channel, double dx, double dy) {
        (void)channel;
        (void)dx;
        (void)dy;
    }
    // Asks every channel for a still picture (TakeStill hands them over).
    virtual void RequestCapture() = 0;
    // Recording time of the picture on screen: the selected channel's in the one-channel
    // layout, else the first channel that shows pictures. Empty before any picture.
    virtual std::optional<DisplayTime> ShownPictureTime() const = 0;
    virtual VideoOutputCounts VideoOutput() const = 0;
};

}  // namespace tavi
