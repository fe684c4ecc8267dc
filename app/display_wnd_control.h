#pragma once
// The main window's playback commands carried out by the playback engine, playing the
// store it is handed into the playback area and posting its messages to the main window.

#include <QWidget>

#include <array>
#include <memory>

#include "app/playback_area.h"
#include "app/playback_control.h"
#include "app/window_message_sink.h"
#include "display/display_surface.h"
#include "playback/basket_reader.h"
#include "playback/display_wnd.h"
#include "playback/system_clock.h"
#include "store/basket_manager.h"

namespace tavi {

class CDisplayWndControl final : public IPlaybackControl {
public:
    // The area and the store must outlive this object; the pictures become the area's child.
    CDisplayWndControl(CPlaybackArea& area, const CMessagePoster& poster, CBasketManager& store);
    ~CDisplayWndControl() override;

    bool PlayFrom(DisplayTime time, int typeMask) override;
    bool PlayFile(const std::string& path) override;
    void SetState(PlaybackState state) override;
    void SetTrickState(PlaybackState state) override;
    void Pause() override;
    void Step(PlaybackState state) override;
    void SeekTo(DisplayTime time, int typeMask) override;
    bool PlayFromSecond(DisplayTime time, int typeMask) override;
    void SeekToSecond(DisplayTime time, int typeMask) override;
    void Stop() override;
    PlaybackState State() const override;
    void Resize(int width, int height) override;
    int SelectedChannel() const override;
    void SelectChannel(int channel) override;
    void Relayout(int layout) override;
    int LayoutCode() const override;
    void ZoomIn(int channel) override;
    void ZoomOut(int channel) override;
    void AimZoom(int channel, std::optional<QPoint> screenPoint) override;
    void Pan(int channel, double dx, double dy) override;
    void RequestCapture() override;
    std::optional<StillPicture> TakeStill(int channel) override;
    std::optional<DisplayTime> ShownPictureTime() const override;
    VideoOutputCounts VideoOutput() const override;

    // The shown channel whose tile lies under a screen point, or -1.
    int ChannelAt(int screenX, int screenY) const;

private:
    QWidget& area_;
    CWindowMessageSink sink_;
    SystemClock clock_;
    BasketReader reader_;
    CDisplaySurface* surface_;  // owned by the area
    // Last: it stops its play thread before what the thread uses goes away.
    std::unique_ptr<CDisplayWnd> engine_;
};

}  // namespace tavi
