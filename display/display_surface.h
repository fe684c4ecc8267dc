#pragma once
// The playback area's picture side: one widget that holds the shared presenter and the
// six channel tiles, routes the mouse the way the player expects, and keeps the
// controller told of its size and place on the screen.
//
// The main window embeds it in its playback area, builds the channel decoders on its
// tiles and the controller on its presenter, attaches the controller and answers its
// signals:
//
//   auto* surface = new CDisplaySurface(playbackArea);   // fills the area, follows its size
//   CDisplayWnd::Decoders decoders;
//   for (int ch = 0; ch < kPlayerChannels; ++ch)
//       decoders[ch] = std::make_unique<COneChWnd>(ch, surface->Tile(ch));
//   controller = std::make_unique<CDisplayWnd>(sink, clock, reader, std::move(decoders),
//                                              surface->EnginePresenter());
//   surface->AttachController(controller.get());
//
// On the way out, detach the controller and destroy it (which stops playback) before
// the surface: surface->AttachController(nullptr); controller.reset();
//
// Mouse: a double click in the six-tile layout asks to show the channel under the
// pointer alone (channelSelectRequested), in the single-channel layout to go back to
// six tiles (layoutToggleRequested); a right click asks for the context menu; the wheel
// zooms the channel under the pointer (six tiles) or the selected channel (one),
// towards the user in, away from the user out. A press in the single-channel layout
// anchors that channel's zoom.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <QPoint>
#include <QWidget>

#include "display/overlay_wnd.h"
#include "display/renderer_settings.h"
#include "display/video_manager4.h"
#include "playback/playback_state.h"

namespace tavi {

class CDisplayWnd;

class CDisplaySurface final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        RendererSettings renderer = RendererSettings::Read();
        int firstFormat = 0;  // the presenter's first surface format to try (0..3)
        // Where the presenter's OpenGL check comes from; unset: the machine's OpenGL.
        const GlCapabilities* capabilities = nullptr;
    };

    explicit CDisplaySurface(QWidget* parent = nullptr);
    CDisplaySurface(QWidget* parent, const Options& options);
    ~CDisplaySurface() override;

    // The channel's tile, for its decoder.
    VideoTile& Tile(int channel);
    CVideoManager4& TileWidget(int channel) { return *tiles_[channel]; }
    // The presenter for the controller. It follows the layout whether it draws or not.
    Presenter* EnginePresenter();
    COverlayWnd& Overlay() { return *presenter_; }
    bool PresenterActive() const { return presenter_->IsActive(); }
    // What draws the pictures, in one line (for messages and logs).
    QString RendererDescription() const;
    // "opengl", "bitmap" or "none" (the tiles count the pictures and draw none).
    const char* RendererName() const;
    bool CountsOnly() const { return countsOnly_; }
    // Pictures of a channel that reached the screen, on whichever path draws them; 0
    // while nothing is drawn. TileWidget(channel).ReceivedPictures() counts the
    // pictures handed to the tile.
    std::uint64_t PicturesShown(int channel) const;

    // The controller whose layout the surface follows; null detaches it.
    void AttachController(CDisplayWnd* controller);

    // One zoom step of a channel, on whichever path draws it; what the wheel does.
    void ZoomIn(int channel);
    void ZoomOut(int channel);
    int ZoomLevel(int channel) const;
    // Aims the channel's next zoom step at a screen point, or at the middle of what its
    // tile shows; moves its zoomed part by a fraction of its size.
    void AimZoom(int channel, std::optional<QPoint> globalPos);
    void Pan(int channel, double dx, double dy);

    // The zoom of the wheel for a pointer at `globalPos` (screen coordinates);
    // `delta` < 0 is a turn towards the user (zoom in). Returns the channel zoomed, or
    // -1 when the pointer is over no tile or outside the area.
    int WheelZoom(QPoint globalPos, int delta);

signals:
    void channelSelectRequested(int channel);
    void layoutToggleRequested();
    void contextMenuRequested(QPoint globalPos);
    // The wheel changed a channel's zoom; level 0 shows the whole picture.
    void channelZoomed(int channel, int level);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void TellScreenRect();
    int LayoutCode() const;
    int SelectedChannel() const;

    std::unique_ptr<COverlayWnd> presenter_;
    std::array<CVideoManager4*, kPlayerChannels> tiles_{};  // children
    CDisplayWnd* controller_ = nullptr;
    QString forcedBitmap_;
    bool countsOnly_ = false;  // no video output: the tiles count the pictures
    QString noVideoBy_;
};

}  // namespace tavi
